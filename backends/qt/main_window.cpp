/*
 * The desktop shell: one main window holding the demonstration windows, menus, toolbar, status bar
 * and dialogs. User actions mostly become messages or commands posted to the framework, which
 * later calls back to add, remove or activate windows. The children_ table ties each framework
 * window id to its Qt window and view, and the rest of the shell looks windows up there. Dialogs
 * for files and printing are opened without waiting, and give their answers through callbacks, so
 * that the framework's loop keeps running.
 */
#include "backends/qt/main_window.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

#include "fw/i18n.h"
#include "app/kiv_child.h"
#include "app/main_frame.h"
#include "app/catalogue.h"
#include "backends/qt/class_session_window.h"
#include "backends/qt/help_viewer.h"
#include "backends/qt/key_map.h"
#include "backends/qt/print_page.h"
#include "backends/qt/qt_images.h"
#include "backends/qt/qt_platform.h"
#include "backends/qt/view_widget.h"
#include "resources/ids.h"
#include "resources/images.h"
#include "resources/strings.h"

namespace qtui {

namespace {

// Names of the dynamic properties that mark actions: the first holds a command number, the second
// marks entries made by FillWindowList so they can be found and removed again.
constexpr const char* kCommandProperty = "kivoCommand";
constexpr const char* kWindowListProperty = "kivoWindowList";

// The length is passed along because a string_view need not end in a zero byte.
QString Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

int CommandOf(const QAction* a) {
    QVariant v = a->property(kCommandProperty);
    // 0 means that the action carries no command, as with separators and window list entries; the
    // callers skip those.
    return v.isValid() ? v.toInt() : 0;
}

// The name of a command as its item in the main menu has it, without its key.
QString MenuTextOf(int command) {
    for (const app::MenuItem& popup : app::LoadMenu(resources::IDR_MAINFRAME)) {
        for (const app::MenuItem& item : popup.items) {
            if (item.command != command) continue;
            QString text = QString::fromStdString(item.text);
            // Cuts at the tab and then drops the mnemonic mark: "&New\tCtrl+N" becomes "New".
            text.truncate(text.indexOf('\t') < 0 ? text.size() : text.indexOf('\t'));
            return text.remove('&');
        }
    }
    return {};
}

// A menu item whose key is shown, and told to a screen reader as its key binding, but
// never acts: the framework's accelerators translate the keys.
class ShownKeyAction : public QAction {
public:
    using QAction::QAction;

protected:
    bool event(QEvent* e) override {
        // Reporting the event as handled without passing it on keeps the action from being
        // triggered, so a key does not run its command twice.
        if (e->type() == QEvent::Shortcut) return true;
        return QAction::event(e);
    }
};

// An item for `text` ("&New\tCtrl+N"): the text before the tab is its name, the key
// after it its shortcut. A key Qt cannot read stays in the text, as shown before.
QAction* MenuAction(const QString& text, QMenu* menu) {
    const qsizetype tab = text.indexOf('\t');
    QKeySequence key;
    if (tab >= 0) {
        const QString keyText = text.mid(tab + 1);
        // The text is tried as the platform writes keys, then in Qt's portable form. Just a single
        // key combination is accepted; a sequence of several counts as unreadable.
        key = QKeySequence::fromString(keyText, QKeySequence::NativeText);
        if (key.isEmpty() || key.count() != 1) key = QKeySequence::fromString(keyText, QKeySequence::PortableText);
    }
    auto* a = new ShownKeyAction(key.isEmpty() || key.count() != 1 ? text : text.left(tab), menu);
    // A tab still in the text means that the key could not be read, so there is no shortcut to
    // set.
    if (!a->text().contains('\t')) {
        a->setShortcut(key);
        // Only while the menu itself has the focus, and then ShownKeyAction drops it.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    menu->addAction(a);
    return a;
}

// Qt's own file dialog asks "replace it?" and says "file not found" in boxes with event
// loops of their own, which would stop the framework's loop and every run: these ask in
// boxes that are opened and left open instead.
class FileDialog : public QFileDialog {
public:
    // Both options are needed: a native dialog would not go through accept() below, and Qt's own
    // overwrite question would come on top of the one asked here.
    FileDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title) {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
    }

    // Runs when the user confirms the dialog. It either lets the base class finish, or asks first
    // and returns with the dialog still open; after a Yes the base class is called from the box's
    // answer.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        const QFileInfo info(files.front());
        if (acceptMode() == AcceptOpen && !info.exists()) {
            Ask(QMessageBox::Warning,
                QString::fromUtf8(_("%1\nFile not found.\nPlease verify the correct file name was given."))
                    .arg(info.fileName()),
                QMessageBox::Ok, [] {});
            return;
        }
        // A folder is passed on to the base class instead, as there is nothing to replace.
        if (acceptMode() == AcceptSave && info.exists() && !info.isDir()) {
            Ask(QMessageBox::Warning,
                QString::fromUtf8(_("%1 already exists.\nDo you want to replace it?")).arg(info.fileName()),
                QMessageBox::Yes | QMessageBox::No, [this] { QFileDialog::accept(); });
            return;
        }
        QFileDialog::accept();
    }

private:
    // `yes` runs when the box is answered Yes; anything else leaves this dialog open.
    void Ask(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
             std::function<void()> yes) {
        // The dialog is the parent, so a box still open is destroyed along with it.
        auto* box = new QMessageBox(icon, windowTitle(), text, buttons, this);
        // A file's name is no markup, whatever Qt's guess at rich text makes of "<h1>".
        box->setTextFormat(Qt::PlainText);
        box->setWindowModality(Qt::WindowModal);
        // With No as the default, pressing Enter without reading does not replace a file.
        if (buttons & QMessageBox::No) box->setDefaultButton(QMessageBox::No);
        connect(box, &QMessageBox::finished, this, [box, yes = std::move(yes)] {
            // The answer is read before the box is given up, and `yes` runs last because it may
            // close the dialog that owns the box.
            const bool replace = box->standardButton(box->clickedButton()) == QMessageBox::Yes;
            box->deleteLater();
            if (replace) yes();
        });
        box->open();
    }
};

}  // namespace

// Registers with the platform first, then begins to watch the lock keys. The menus and the central
// area do not exist until CreateMainWindow, and `clientSize` is kept until then.
MainWindow::MainWindow(QtPlatform& platform, gfx::Size clientSize) : platform_(platform), requestedClient_(clientSize) {
    platform_.SetMainWindow(this);
    // Stops Qt's own right-click menu, which would offer to hide the toolbar without the
    // framework's commands.
    setContextMenuPolicy(Qt::PreventContextMenu);
    setWindowIcon(ToIcon(resources::ApplicationIcon()));
    // The lock keys can change in another program's window: the X server says so.
    locks_.WatchChanges(this, [this] { UpdateIndicators(); });
}

MainWindow::~MainWindow() {
    // The help cursor and the event filter belong to the whole application, so they must be taken
    // back before this window goes.
    if (helpMode_) LeaveContextHelpMode();
    // A file dialog still open goes with the window, and answers nobody.
    DiscardFileDialogs();
    // Done last, so that the platform does not keep a pointer to a destroyed window.
    platform_.SetMainWindow(nullptr);
}

// --- Shell: start-up -------------------------------------------------------------------

void MainWindow::SetDialogColours(gfx::Color background, gfx::Color text) {
    QPalette p = QApplication::palette();
    const QColor bg(background.r, background.g, background.b), fg(text.r, text.g, text.b);
    // Text colours are set for active and inactive windows alone. Disabled widgets get just the
    // backgrounds below, so their text keeps the greyed colour of the application's palette.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::Window, bg);
        p.setColor(group, QPalette::Button, bg);
        p.setColor(group, QPalette::WindowText, fg);
        p.setColor(group, QPalette::ButtonText, fg);
        p.setColor(group, QPalette::Text, fg);
    }
    p.setColor(QPalette::Disabled, QPalette::Window, bg);
    p.setColor(QPalette::Disabled, QPalette::Button, bg);
    platform_.SetDialogColours(p);
}

std::string MainWindow::ProfilePath() {
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/kivo/KIVO.INI"))
        .toStdString();
}

namespace {

// F10 and Alt pressed and released alone open the menu bar, as on other desktops, from
// wherever the main window's focus is (the demonstration windows take every key).
class MenuKeys : public QObject {
public:
    // The window is also the parent, so the filter does not outlive the window it refers to.
    explicit MenuKeys(MainWindow& window) : QObject(&window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        // A click while Alt is held makes it part of a mouse action, so releasing Alt must not
        // open the menu.
        if (type == QEvent::MouseButtonPress) altAlone_ = false;
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        auto* w = qobject_cast<QWidget*>(watched);
        // Keys are taken only for widgets of the main window, and not while a popup or modal
        // dialog is up, since those have their own use for F10, Alt and Esc.
        const bool ours = w != nullptr && w->window() == &window_ && QApplication::activePopupWidget() == nullptr &&
                          QApplication::activeModalWidget() == nullptr;
        if (!ours || key->isAutoRepeat()) return QObject::eventFilter(watched, event);
        // Alt is masked out because the event for the Alt key may itself carry the Alt modifier,
        // and the keypad mark is no key held down.
        const bool bare = (key->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier)) == Qt::NoModifier;
        if (type == QEvent::KeyPress) {
            // Set anew at each press, so another key in between clears it: Alt, then F, then both
            // released leaves it false and opens nothing.
            altAlone_ = key->key() == Qt::Key_Alt && bare;
            // Esc leaves a presentation from a window with no run: a run's Esc stops it first.
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier && window_.isFullScreen() &&
                fw::App::Exists()) {
                const fw::Frame* active = fw::App::Get().ActiveFrame();
                // With a run in progress the key goes on to the demonstration; otherwise it ends
                // the presentation here and is used up.
                if (active == nullptr || !active->GetView().RunInProgress()) {
                    window_.SetFullScreen(false);
                    return true;
                }
            }
            if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::NoModifier) {
                Open();
                return true;
            }
        } else if (key->key() == Qt::Key_Alt && altAlone_) {
            // The release itself is still delivered below, so the widget that saw Alt go down also
            // sees it come up.
            altAlone_ = false;
            Open();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Open() {
        QMenuBar* bar = window_.menuBar();
        // In a presentation the bar is hidden, and a hidden bar must not take the focus away from
        // the demonstration.
        if (bar == nullptr || !bar->isVisible() || bar->actions().isEmpty()) return;
        bar->setFocus(Qt::ShortcutFocusReason);
        bar->setActiveAction(bar->actions().front());
    }

    MainWindow& window_;
    bool altAlone_ = false;
};

}  // namespace

bool MainWindow::CreateMainWindow(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
    // Installed on the application rather than on this window, so that keys are seen whichever
    // child widget has the focus.
    qApp->installEventFilter(new MenuKeys(*this));
    mdi_ = new QMdiArea(this);
    mdi_->setFocusPolicy(Qt::StrongFocus);
    // Keys pressed while no demonstration window has the focus arrive at this area, and
    // eventFilter passes them to PostMainKey.
    mdi_->installEventFilter(this);
    setCentralWidget(mdi_);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &MainWindow::SubWindowActivated);
    BuildMenus(resources::IDR_MAINFRAME);

    // The client area below the menu bar opens at the size asked for, within the screen;
    // the window manager's frame is not known yet, so room is left for it.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect avail = s ? s->availableGeometry() : QRect(0, 0, 1280, 1024);
    const int menuH = menuBar()->sizeHint().height();
    const int frameW = 16, frameH = 40;
    // With 1366 x 768 available, a menu 24 high and 1024 x 700 asked for, the limits are 1350 and
    // 704, so the size is granted. The window becomes 1024 x 724 and is placed at x = 171, y = 2.
    const QSize client(std::min(requestedClient_.cx, avail.width() - frameW),
                       std::min(requestedClient_.cy, avail.height() - frameH - menuH));
    resize(client.width(), client.height() + menuH);
    move(avail.x() + (avail.width() - width()) / 2, avail.y() + (avail.height() - height() - frameH) / 2);
    return true;
}

// Makes a button for each entry and ties it to its command through Command(). An image number out
// of range ends the work with false, before the toolbar has been added to the window.
bool MainWindow::CreateToolBar(int id, const std::vector<app::ToolButton>& buttons) {
    const auto& images = resources::ToolbarImages();
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("toolbar%1").arg(id));
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(16, 15));
    for (const auto& b : buttons) {
        if (b.image < 0 || b.image >= int(images.size())) return false;
        // The action has no text of its own, which is why the accessible name is set separately
        // below.
        auto* a = new QAction(ToIcon(images[size_t(b.image)]), QString(), toolBar_);
        a->setProperty(kCommandProperty, b.command);
        a->setStatusTip(Text(resources::LoadString(b.command)));
        const int command = b.command;
        connect(a, &QAction::triggered, this, [this, command] { Command(command); });
        toolBar_->addAction(a);
        // A screen reader names the button as the menu names its command.
        if (QWidget* button = toolBar_->widgetForAction(a)) button->setAccessibleName(MenuTextOf(b.command));
        // UpdateCommandStates goes through this list to enable and disable the buttons.
        toolActions_.emplace_back(a, b.command);
    }
    addToolBar(Qt::TopToolBarArea, toolBar_);
    return true;
}

bool MainWindow::CreateStatusBar(int id, const std::vector<int>& indicators) {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("statusbar%1").arg(id));
    for (int indicator : indicators) {
        // A 0 stands for the message pane, which takes the width that the indicator panes leave
        // over.
        if (indicator == 0) {
            idle_ = new QLabel(Text(resources::LoadString(resources::AFX_IDS_IDLEMESSAGE)), bar);
            bar->addWidget(idle_, 1);
            continue;
        }
        const QString text = Text(resources::LoadString(indicator));
        // An indicator without a text cannot be shown, so the whole bar is reported as failed.
        if (text.isEmpty()) return false;
        auto* pane = new QLabel(bar);
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        // Room for the text is reserved from the start, so the panes do not move when an indicator
        // goes on or off.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(text) + 12);
        // The pane is blank while its key is off, so the text is kept here for UpdateIndicators to
        // put back.
        pane->setProperty("kivoIndicator", text);
        bar->addPermanentWidget(pane);
        if (indicator == resources::ID_INDICATOR_CAPS) caps_ = pane;
        else if (indicator == resources::ID_INDICATOR_NUM) num_ = pane;
        else if (indicator == resources::ID_INDICATOR_SCRL) scroll_ = pane;
    }
    return true;
}

int MainWindow::ScreenPixelsPerInchY() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    // Without a screen the usual 96 dots per inch are assumed.
    return s ? int(std::lround(s->logicalDotsPerInchY())) : 96;
}

gfx::Size MainWindow::MainClientSize() {
    // Lay the window out now, though it is not shown yet.
    if (layout() != nullptr) layout()->activate();
    // Just the menu bar is taken off: the space of the toolbar and status bar counts as part of
    // the client area. isVisibleTo() gives the right answer even before the window is shown.
    const int menuH = menuBar()->isVisibleTo(this) ? menuBar()->height() : 0;
    return gfx::Size{width(), height() - menuH};
}

void MainWindow::AcceptDroppedFiles() { setAcceptDrops(true); }

void MainWindow::ShowMainWindow() {
    show();
    raise();
    activateWindow();
    // The keyboard goes to the active demonstration if there is one, else to the empty area, whose
    // keys are filtered.
    if (ViewWidget* v = ViewOf(ActiveId())) v->setFocus();
    else mdi_->setFocus();
    // Help opened at start-up stays in front of the window that appears after it: shown
    // again after it, so that the window manager maps it above its parent (a raise sent
    // before the main window was mapped came too early), and placed beside it.
    if (HelpViewer* help = platform_.Help(); help != nullptr && help->isVisible()) {
        // Hiding it first is what makes the later show() map the window anew. The placing comes
        // after the main window is shown, since it uses that window's frame.
        help->hide();
        help->PlaceBeside(frameGeometry());
        help->show();
        help->raise();
        help->activateWindow();
    }
    UpdateIndicators();
    UpdateShellState();
}

// --- Shell: bars, windows, help mode ---------------------------------------------------

bool MainWindow::IsBarVisible(int id) {
    // isVisibleTo() tells whether the bar would show along with this window, so the answer does
    // not change while the window itself is hidden or minimized.
    if (id == app::CMainFrame::kToolBarId) return toolBar_ != nullptr && toolBar_->isVisibleTo(this);
    if (id == app::CMainFrame::kStatusBarId) return statusBar()->isVisibleTo(this);
    return false;
}

void MainWindow::ShowBar(int id, bool show) {
    if (id == app::CMainFrame::kToolBarId && toolBar_ != nullptr) toolBar_->setVisible(show);
    else if (id == app::CMainFrame::kStatusBarId) statusBar()->setVisible(show);
}

void MainWindow::ActivateFrame(fw::WindowId id) {
    if (QMdiSubWindow* sub = SubWindowOf(id)) {
        // Making a minimized window active would leave it an icon, so it is restored first.
        if (sub->isMinimized()) sub->showNormal();
        mdi_->setActiveSubWindow(sub);
    }
}

namespace {

// What a demonstration window needs around its view: title bar and borders.
QSize FrameExtra(QMdiSubWindow* sub) {
    QWidget* w = sub->widget();
    if (w == nullptr) return QSize(0, 0);
    // A window 416 x 338 around a view of 400 x 300 gives 16 x 38. The max keeps the result from
    // going negative when the layout is not up to date.
    return QSize(std::max(0, sub->width() - w->width()), std::max(0, sub->height() - w->height()));
}

// The scale at which a view of `view` pixels shows a page of `page`, keeping its shape.
double FitScale(QSize view, QSize page) {
    if (view.width() <= 0 || view.height() <= 0 || page.isEmpty()) return 0.0;
    // The tighter direction decides: a page of 1024 x 700 in 800 x 600 allows 0.78 across and 0.86
    // down, so the scale is 0.78 and the whole page fits.
    return std::min(double(view.width()) / page.width(), double(view.height()) / page.height());
}

}  // namespace

// Switches the presentation on or off. What is changed on the way in is stored in members first,
// so that the way out can restore the bars, the main window's state and the demonstration window's
// flags.
void MainWindow::SetFullScreen(bool on) {
    if (on == isFullScreen()) return;
    // A presentation: the active demonstration alone on the screen, without the menu bar,
    // toolbar, status bar or its own title bar, scaled to the screen.
    QWidget* bars[3] = {menuBar(), toolBar_, statusBar()};
    if (on) {
        // These states must be read before anything changes, because afterwards they would
        // describe the presentation.
        wasMaximized_ = isMaximized();
        fullScreenSub_ = mdi_->activeSubWindow();
        for (int i = 0; i < 3; ++i) {
            // A bar the user had already hidden is remembered as hidden, and so does not appear on
            // leaving.
            barsWereShown_[i] = bars[i] != nullptr && bars[i]->isVisibleTo(this);
            if (bars[i] != nullptr) bars[i]->hide();
        }
        if (fullScreenSub_) {
            // The window that was active on entering is the one restored later, even if another
            // has become active meanwhile.
            subWasMaximized_ = fullScreenSub_->isMaximized();
            subFlags_ = fullScreenSub_->windowFlags();
            fullScreenSub_->setWindowFlags(subFlags_ | Qt::FramelessWindowHint);
            fullScreenSub_->showMaximized();
        }
        showFullScreen();
        return;
    }
    if (wasMaximized_) showMaximized();
    else showNormal();
    for (int i = 0; i < 3; ++i) {
        if (bars[i] != nullptr && barsWereShown_[i]) bars[i]->show();
    }
    if (fullScreenSub_) {
        fullScreenSub_->setWindowFlags(subFlags_);
        if (subWasMaximized_) fullScreenSub_->showMaximized();
        else fullScreenSub_->showNormal();
    }
    // Forgotten at the end, so that the next presentation starts from the window active at that
    // time.
    fullScreenSub_ = nullptr;
}

bool MainWindow::IsFullScreen() { return isFullScreen(); }

// The windows that cascade and tile may move, oldest first. Minimized ones are left as icons;
// maximized ones are put back to normal size as they are gathered, since a maximized window would
// cover the arrangement.
QList<QMdiSubWindow*> MainWindow::ArrangeableFrames() {
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isMinimized()) continue;
        if (sub->isMaximized()) sub->showNormal();
        subs.push_back(sub);
    }
    return subs;
}

QSize MainWindow::PageOf(QMdiSubWindow* sub) const {
    auto* view = qobject_cast<ViewWidget*>(sub->widget());
    fw::View* v = view != nullptr && fw::App::Exists() ? fw::App::Get().FindView(view->Id()) : nullptr;
    // With no view to ask, a 4 by 3 shape stands in, so the scale computations have a page that is
    // not empty.
    const gfx::Size page = v != nullptr ? v->PageSize() : gfx::Size{4, 3};
    return QSize(page.cx, page.cy);
}

void MainWindow::CascadeFrames() {
    // Each window of the page's shape over most of the area, stepped by a title bar, the
    // active one on top.
    QList<QMdiSubWindow*> subs = ArrangeableFrames();
    if (subs.isEmpty()) return;
    QMdiSubWindow* active = mdi_->activeSubWindow();
    // Windows are raised in list order, so moving the active one to the end puts it on top and at
    // the last step.
    if (active != nullptr && subs.removeOne(active)) subs.push_back(active);
    const QSize area = mdi_->viewport()->size();
    for (int i = 0; i < int(subs.size()); ++i) {
        QMdiSubWindow* sub = subs[i];
        const QSize extra = FrameExtra(sub);
        // About the height of a title bar: half the extra width is one border, so 16 x 38 gives 38
        // - 8 = 30. The minimum of 8 also keeps the division below from being by zero.
        const int step = std::max(8, extra.height() - extra.width() / 2);
        const QSize page = PageOf(sub);
        // The page is fitted to 85 percent of the area, less the window's own borders, which
        // leaves room for the steps.
        const double scale = FitScale(
            QSize(area.width() * 17 / 20 - extra.width(), area.height() * 17 / 20 - extra.height()), page);
        QSize size(int(page.width() * scale) + extra.width(), int(page.height() * scale) + extra.height());
        // The minimum is applied before the area, so in a very small area the area wins.
        size = size.expandedTo(sub->minimumSize()).boundedTo(area);
        const int room = std::min(area.width() - size.width(), area.height() - size.height());
        const int places = std::max(1, room / step + 1);
        // With 150 pixels of room and steps of 30 there are 6 places, from 0 to 150; the seventh
        // window starts again at 0.
        const int at = (i % places) * step;
        sub->setGeometry(at, at, size.width(), size.height());
        sub->raise();
    }
    if (active != nullptr) mdi_->setActiveSubWindow(active);
}

void MainWindow::TileFrames() {
    // A grid whose cells show the page largest, keeping its shape; cells no smaller than
    // a window may be made.
    const QList<QMdiSubWindow*> subs = ArrangeableFrames();
    if (subs.isEmpty()) return;
    const QSize area = mdi_->viewport()->size();
    const int n = int(subs.size());
    // The first window's borders, page and minimum stand for those of the others, so one grid is
    // computed for the lot.
    const QSize extra = FrameExtra(subs.front());
    const QSize page = PageOf(subs.front());
    const QSize minimum = subs.front()->minimumSize();
    int bestCols = 1;
    double best = -1.0;
    bool bestFits = false;
    for (int cols = 1; cols <= n; ++cols) {
        // Division rounded up: 5 windows in 2 columns need (5 + 1) / 2 = 3 rows.
        const int rows = (n + cols - 1) / cols;
        if ((rows - 1) * cols >= n) continue;  // a whole empty row
        const QSize cell(area.width() / cols, area.height() / rows);
        const bool fits = cell.width() >= minimum.width() && cell.height() >= minimum.height();
        const double scale = FitScale(cell - extra, page);
        // Cells that meet the minimum size beat cells that do not, whatever their scale; between
        // equals the larger scale wins, and a tie keeps fewer columns. Four 4 by 3 pages in 1200 x
        // 800 without borders scale to 67, 133, 100 and 75 for 1 to 4 columns, so 2 columns are
        // taken if the cells fit.
        if ((fits && !bestFits) || (fits == bestFits && scale > best)) {
            best = scale;
            bestCols = cols;
            bestFits = fits;
        }
    }
    const int cols = bestCols, rows = (n + cols - 1) / cols;
    for (int i = 0; i < n; ++i) {
        const int r = i / cols, c = i % cols;
        // Both edges are worked out from the whole area, so neighbours share an edge and rounding
        // leaves no gap: 1000 pixels in 3 columns are cut at 333 and 666, giving widths of 333,
        // 333 and 334.
        const int left = area.width() * c / cols, right = area.width() * (c + 1) / cols;
        const int top = area.height() * r / rows, bottom = area.height() * (r + 1) / rows;
        subs[i]->setGeometry(left, top, right - left, bottom - top);
    }
}

void MainWindow::PlaceSideBySide(fw::WindowId left, fw::WindowId right) {
    QMdiSubWindow* l = SubWindowOf(left);
    QMdiSubWindow* r = SubWindowOf(right);
    // An unknown id, or the same window given twice, leaves the arrangement as it is.
    if (l == nullptr || r == nullptr || l == r) return;
    const QSize area = mdi_->viewport()->size();
    const int half = area.width() / 2;
    for (QMdiSubWindow* sub : {l, r}) {
        if (sub->isMinimized() || sub->isMaximized()) sub->showNormal();
    }
    l->setGeometry(0, 0, half, area.height());
    // The right window takes what is left over, so an odd width is filled: 1001 becomes 500 and
    // 501.
    r->setGeometry(half, 0, area.width() - half, area.height());
    mdi_->setActiveSubWindow(r);
}

// The loop ends, and with it the program.
void MainWindow::Exit() { fw::App::Get().PostQuitMessage(0); }

void MainWindow::EnterContextHelpMode() {
    if (helpMode_) return;
    helpMode_ = true;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    statusBar()->showMessage(Text(resources::LoadString(resources::AFX_IDS_HELPMODEMESSAGE)));
    // While the mode lasts, the filter sits on the application, so a click is seen before the
    // widget under it can act on it.
    qApp->installEventFilter(this);
}

void MainWindow::LeaveContextHelpMode() {
    // Several paths end the mode, and the override cursor is a stack: taking it back twice could
    // remove a cursor set by someone else.
    if (!helpMode_) return;
    helpMode_ = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    statusBar()->clearMessage();
}

// Handles a mouse press in help mode; true means that the press is used up and the widget must not
// see it. The topic is found by walking from the widget clicked up through its parents.
bool MainWindow::ContextHelpClick(QObject* watched, QMouseEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w == nullptr) return false;
    // A menu command is chosen as usual, and then gives its help instead of running.
    if (qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w)) return false;
    // Another button, or a click in another window, gives up the mode without opening help. The
    // press is swallowed if it fell in this window and goes through if it fell elsewhere.
    if (w->window() != this || event->button() != Qt::LeftButton) {
        LeaveContextHelpMode();
        return w->window() == this;
    }
    // The topic used when the walk finds nothing more precise, as for a click on the empty area.
    unsigned context = fw::App::Get().MainHelpTopic();
    // The innermost match wins: a view or its frame gives the topic of its demonstration, a
    // toolbar button that of its command.
    for (QWidget* p = w; p != nullptr && p != this; p = p->parentWidget()) {
        fw::WindowId id = 0;
        if (auto* v = qobject_cast<ViewWidget*>(p)) {
            id = v->Id();
        } else if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            if (auto* v2 = qobject_cast<ViewWidget*>(sub->widget())) id = v2->Id();
        } else if (auto* b = qobject_cast<QToolButton*>(p); b != nullptr && b->defaultAction() != nullptr) {
            if (int cmd = CommandOf(b->defaultAction()); cmd != 0) {
                context = resources::HelpContextOfCommand(cmd);
                break;
            }
        }
        if (id != 0) {
            if (fw::Frame* f = fw::App::Get().FindFrame(id)) {
                context = resources::HelpContextOf(f->GetTemplate().ResourceId());
            }
            break;
        }
    }
    // The mode ends before help opens, so that the cursor and the mouse work normally in the help
    // window.
    LeaveContextHelpMode();
    fw::App::Get().WinHelp(context);
    return true;
}

void MainWindow::OpenFileDialog(const std::string& title, const std::vector<app::FileFilter>& filters,
                                FileChosen done) {
    auto* dlg = new FileDialog(DialogParent(), QString::fromStdString(title));
    dlg->setAcceptMode(QFileDialog::AcceptOpen);
    dlg->setFileMode(QFileDialog::ExistingFile);
    QStringList names;
    for (const auto& f : filters) names << QString::fromStdString(f.name);
    dlg->setNameFilters(names);
    if (!lastFolder_.isEmpty()) dlg->setDirectory(lastFolder_);
    // The dialog is merely opened by this call; `done` receives the file later, or nothing if the
    // user cancels.
    ShowFileDialog(dlg, std::move(done));
}

void MainWindow::CopyToClipboard(const gfx::Bitmap& picture, const std::string& text) {
    auto* mime = new QMimeData;
    // A copy: the view goes on drawing into its bitmap.
    const QImage image = ToImage(picture);
    if (!image.isNull()) mime->setImageData(image);
    // Picture and text go in together, and the program that pastes takes the form it can use. The
    // clipboard becomes the owner of the data object.
    mime->setText(QString::fromStdString(text));
    QGuiApplication::clipboard()->setMimeData(mime);
}

namespace {

// The print dialog, whose target file the program checks before the dialog's own checks
// open it (a named pipe would block them).
class CheckedPrintDialog final : public QPrintDialog {
public:
    CheckedPrintDialog(QPrinter* printer, QWidget* parent, std::function<bool(const std::string&)> check)
        : QPrintDialog(printer, parent), check_(std::move(check)) {}
    void accept() override {
        // The name field of Qt's dialog is found by its object name. The check is made when the
        // field is enabled and filled, that is, for printing to a file; when it says no, the
        // dialog stays open for another name.
        const auto* name = findChild<QLineEdit*>("filename");
        if (name != nullptr && name->isEnabled() && !name->text().isEmpty() && check_ &&
            !check_(name->text().toStdString()))
            return;
        QPrintDialog::accept();
    }

private:
    std::function<bool(const std::string&)> check_;
};

// A PDF for `printer`'s file, drawn in memory so that it reaches the disk whole or not at
// all. Empty when the page could not be drawn.
QByteArray PdfPage(const QPrinter& printer, const QImage& picture, const QStringList& heading,
                   const PictureAtSize& redraw) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    bool drawn = false;
    {
        // The writer lives in a block of its own, so it has finished with the buffer before the
        // bytes are returned.
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(printer.pdfVersion());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        // The printer's grey scale, which the writer has no setting for: the heading is black.
        const bool grey = printer.colorMode() == QPrinter::GrayScale;
        const QImage shown = grey ? picture.convertToFormat(QImage::Format_Grayscale8) : picture;
        PictureAtSize again;
        if (redraw) {
            // A picture redrawn at another size needs the same change to grey as the one passed
            // in.
            again = [redraw, grey](QSize size) {
                const QImage fine = redraw(size);
                return grey ? fine.convertToFormat(QImage::Format_Grayscale8) : fine;
            };
        }
        // The result is kept because a page that was not drawn must be returned as an empty array,
        // not as a half-made PDF.
        drawn = PaintPicturePage(writer, shown, heading, again);
    }
    return drawn ? pdf : QByteArray();
}

// The page on the printer the dialog set up; a PDF file by way of the program's writer.
void PrintPage(QPrinter& printer, const QImage& picture, const QStringList& heading,
               const std::function<bool(const std::string&, const std::string&)>& write, const PictureAtSize& redraw) {
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty() && write) {
        // The caller's function does the writing and receives the complete PDF, or an empty string
        // when the page could not be drawn.
        write(printer.outputFileName().toStdString(), PdfPage(printer, picture, heading, redraw).toStdString());
        return;
    }
    // Real printers, and PDF output for which no writing function was given, are drawn by Qt
    // directly.
    PaintPicturePage(printer, picture, heading, redraw);
}

}  // namespace

// Opens a print dialog or a preview and returns at once. The callbacks hold copies of the image,
// heading and printer, since the arguments are gone by the time the user answers.
void MainWindow::PrintPicture(const gfx::Bitmap& picture, const std::vector<std::string>& heading, bool preview,
                              PrintToFile toFile) {
    const QImage image = ToImage(picture);
    QStringList lines;
    for (const auto& h : heading) lines << QString::fromStdString(h);
    // The printer lives as long as its dialog; neither dialog blocks the program's loop.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // The sheet is turned to suit the picture: wider than high gives landscape; a square one stays
    // portrait.
    printer->setPageOrientation(image.width() > image.height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The print dialog proposes its file by the document's name: the picture's and data's.
    printer->setDocName(!toFile.documentName.empty() ? QString::fromStdString(toFile.documentName)
                        : lines.isEmpty()            ? QString("Kivo")
                                                     : lines.front());
    PictureAtSize redraw;
    if (toFile.pictureAt) {
        // Wraps the caller's drawing function so that the page painter can ask for the picture at
        // a size it chooses, in place of stretching the one given.
        redraw = [at = toFile.pictureAt](QSize size) { return ToImage(at(gfx::Size{size.width(), size.height()})); };
    }
    QDialog* dlg = nullptr;
    if (preview) {
        auto* pv = new QPrintPreviewDialog(printer.get(), DialogParent());
        // The preview sends this signal whenever it needs the page again, for instance after a
        // change of paper or orientation.
        connect(pv, &QPrintPreviewDialog::paintRequested, pv,
                [image, lines, redraw](QPrinter* p) { PaintPicturePage(*p, image, lines, redraw); });
        // The preview's Print would open Qt's own print dialog, and print to its file
        // unchecked: the checked one instead, printing as Print does.
        const QString printText = QCoreApplication::translate("QPrintPreviewDialog", "Print");
        for (QAction* action : pv->findChildren<QAction*>()) {
            if (action->text() != printText) continue;
            // Cuts the button off from the preview's own handler; otherwise both dialogs would
            // open.
            action->disconnect(pv);
            connect(action, &QAction::triggered, pv, [this, pv, printer, image, lines, toFile, redraw] {
                auto* pd = new CheckedPrintDialog(printer.get(), pv, toFile.check);
                connect(pd, &QDialog::accepted, pv, [pv, printer, image, lines, write = toFile.write, redraw] {
                    // Closed first: a message about the file must not go with it.
                    pv->accept();
                    PrintPage(*printer, image, lines, write, redraw);
                });
                platform_.ApplyDialogColours(pd);
                pd->setAttribute(Qt::WA_DeleteOnClose);
                pd->setWindowModality(Qt::WindowModal);
                pd->open();
            });
            break;
        }
        dlg = pv;
    } else {
        auto* pd = new CheckedPrintDialog(printer.get(), DialogParent(), toFile.check);
        connect(pd, &QDialog::accepted, pd, [printer, image, lines, write = toFile.write, redraw] {
            PrintPage(*printer, image, lines, write, redraw);
        });
        dlg = pd;
    }
    platform_.ApplyDialogColours(dlg);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    // The empty function is there for what it holds: its copy of the pointer keeps the printer
    // alive until the dialog, which uses the bare pointer, has been destroyed.
    connect(dlg, &QObject::destroyed, this, [printer] {});
    dlg->setWindowModality(Qt::WindowModal);
    platform_.RefreshViews(true);
    dlg->open();
}

void MainWindow::SaveFileDialog(const std::string& title, const std::vector<app::FileFilter>& filters,
                                const std::string& proposedName, FileChosen done) {
    auto* dlg = new FileDialog(DialogParent(), QString::fromStdString(title));
    dlg->setAcceptMode(QFileDialog::AcceptSave);
    dlg->setFileMode(QFileDialog::AnyFile);
    QStringList names;
    for (const auto& f : filters) names << QString::fromStdString(f.name);
    dlg->setNameFilters(names);
    if (!filters.empty() && filters.front().pattern.rfind("*.", 0) == 0) {
        // A first pattern of "*.png" makes "png" the ending added to a name typed without one.
        // Patterns that do not begin with "*." set no ending.
        dlg->setDefaultSuffix(QString::fromStdString(filters.front().pattern.substr(2)));
    }
    // In the folder a file was last opened or saved in, rather than where Kivo started.
    if (!lastFolder_.isEmpty()) dlg->setDirectory(lastFolder_);
    dlg->selectFile(QString::fromStdString(proposedName));
    ShowFileDialog(dlg, std::move(done));
}

// The common end of opening and saving: it records the dialog, connects its answer and opens it
// without waiting. `done` is called once, with a path or with nothing, unless DiscardFileDialogs
// drops the dialog first.
void MainWindow::ShowFileDialog(QFileDialog* dlg, FileChosen done) {
    platform_.ApplyDialogColours(dlg);
    dlg->setWindowModality(Qt::WindowModal);
    platform_.RefreshViews(true);
    // Entries whose dialog was destroyed in some other way are cleared out, so the list does not
    // grow.
    std::erase_if(fileDialogs_, [](const QPointer<QFileDialog>& d) { return d.isNull(); });
    fileDialogs_.emplace_back(dlg);
    connect(dlg, &QDialog::finished, this, [this, dlg, done = std::move(done)](int result) mutable {
        // Stays empty when the user cancels, which is how the caller tells a cancel from a choice.
        std::optional<std::string> chosen;
        if (result == QDialog::Accepted && !dlg->selectedFiles().isEmpty()) {
            chosen = dlg->selectedFiles().front().toStdString();
            // The next file dialog starts in this folder, whether it opens or saves.
            lastFolder_ = QFileInfo(dlg->selectedFiles().front()).absolutePath();
        }
        // Taken out of the connection first, because the disconnect below gives up what the
        // connection holds.
        FileChosen answer = std::move(done);
        std::erase(fileDialogs_, dlg);
        // It answers once: nothing reaches this connection again.
        dlg->disconnect(this);
        dlg->deleteLater();
        // Called last, when the list is already in order, so that the callback may open another
        // file dialog itself.
        if (answer) answer(std::move(chosen));
    });
    dlg->open();
}

void MainWindow::DiscardFileDialogs() {
    // The list is emptied before the loop, so nothing done to a dialog here can disturb the walk.
    for (const QPointer<QFileDialog>& d : std::exchange(fileDialogs_, {})) {
        if (d.isNull()) continue;
        // Disconnected before it is hidden, so that no ending of the dialog can still reach the
        // callback.
        d->disconnect(this);
        d->hide();
        d->deleteLater();
    }
}

QWidget* MainWindow::DialogParent() { return platform_.DialogParent(); }

// --- Demonstration windows ---------------------------------------------------------------

void MainWindow::AddFrame(fw::Frame& frame) {
    const fw::WindowId id = frame.Id();
    auto* view = new ViewWidget(id, locks_);
    auto* sub = new QMdiSubWindow;
    sub->setWidget(view);
    // Closing must not destroy the window; RemoveFrame deletes it once the framework has let it
    // go.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    sub->setWindowTitle(QString::fromStdString(frame.Title()));
    sub->setWindowIcon(windowIcon());
    // Through this filter eventFilter sees the window's close request and the keys that reach its
    // frame.
    sub->installEventFilter(this);
    // Entered before the window is added and activated, since SubWindowActivated ignores views it
    // cannot find in this table.
    children_[id] = Child{sub, view};
    mdi_->addSubWindow(sub);
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [id](Qt::WindowStates before, Qt::WindowStates now) {
        // Coming back from an icon repaints the window.
        if ((before & Qt::WindowMinimized) && !(now & Qt::WindowMinimized)) {
            if (fw::View* v = fw::App::Get().FindView(id)) v->Invalidate(false);
        }
    });

    // The new window opens in normal state filling the client area; no window may be
    // dragged smaller than a fifth of the area as it is now.
    // Before the main window is first shown the viewport is not laid out yet.
    const QRect client(QPoint(0, 0), mdi_->isVisible() ? mdi_->viewport()->size() : mdi_->maximumViewportSize());
    // Right and bottom are built from the width and height, because QRect::right() and bottom()
    // lie one pixel short of the edge.
    const gfx::Rect normal = app::CKivChild::OnCreate(
        gfx::Rect{client.left(), client.top(), client.left() + client.width(), client.top() + client.height()});
    const gfx::Size minimum = app::CKivChild::GetMinTrackSize();
    // The minimum is renewed for the windows already open as well, so that one limit holds for
    // them together.
    for (auto& [other, child] : children_) child.sub->setMinimumSize(minimum.cx, minimum.cy);
    sub->setGeometry(normal.left, normal.top, normal.Width(), normal.Height());
    sub->showNormal();
    // The layout is run at once, so that the view has its real size when ApplySize is called at
    // the end.
    if (sub->layout() != nullptr) sub->layout()->activate();
    mdi_->setActiveSubWindow(sub);
    view->ApplySize();
}

// Takes the demonstration window away and hands activity to the next one. An id that is not in the
// table is ignored, so a second call does no harm.
void MainWindow::RemoveFrame(fw::Frame& frame) {
    auto it = children_.find(frame.Id());
    if (it == children_.end()) return;
    Child child = it->second;
    // Out of the table before it is destroyed, so a lookup made during the deletion cannot return
    // the dying window.
    children_.erase(it);
    // A view destroyed in the middle of a drag must give the mouse back first.
    if (QWidget::mouseGrabber() == child.view) child.view->releaseMouse();
    // Deleting the window can make Qt activate another one at once; the flag makes
    // SubWindowActivated ignore that until the tables are in order.
    removing_ = true;
    delete child.sub;
    removing_ = false;
    if (lastActive_ == frame.Id()) lastActive_ = 0;
    // The window that comes to the top is the active one, for the framework too.
    if (QMdiSubWindow* now = mdi_->activeSubWindow()) SubWindowActivated(now);
    else if (!children_.empty()) mdi_->setActiveSubWindow(children_.rbegin()->second.sub);
    UpdateMenuForActiveFrame();
    if (children_.empty()) mdi_->setFocus();
}

void MainWindow::RetitleFrame(fw::Frame& frame) {
    if (QMdiSubWindow* sub = SubWindowOf(frame.Id())) sub->setWindowTitle(QString::fromStdString(frame.Title()));
}

std::vector<ViewWidget*> MainWindow::Views() const {
    std::vector<ViewWidget*> out;
    for (const auto& [id, child] : children_) out.push_back(child.view);
    return out;
}

ViewWidget* MainWindow::ViewOf(fw::WindowId id) const {
    auto it = children_.find(id);
    return it == children_.end() ? nullptr : it->second.view;
}

QMdiSubWindow* MainWindow::SubWindowOf(fw::WindowId id) const {
    auto it = children_.find(id);
    return it == children_.end() ? nullptr : it->second.sub;
}

fw::WindowId MainWindow::ActiveId() const {
    if (!fw::App::Exists()) return fw::kMainWindow;
    fw::Frame* f = fw::App::Get().ActiveFrame();
    // The main window's id means that no demonstration is active; commands and keys are then
    // addressed to the main window.
    return f != nullptr ? f->Id() : fw::kMainWindow;
}

// Carries an activation by Qt over to the framework. Null, a removal in progress and views not in
// the table are passed over.
void MainWindow::SubWindowActivated(QMdiSubWindow* sub) {
    if (sub == nullptr || removing_ || !fw::App::Exists()) return;
    auto* view = qobject_cast<ViewWidget*>(sub->widget());
    if (view == nullptr || children_.count(view->Id()) == 0) return;
    fw::App& app = fw::App::Get();
    // Qt may report the same window again, for instance when the program regains the focus; the
    // framework is told just when the window has changed.
    if (view->Id() != lastActive_) {
        lastActive_ = view->Id();
        app.SetActiveFrame(view->Id());
        // Coming back to a window repaints it.
        if (fw::View* v = app.FindView(view->Id())) v->Invalidate(false);
    }
    // While a modal dialog is up the focus stays with it.
    if (!view->hasFocus() && QApplication::activeModalWidget() == nullptr) view->setFocus();
    UpdateMenuForActiveFrame();
}

// --- Menus, toolbar, status bar ------------------------------------------------------------

void MainWindow::UpdateMenuForActiveFrame() {
    int resource = resources::IDR_MAINFRAME;
    if (fw::App::Exists()) {
        // The framework may name a frame that has no window here, as during adding or removing;
        // the main menu is used then.
        if (fw::Frame* f = fw::App::Get().ActiveFrame(); f != nullptr && children_.count(f->Id())) {
            resource = f->GetTemplate().ResourceId();
        }
    }
    // Rebuilding throws the present popups away, so it is done only when the menu is a different
    // one.
    if (resource != menuResource_) BuildMenus(resource);
}

void MainWindow::BuildMenus(int resourceId) {
    // Recorded first, because UpdateMenuForActiveFrame compares against it to decide whether to
    // build again.
    menuResource_ = resourceId;
    // The old popups go once Qt is done with them.
    for (QAction* a : menuBar()->actions()) {
        if (a->menu() != nullptr) a->menu()->deleteLater();
    }
    menuBar()->clear();
    for (const app::MenuItem& popup : app::LoadMenu(resourceId)) {
        QMenu* menu = menuBar()->addMenu(QString::fromStdString(popup.text));
        for (const app::MenuItem& item : popup.items) {
            if (item.IsSeparator()) {
                menu->addSeparator();
                continue;
            }
            QAction* a = MenuAction(QString::fromStdString(item.text), menu);
            a->setProperty(kCommandProperty, item.command);
            a->setStatusTip(Text(resources::LoadString(item.command)));
            // These two commands show a tick from the start; other items become checkable when
            // UpdateMenuStates first finds them checked.
            if (item.command == fw::ID_VIEW_TOOLBAR || item.command == fw::ID_VIEW_STATUS_BAR) a->setCheckable(true);
            const int command = item.command;
            connect(a, &QAction::triggered, this, [this, command] { Command(command); });
        }
        // Connected before the state update, so the window list is already in place when the
        // states are set.
        if (popup.windowList) connect(menu, &QMenu::aboutToShow, this, [this, menu] { FillWindowList(menu); });
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateMenuStates(menu); });
        // The count is 1 just after the first popup was added, so the item goes into the first
        // menu of a demonstration and into no other.
        if (resourceId != resources::IDR_MAINFRAME && menuBar()->actions().size() == 1) AddClassSessionItem(menu);
    }
}

void MainWindow::AddClassSessionItem(QMenu* demo) {
    // On the desktop only: after Run Again, before the copy and print commands.
    QAction* before = nullptr;
    for (QAction* a : demo->actions()) {
        // Run Again is noted first, and the action after it then takes its place as the point to
        // insert before. Without a Run Again the pointer stays null, and insertAction puts the
        // item at the end.
        if (CommandOf(a) == resources::ID_RUN_AGAIN) before = a;
        else if (before != nullptr) {
            before = a;
            break;
        }
    }
    // MenuAction puts new items at the end, so this one is taken out and inserted again where it
    // belongs.
    QAction* item = MenuAction(Text(_("Class Sess&ion...")), demo);
    demo->removeAction(item);
    demo->insertAction(before, item);
    item->setStatusTip(Text(_("Collect the class's predictions from their phones before this run")));
    // Asked each time the menu opens, because the answer depends on the window active then. The
    // item carries no command number, so UpdateMenuStates leaves it alone.
    connect(demo, &QMenu::aboutToShow, item,
            [this, item] { item->setEnabled(ClassSessionWindow::Supported(ActiveId())); });
    connect(item, &QAction::triggered, this, [this] { OpenClassSession(); });
}

void MainWindow::OpenClassSession() {
    // One session at a time: while one is open, the command brings it to the front.
    if (classSession_) {
        classSession_->raise();
        classSession_->activateWindow();
        return;
    }
    const fw::WindowId id = ActiveId();
    double lo = 0, hi = 0;
    // Fails when the active window has no prediction to wait for, and the user is told how to get
    // one. On success `lo` and `hi` are passed on to the session window.
    if (!ClassSessionWindow::AxisOf(id, &lo, &hi)) {
        QMessageBox::information(
            this, Text(_("Class Session")),
            Text(_("The class predicts while a run waits for its prediction. Turn on View > Teaching Aids, "
                   "start a run (Run Again, or a new window), then choose Class Session.")));
        return;
    }
    const fw::Frame* frame = fw::App::Get().FindFrame(id);
    const app::CatalogueEntry* entry = frame ? app::FindByResource(frame->GetTemplate().ResourceId()) : nullptr;
    // A window that the catalogue does not know has no name to give the session.
    if (entry == nullptr) return;
    classSession_ = new ClassSessionWindow(id, entry->renderName, fw::Tr(entry->Title().c_str()), lo, hi, this);
    classSession_->show();
}

void MainWindow::FillWindowList(QMenu* menu) {
    for (QAction* a : menu->actions()) {
        // The entries of the last opening are removed by their mark, so windows closed since do
        // not linger and the fixed items stay.
        if (a->property(kWindowListProperty).isValid()) {
            menu->removeAction(a);
            a->deleteLater();
        }
    }
    if (!fw::App::Exists()) return;
    const fw::WindowId active = ActiveId();
    int n = 0;
    for (const auto& f : fw::App::Get().Frames()) {
        if (children_.count(f->Id()) == 0) continue;
        // The separator is added with the first window, so an empty list leaves no line behind. It
        // carries the mark too, and goes with the rest next time.
        if (n == 0) menu->addSeparator()->setProperty(kWindowListProperty, true);
        ++n;
        // The first nine get their number as a mnemonic. An ampersand in a title is doubled, since
        // a single one would make the next letter a mnemonic.
        QString text = (n <= 9 ? QStringLiteral("&%1 ").arg(n) : QStringLiteral("%1 ").arg(n)) +
                       QString::fromStdString(f->Title()).replace('&', QStringLiteral("&&"));
        QAction* a = menu->addAction(text);
        a->setProperty(kWindowListProperty, true);
        a->setCheckable(true);
        a->setChecked(f->Id() == active);
        // The id is kept, not the frame: the window may be gone when the item is chosen, and
        // ActivateFrame ignores unknown ids.
        const fw::WindowId id = f->Id();
        connect(a, &QAction::triggered, this, [this, id] {
            // In help mode, choosing a window just ends the mode.
            if (!helpMode_) ActivateFrame(id);
            else LeaveContextHelpMode();
        });
    }
}

void MainWindow::UpdateMenuStates(QMenu* menu) {
    if (!fw::App::Exists()) return;
    fw::App& app = fw::App::Get();
    for (QAction* a : menu->actions()) {
        const int cmd = CommandOf(a);
        if (cmd == 0) continue;
        // The framework is asked as the menu opens, for the window active at that moment.
        const fw::CmdUI ui = app.UpdateCommand(cmd, ActiveId());
        a->setEnabled(ui.enabled);
        // Once found checked, an item stays checkable, so that a later unchecked state removes its
        // tick.
        if (ui.checked) a->setCheckable(true);
        if (a->isCheckable()) a->setChecked(ui.checked);
    }
}

void MainWindow::UpdateCommandStates() {
    if (!fw::App::Exists()) return;
    for (auto& [action, cmd] : toolActions_) action->setEnabled(fw::App::Get().UpdateCommand(cmd, ActiveId()).enabled);
}

void MainWindow::UpdateShellState() {
    UpdateCommandStates();
    UpdateKeyHint();
}

void MainWindow::UpdateKeyHint() {
    if (idle_ == nullptr) return;
    // An empty hint, as with no view or with a dialog up, brings back the idle message.
    std::string hint;
    // While a dialog or a message box is up, its keys are the ones that count.
    if (fw::App::Exists() && QApplication::activeModalWidget() == nullptr) {
        if (fw::View* v = fw::App::Get().FindView(ActiveId())) hint = fw::Tr(v->KeyHint());
    }
    const QString text = hint.empty() ? Text(resources::LoadString(resources::AFX_IDS_IDLEMESSAGE)) : Text(hint);
    // Set only when it differs, to spare the label a needless repaint on repeated calls.
    if (idle_->text() != text) idle_->setText(text);
}

void MainWindow::UpdateIndicators() {
    const LockKeys::State s = locks_.Current();
    // The first call must draw even when all three keys are off, because that equals the initial
    // value of shownLocks_; locksShown_ takes care of it.
    if (locksShown_ && s == shownLocks_) return;
    locksShown_ = true;
    shownLocks_ = s;
    auto show = [](QLabel* pane, bool on) {
        if (pane != nullptr) pane->setText(on ? pane->property("kivoIndicator").toString() : QString());
    };
    show(caps_, s.caps);
    show(num_, s.num);
    show(scroll_, s.scroll);
}

// Menus and toolbar buttons come together here. In help mode the command is explained instead of
// run; otherwise it is posted for the framework's loop to take up, not carried out inside Qt's
// signal.
void MainWindow::Command(int id) {
    if (helpMode_) {
        LeaveContextHelpMode();
        fw::App::Get().WinHelp(resources::HelpContextOfCommand(id));
        return;
    }
    if (fw::App::Exists()) fw::App::Get().PostCommand(id, ActiveId());
}

// --- Events ------------------------------------------------------------------------------

void MainWindow::PostMainKey(QKeyEvent* event, bool down) {
    // A release passes 0, which is no lock key, so one press and release changes the state once.
    locks_.KeyPressed(down ? event->key() : 0);
    // Qt sends a release with each automatic repeat of a held key; passing those on would make the
    // key seem to be let go again and again.
    if (!down && event->isAutoRepeat()) return;
    fw::Msg m;
    if (!fw::App::Exists() || !ToKeyMessage(*event, down, &m)) return;
    // With a demonstration window open, the keyboard belongs to it.
    m.window = ActiveId();
    if (ViewWidget* v = ViewOf(m.window)) {
        // The focus moves along with the key, so that the keys after it reach the view directly.
        v->setFocus();
        v->PostKey(m);
    } else {
        fw::App::Get().Post(m);
    }
    // Runs after the key was counted above, so the panes follow at once where the state is tracked
    // from presses.
    UpdateIndicators();
}

void MainWindow::keyPressEvent(QKeyEvent* event) { PostMainKey(event, true); }

void MainWindow::keyReleaseEvent(QKeyEvent* event) { PostMainKey(event, false); }

void MainWindow::closeEvent(QCloseEvent* event) {
    // The framework decides: a run in progress ends first, then the program quits.
    event->ignore();
    if (fw::App::Exists()) {
        fw::Msg m;
        m.type = fw::MsgType::Close;
        m.window = fw::kMainWindow;
        fw::App::Get().Post(m);
    }
}

void MainWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        auto* e = static_cast<QWindowStateChangeEvent*>(event);
        // When the main window comes back from being minimized, each view is told to repaint.
        if ((e->oldState() & Qt::WindowMinimized) && !isMinimized() && fw::App::Exists()) {
            for (const auto& f : fw::App::Get().Frames()) f->GetView().Invalidate(false);
        }
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls()) {
            // One local file among the items is enough to accept the drag; dropEvent then picks
            // out the local ones.
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
    }
    if (paths.empty()) return;
    event->acceptProposedAction();
    activateWindow();
    if (onFilesDropped) onFilesDropped(paths);
}

// Serves three uses: the whole application in help mode, the empty area, and the demonstration
// windows' frames. Help mode is tested first, so that its clicks and its Esc do not reach a
// demonstration.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (helpMode_) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            if (ContextHelpClick(watched, static_cast<QMouseEvent*>(event))) return true;
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            LeaveContextHelpMode();
            return true;
        }
    }
    if (watched == mdi_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // The event is used up here, so the area does not handle the same key a second time.
        PostMainKey(static_cast<QKeyEvent*>(event), event->type() == QEvent::KeyPress);
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        // A key that reaches a demonstration window's frame belongs to its view.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            if (auto* view = qobject_cast<ViewWidget*>(sub->widget())) {
                view->setFocus();
                // Sent to the view directly, since moving the focus affects later keys and not the
                // one already on its way to the frame.
                QCoreApplication::sendEvent(view, event);
                return true;
            }
        }
    }
    if (event->type() == QEvent::Close) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched)) {
            // Closing a demonstration window asks the framework, which lets a run unwind
            // before the window goes.
            auto* view = qobject_cast<ViewWidget*>(sub->widget());
            if (view != nullptr && fw::App::Exists()) {
                // The window stays open for now; the framework answers the posted message and has
                // the window removed when it is ready.
                event->ignore();
                fw::Msg m;
                m.type = fw::MsgType::Close;
                m.window = view->Id();
                fw::App::Get().Post(m);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

}  // namespace qtui
