/*
 * Shows the address, code and QR picture of a class session and steers its server from the
 * teacher's side. Listen makes or keeps the server and refreshes what is shown; a timer then calls
 * Update every 250 ms for the counts and, once predictions are closed, for the run's outcome. The
 * view is held by its identifier and looked up at each use, so it may go away while this dialog is
 * open. ClosePredictions carries the answers from the session to the view, and Update carries the
 * outcome back to the students.
 */
#include "backends/qt/class_session_window.h"

#include <qrencode.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QNetworkInterface>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/class_predictions.h"
#include "fw/app.h"
#include "fw/format.h"
#include "fw/i18n.h"

namespace qtui {

namespace {

QString Q(const char* text) { return QString::fromUtf8(text); }

// Null when there is no application, no view with this identifier, or a view that takes no class
// rounds. Callers must check each time and not keep the pointer.
core::ClassRound* RoundOf(fw::WindowId id) {
    if (!fw::App::Exists()) return nullptr;
    return dynamic_cast<core::ClassRound*>(fw::App::Get().FindView(id));
}

// The address as a QR code, each module `scale` pixels with the quiet zone around it.
QPixmap QrCode(const QString& text, int scale) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the symbol's size, and the 8-bit, case-sensitive mode
    // keeps the letters as they are. The result is owned here and must be freed below.
    QRcode* code = QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (code == nullptr) return {};
    const int n = code->width, quiet = 4;
    // A 29-module code at scale 8 gives (29 + 2 * 4) * 8 = 296 pixels a side.
    QImage image((n + 2 * quiet) * scale, (n + 2 * quiet) * scale, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Only the lowest bit of each byte says whether the module is dark; the others
            // describe its role in the symbol.
            if (code->data[y * n + x] & 1)
                p.fillRect((x + quiet) * scale, (y + quiet) * scale, scale, scale, Qt::black);
        }
    }
    // The painter has to finish before the image under it is converted.
    p.end();
    QRcode_free(code);
    return QPixmap::fromImage(image);
}

}  // namespace

bool ClassSessionWindow::Supported(fw::WindowId view) { return RoundOf(view) != nullptr; }

// On false both outputs are left untouched: the view takes no class rounds or has no axis to give.
bool ClassSessionWindow::AxisOf(fw::WindowId view, double* lo, double* hi) {
    core::ClassRound* round = RoundOf(view);
    if (round == nullptr) return false;
    const auto axis = round->ClassAxis();
    if (!axis) return false;
    *lo = axis->lo;
    *hi = axis->hi;
    return true;
}

ClassSessionWindow::ClassSessionWindow(fw::WindowId view, const std::string& demo, const std::string& title, double lo,
                                       double hi, QWidget* parent)
    : QDialog(parent), view_(view), demo_(demo), lo_(lo), hi_(hi) {
    // Without a round or an axis the default stays. Listen takes only the flags from axis_; the
    // range of the question comes from `lo` and `hi`.
    if (core::ClassRound* round = RoundOf(view)) axis_ = round->ClassAxis().value_or(axis_);
    setWindowTitle(QString::fromStdString(fw::Format("Class Session: %s", title.c_str())));
    // Closing deletes the dialog, so it must be created with new, and a plain pointer to it is not
    // to be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);
    auto* left = new QVBoxLayout;
    auto* heading = new QLabel(Q(_("Open this address and type the code:")), this);
    address_ = new QLabel(this);
    address_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont big = address_->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    address_->setFont(big);
    code_ = new QLabel(this);
    QFont huge = code_->font();
    huge.setPointSize(huge.pointSize() * 6);
    huge.setBold(true);
    // From a default of 9 points the code is set at 54, with 54 / 4 = 13 pixels added between its
    // characters.
    huge.setLetterSpacing(QFont::AbsoluteSpacing, huge.pointSize() / 4);
    code_->setFont(huge);
    code_->setAccessibleName(Q(_("Session code")));
    counts_ = new QLabel(this);
    counts_->setFont(big);
    left->addWidget(heading);
    left->addWidget(address_);
    left->addWidget(code_);
    left->addWidget(counts_);
    left->addStretch(1);
    auto* portRow = new QHBoxLayout;
    auto* portLabel = new QLabel(Q(_("&Port:")), this);
    port_ = new QSpinBox(this);
    port_->setRange(1024, 65535);
    port_->setValue(kDefaultPort);
    portLabel->setBuddy(port_);
    auto* change = new QPushButton(Q(_("C&hange Port")), this);
    portRow->addWidget(portLabel);
    portRow->addWidget(port_);
    portRow->addWidget(change);
    portRow->addStretch(1);
    left->addLayout(portRow);
    nicknames_ = new QCheckBox(Q(_("Ask for &nicknames (a new code; only before anyone joins)")), this);
    left->addWidget(nicknames_);
    auto* buttons = new QHBoxLayout;
    close_ = new QPushButton(Q(_("Close &Predictions")), this);
    save_ = new QPushButton(Q(_("&Save Predictions...")), this);
    auto* end = new QPushButton(Q(_("&End Session")), this);
    buttons->addWidget(close_);
    buttons->addWidget(save_);
    buttons->addWidget(end);
    left->addLayout(buttons);
    qr_ = new QLabel(this);
    qr_->setAccessibleName(Q(_("QR code of the address")));
    layout->addLayout(left, 0, 0);
    layout->addWidget(qr_, 0, 1, Qt::AlignTop);

    connect(change, &QPushButton::clicked, this, [this] { Listen(quint16(port_->value())); });
    // The choice is handed to the server's constructor, so a change goes through Listen, which
    // makes a new server while nobody has joined.
    connect(nicknames_, &QCheckBox::toggled, this, [this] { Listen(server_ ? server_->Port() : kDefaultPort); });
    connect(close_, &QPushButton::clicked, this, &ClassSessionWindow::ClosePredictions);
    connect(save_, &QPushButton::clicked, this, &ClassSessionWindow::SavePredictions);
    connect(end, &QPushButton::clicked, this, &QDialog::close);
    poll_ = new QTimer(this);
    connect(poll_, &QTimer::timeout, this, &ClassSessionWindow::Update);
    poll_->start(250);
    // Comes last because it writes to the labels, the port box and the check box made above.
    Listen(kDefaultPort);
}

ClassSessionWindow::~ClassSessionWindow() {
    // Covers destruction without a close event, as when the parent is deleted. Stopping a second
    // time does nothing more.
    if (server_) server_->Stop();
}

QString ClassSessionWindow::Address() const {
    QString host = QStringLiteral("127.0.0.1");
    // Takes the first address in the system's order that is neither loopback nor link-local. If
    // there is none, the loopback address stays, which only this computer can open.
    for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback() && !a.isLinkLocal()) {
            host = a.toString();
            break;
        }
    }
    // With nicknames, the page shows their field.
    const bool nick = server_ && server_->Session().Nicknames();
    return QStringLiteral("http://%1:%2/%3").arg(host).arg(server_ ? server_->Port() : 0).arg(nick ? "?nick" : "");
}

void ClassSessionWindow::Listen(quint16 port) {
    // A session with students in it keeps its code: only the port moves them.
    const bool keep = server_ && server_->Session().Joined() > 0;
    std::unique_ptr<ClassServer> old = std::move(server_);
    if (keep) {
        server_ = std::move(old);
    } else {
        // Stopped before its successor starts, so the port is free again when the same one is
        // asked for.
        if (old) old->Stop();
        server_ = std::make_unique<ClassServer>(core::ClassSession::Question{demo_, lo_, hi_, axis_.oneNumber, axis_.given, axis_.whole}, nicknames_->isChecked());
    }
    nicknames_->setEnabled(!keep);
    // Start itself stops a kept server before listening on the new port. On failure the server
    // object remains without listening, the labels below say so, and another port can be tried.
    if (server_->Start(QHostAddress::Any, port) == 0) {
        QMessageBox::warning(
            this, windowTitle(),
            QString::fromStdString(fw::Format("Port %d is in use or not allowed; choose another.", int(port))));
    } else {
        port_->setValue(server_->Port());
    }
    const QString address = Address();
    address_->setText(server_->Listening() ? address : Q(_("Not listening")));
    // The code goes in the address's fragment, which the page reads and no request carries.
    qr_->setPixmap(server_->Listening() ? QrCode(address + "#" + QString::fromStdString(server_->Session().Code()), 8)
                                        : QPixmap());
    code_->setText(QString::fromStdString(server_->Session().Code()));
    Update();
}

void ClassSessionWindow::Update() {
    if (!server_) return;
    const core::ClassSession& s = server_->Session();
    counts_->setText(QString::fromStdString(fw::Format("Joined: %d   Answered: %d", s.Joined(), s.Answered())));
    close_->setEnabled(s.Open());
    // The run's end, once the predictions are in: the students see how they did.
    if (!s.Open() && !resultSent_) {
        if (core::ClassRound* round = RoundOf(view_)) {
            if (const auto outcome = round->ClassOutcome()) {
                server_->SendResult(*outcome);
                resultSent_ = true;
            }
        }
    }
}

void ClassSessionWindow::ClosePredictions() {
    // Once the predictions are closed a further call does nothing, so the view is not given the
    // same answers twice.
    if (!server_ || !server_->Session().Open()) return;
    server_->ClosePredictions();
    // Read after closing, so the view gets the final set. If the view has gone, the students are
    // still told and the answers can still be saved.
    if (core::ClassRound* round = RoundOf(view_)) round->TakeClassPredictions(server_->Session().Answers());
    // Called directly so the button is disabled at once and not at the next tick.
    Update();
}

void ClassSessionWindow::SavePredictions() {
    if (!server_) return;
    const QString path = QFileDialog::getSaveFileName(this, Q(_("Save Predictions")), QStringLiteral("predictions.csv"),
                                                      Q(_("CSV files (*.csv)")));
    if (path.isEmpty()) return;
    QFile f(path);
    const std::string csv = core::ClassCsv(server_->Session().Answers(), server_->Session().Nicknames(),
                                           server_->Session().GetQuestion().oneNumber);
    // Opening empties an existing file, so a failed write does not leave its old contents. A write
    // shorter than the whole text counts as failure too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(csv.data(), qint64(csv.size())) != qint64(csv.size())) {
        QMessageBox::warning(this, windowTitle(), Q(_("The predictions could not be saved.")));
    }
}

void ClassSessionWindow::closeEvent(QCloseEvent* event) {
    // The students' connections end as the window closes, without waiting for the dialog to be
    // deleted.
    if (server_) server_->Stop();
    QDialog::closeEvent(event);
}

}  // namespace qtui
