#pragma once
#include <QTextBrowser>
#include <QWidget>
#include <string>
#include <string_view>

#include "fw/i18n.h"

class QLineEdit;
class QToolButton;

namespace qtui {

// Serves the help topics compiled into the program, each in the viewer's language where
// it has been translated, and makes up the page for a context that has no topic yet.
// Addresses stay the English ones (qrc:/help/20004.html), so links and history do not
// depend on the language.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    HelpBrowser(QWidget* parent, std::string_view language) : QTextBrowser(parent), language_(language) {}
    QVariant loadResource(int type, const QUrl& name) override;
    // The text of help page `page` ("20004.html") as this viewer shows it.
    QString PageText(const QString& page) const;
    // The page listing the topics whose text holds every word of `words`, best first.
    QString SearchPage(const QString& words) const;

private:
    std::string language_;
};

// The program's own help window: topics by context number, an index, a page on using
// help, back and forward.
class HelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr, std::string_view language = fw::Language());

    void ShowContext(unsigned context);
    void ShowIndex();
    void ShowUsingHelp();
    // A page listing the topics whose text holds every word of `words`, best first.
    void Search(const QString& words);

    // Moves the viewer beside `main` (a frame's geometry): to its right where the screen has
    // room, else over its right-hand part, with the tops level.
    void PlaceBeside(const QRect& main);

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
