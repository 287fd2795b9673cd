/*
 * Shows the program's built-in help pages in a window with buttons and a search field. A context
 * number, a link or a search ends in Open, which hands the browser a qrc:/help/ address. The
 * browser then asks loadResource for that address, and there a page is read in the viewer's
 * language, filled in for a number that has no topic, or built as a list of search results.
 * Because made-up pages have addresses of their own, Back and Forward reach them as they do stored
 * ones.
 */
#include "backends/qt/help_viewer.h"

#include "fw/i18n.h"

#include <QDesktopServices>
#include <QFile>
#include <QHBoxLayout>
#include <QDirIterator>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "fw/help_pages.h"

namespace qtui {

namespace {

const QString kHelpRoot = QStringLiteral("qrc:/help/");

QString Hex(unsigned context) { return QString::number(context, 16); }

// The digits alone are raised to capitals, so 0x2a7f reads "0x2A7F" and the x stays small.
QString ContextText(unsigned context) { return QStringLiteral("0x") + Hex(context).toUpper(); }

// The number travels in the address itself, where loadResource and CurrentContext read it back.
QUrl NoTopicUrl(unsigned context) { return QUrl(kHelpRoot + QStringLiteral("notopic-%1.html").arg(Hex(context))); }

// "context:0x20087" in a topic's links names a topic by its number.
bool ParseContextLink(const QUrl& url, unsigned* context) {
    if (url.scheme() != QStringLiteral("context")) return false;
    // Base 0 lets the text choose its base: "0x20087" is read as hexadecimal (131207), "131207" as
    // decimal. On a number that cannot be read, `*context` is set to 0 and the result is false.
    bool ok = false;
    *context = url.path().toUInt(&ok, 0);
    return ok;
}

}  // namespace

QString HelpBrowser::PageText(const QString& page) const {
    // HelpPageFile settles which file stands for the page in this language; the lambda tells it
    // whether a file is among the resources.
    const std::string file = fw::HelpPageFile(page.toStdString(), language_, [](const std::string& f) {
        return QFile::exists(QStringLiteral(":/help/") + QString::fromStdString(f));
    });
    QFile f(QStringLiteral(":/help/") + QString::fromStdString(file));
    // An empty string stands for a page that cannot be opened, and the callers test for it.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    static const QRegularExpression noTopic(QStringLiteral("^/help/notopic-([0-9a-f]+)\\.html$"));
    static const QRegularExpression topPage(QStringLiteral("^/help/([^/]+\\.html)$"));
    if (type == QTextDocument::HtmlResource && name.scheme() == QStringLiteral("qrc")) {
        // Tested before the patterns below, since topPage would match "search.html" too and look
        // for a stored file.
        if (name.path() == QStringLiteral("/help/search.html")) {
            return SearchPage(QUrlQuery(name).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded));
        }
        // This pattern goes first because topPage also matches "notopic-20087.html". For that
        // address the template's %1 becomes "0x20087".
        if (auto m = noTopic.match(name.path()); m.hasMatch()) {
            QString page = PageText(QStringLiteral("notopic.html"));
            if (!page.isEmpty())
                return page.replace(QStringLiteral("%1"), ContextText(m.captured(1).toUInt(nullptr, 16)));
        } else if (auto t = topPage.match(name.path()); t.hasMatch()) {
            QString page = PageText(t.captured(1));
            if (!page.isEmpty()) return page;
        }
    }
    // Reached for resources that are not pages, for other schemes and for pages whose text came
    // back empty.
    return QTextBrowser::loadResource(type, name);
}

HelpViewer::HelpViewer(QWidget* parent, std::string_view language) : QWidget(parent, Qt::Window) {
    setWindowTitle(QString::fromUtf8(_("Kivo Help")));
    browser_ = new HelpBrowser(this, language);
    // The browser must not follow links itself: it cannot open a "context:" address. It still
    // reports the click, and Follow decides.
    browser_->setOpenLinks(false);
    auto* index = new QToolButton(this);
    index->setText(QString::fromUtf8(_("&Index")));
    back_ = new QToolButton(this);
    back_->setText(QString::fromUtf8(_("&Back")));
    forward_ = new QToolButton(this);
    forward_->setText(QString::fromUtf8(_("&Forward")));
    auto* usingHelp = new QToolButton(this);
    usingHelp->setText(QString::fromUtf8(_("&Using Help")));
    // Both start disabled, because there is no history yet; the two availability signals connected
    // below switch them from then on.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    connect(index, &QToolButton::clicked, this, &HelpViewer::ShowIndex);
    connect(usingHelp, &QToolButton::clicked, this, &HelpViewer::ShowUsingHelp);
    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpViewer::Follow);
    // The title is taken when the source has changed, so that it comes from the new document's
    // title element.
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(QString::fromUtf8(_("Kivo Help - ")) + browser_->documentTitle()); });

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QString::fromUtf8(_("Search the topics")));
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::returnPressed, this, [this] { Search(search_->text()); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(index);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addWidget(usingHelp);
    buttons->addStretch();
    buttons->addWidget(search_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(560, 600);
}

void HelpViewer::PlaceBeside(const QRect& main) {
    // The centre decides which screen counts when the main window lies across two; a centre off
    // every screen falls back to the primary one.
    QScreen* screen = QGuiApplication::screenAt(main.center());
    if (screen == nullptr) screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return;
    const QRect room = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // The frame's decoration, which move() does not count.
    const int decoX = frame.width() - width(), decoY = frame.height() - height();
    // The size is that of the window without its decoration, so the decoration is taken off the
    // room first.
    const int h = std::min(600, room.height() - decoY);
    const int w = std::min(560, room.width() - decoX);
    resize(w, h);
    int x = main.right() + 1;
    // QRect::right() is the last pixel inside, hence the + 1. On a screen 1920 wide with a main
    // window ending at pixel 1499, x starts as 1500; 1500 + 560 passes 1920, so an undecorated
    // viewer moves back to 1360.
    if (x + w + decoX > room.right() + 1) x = room.right() + 1 - w - decoX;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    int y = std::clamp(main.top(), room.top(), std::max(room.top(), room.bottom() + 1 - h - decoY));
    move(std::max(room.left(), x), y);
}

bool HelpViewer::HasTopic(unsigned context) {
    // The test is made on the English file name, so a topic counts as present whatever the
    // viewer's language.
    return QFile::exists(QStringLiteral(":/help/%1.html").arg(Hex(context)));
}

QUrl HelpViewer::TopicUrl(unsigned context) {
    return HasTopic(context) ? QUrl(kHelpRoot + Hex(context) + QStringLiteral(".html")) : NoTopicUrl(context);
}

void HelpViewer::Open(const QUrl& url) {
    // The page is set before the window is shown, so the window does not appear with the former
    // page in it.
    browser_->setSource(url);
    show();
    raise();
    activateWindow();
}

// Esc closes help, as it closes a dialog.
void HelpViewer::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Help asked for anew (F1, the Index) starts with an empty search field, not an old query.
void HelpViewer::ShowContext(unsigned context) {
    search_->clear();
    Open(TopicUrl(context));
}

void HelpViewer::ShowIndex() {
    search_->clear();
    Open(QUrl(kHelpRoot + QStringLiteral("index.html")));
}

void HelpViewer::ShowUsingHelp() { Open(QUrl(kHelpRoot + QStringLiteral("using.html"))); }

void HelpViewer::Search(const QString& words) {
    // Blank input leaves the present page and the history as they are.
    if (words.simplified().isEmpty()) return;
    // An address of its own, so that Back comes to it again from a topic it found.
    QUrl url(kHelpRoot + QStringLiteral("search.html"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("q"), words.simplified());
    url.setQuery(query);
    // Brings the field into step when the search came from elsewhere than the field; text that
    // differs in spacing alone is left as typed.
    if (search_->text().simplified() != words.simplified()) search_->setText(words.simplified());
    Open(url);
}

// Builds the result page afresh from the stored pages. A page is listed when each term occurs in
// it at least once, and its rank is the sum of the occurrences: 3 of one word and 2 of another
// give 5.
QString HelpBrowser::SearchPage(const QString& words) const {
    const QStringList terms = words.simplified().toLower().split(' ', Qt::SkipEmptyParts);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>")), title(QStringLiteral("<title>(.*)</title>"));
    struct Hit {
        int count;
        QString name, title;
    };
    std::vector<Hit> hits;
    QDirIterator it(QStringLiteral(":/help"), {QStringLiteral("*.html")});
    while (it.hasNext()) {
        const QString path = it.next();
        // The template for missing topics is no topic and must not turn up as a result.
        if (path.endsWith(QStringLiteral("notopic.html"))) continue;
        // The words of the page as shown, in the viewer's language.
        const QString html = PageText(QFileInfo(path).fileName());
        if (html.isEmpty()) continue;
        // Removing the tags keeps the text between them, the title's included. Both sides are
        // lower case, and terms match inside words, so "mean" also counts in "means".
        const QString text = QString(html).remove(tags).toLower();
        int count = 0;
        bool all = !terms.isEmpty();
        for (const QString& t : terms) {
            const int n = int(text.count(t));
            all = all && n > 0;
            count += n;
        }
        if (!all) continue;
        const auto m = title.match(html);
        // The link uses the name under which the page was listed, not that of a translation; a
        // page with no title is listed by its file name without the ending.
        hits.push_back({count, QFileInfo(path).fileName(), m.hasMatch() ? m.captured(1) : QFileInfo(path).baseName()});
    }
    std::sort(hits.begin(), hits.end(),
              [](const Hit& a, const Hit& b) { return a.count != b.count ? a.count > b.count : a.title < b.title; });
    // The words come from the user and go into HTML, so they are escaped here.
    QString page = QStringLiteral("<html><head><title>Search</title></head><body><h2>Topics with \"%1\"</h2>")
                       .arg(words.simplified().toHtmlEscaped());
    if (hits.empty()) page += QStringLiteral("<p>No topic has these words.</p>");
    page += QStringLiteral("<ul>");
    for (const Hit& h : hits) {
        // One arg() call with three values fills the places in a single pass, so a "%1" inside a
        // title is not taken for a place to fill.
        page += QStringLiteral("<li><a href=\"%1%2\">%3</a></li>").arg(kHelpRoot, h.name, h.title.toHtmlEscaped());
    }
    page += QStringLiteral("</ul><p><a href=\"%1index.html\">Help Index</a></p></body></html>").arg(kHelpRoot);
    return page;
}

void HelpViewer::Follow(const QUrl& url) {
    unsigned context = 0;
    if (ParseContextLink(url, &context)) {
        ShowContext(context);
    } else if (url.isRelative() || url.scheme() == QStringLiteral("qrc")) {
        // resolved() completes a relative link from the current page and returns a complete qrc
        // address unchanged.
        Open(browser_->source().resolved(url));
    } else {
        // Other schemes, such as a web address, go to the desktop's own program for them.
        QDesktopServices::openUrl(url);
    }
}

QUrl HelpViewer::CurrentPage() const { return browser_->source(); }

QString HelpViewer::CurrentText() const { return browser_->toPlainText(); }

unsigned HelpViewer::CurrentContext() const {
    // Takes the number from a topic's address or from one made by NoTopicUrl:
    // "/help/notopic-20087.html" gives 0x20087. "index", "using" and "search" hold letters beyond
    // f, so they do not match and give 0.
    static const QRegularExpression page(QStringLiteral("^/help/(?:notopic-)?([0-9a-f]+)\\.html$"));
    auto m = page.match(browser_->source().path());
    return m.hasMatch() ? m.captured(1).toUInt(nullptr, 16) : 0;
}

}  // namespace qtui
