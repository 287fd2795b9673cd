#pragma once
#include <QDialog>
#include <memory>

#include "backends/qt/class_server.h"
#include "fw/message.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QCheckBox;
class QTimer;

namespace qtui {

// Demo > Class Session...: the teacher's window of a class session for one demonstration
// window whose run waits for its prediction. It shows where the students go (the address,
// its QR code and the code, large for a projector) and how many joined and answered; Close
// Predictions hands the class's predictions to the run, which goes on; the students see
// the result when it ends. Closing this window ends the session and every connection.
class ClassSessionWindow : public QDialog {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 8642;

    // The render name tells the students' page its question.
    ClassSessionWindow(fw::WindowId view, const std::string& demo, const std::string& title, double lo, double hi,
                       QWidget* parent);
    ~ClassSessionWindow() override;

    // Whether `view` is a demonstration window a class can predict, and its axis if its
    // run waits for the prediction now.
    static bool Supported(fw::WindowId view);
    static bool AxisOf(fw::WindowId view, double* lo, double* hi);

    ClassServer& Server() { return *server_; }
    // The first address a student's device can reach (not loopback), with the port.
    QString Address() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Listen(quint16 port);
    void Update();
    void ClosePredictions();
    void SavePredictions();

    fw::WindowId view_;
    std::string demo_;
    double lo_, hi_;
    core::ClassRound::Axis axis_;  // with what a question of one number names
    std::unique_ptr<ClassServer> server_;
    bool resultSent_ = false;
    QLabel* code_ = nullptr;
    QLabel* address_ = nullptr;
    QLabel* qr_ = nullptr;
    QLabel* counts_ = nullptr;
    QSpinBox* port_ = nullptr;
    QCheckBox* nicknames_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* save_ = nullptr;
    QTimer* poll_ = nullptr;
};

}  // namespace qtui
