#pragma once
#include <QTextBrowser>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace qtui {

// Serves the help topics compiled into the program, and makes up the page for a context
// that has no topic yet.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

// The program's own help window: topics by context number, an index, a page on using
// help, back and forward.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);

    void ShowContext(unsigned context);
    void ShowIndex();
    void ShowUsingHelp();
    // A page listing the topics whose text holds every word of `words`, best first.
    void Search(const QString& words);

    // The context of the page shown (0 for the index and using-help pages).
    unsigned CurrentContext() const;
    QUrl CurrentPage() const;
    QString CurrentText() const;
    static bool HasTopic(unsigned context);
    static QUrl TopicUrl(unsigned context);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Open(const QUrl& url);
    void Follow(const QUrl& url);

    HelpBrowser* browser_;
    QToolButton* back_;
    QToolButton* forward_;
    QLineEdit* search_;
};

}  // namespace qtui
