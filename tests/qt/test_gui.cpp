// The desktop program in real windows on the offscreen platform: start-up, the "New" list,
// menus, accelerators, files, dialogs, help and runs.
#include <QAccessible>
#include <QAction>
#include <QButtonGroup>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QWebSocket>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <QWindow>
#include <clocale>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "backends/qt/class_session_window.h"
#include "backends/qt/qt_translations.h"
#include "fw/i18n.h"
#include "app/catalogue.h"
#include "app/kiv_child.h"
#include "app/kivo_app.h"
#include "app/profile.h"
#include "app/about_box.h"
#include "backends/qt/dialog_window.h"
#include "backends/qt/help_viewer.h"
#include "backends/qt/main_window.h"
#include "backends/qt/qt_images.h"
#include "backends/qt/qt_platform.h"
#include "backends/qt/single_instance.h"
#include "backends/qt/view_widget.h"
#include "core/start_demo.h"
#include "core/frame_resources.h"
#include "core/aids.h"
#include "core/palette.h"
#include "core/random.h"
#include "demos/sampling/sampling.h"
#include "demos/anova/drill.h"
#include "demos/spinners/quin.h"
#include "demos/spinners/skin.h"
#include "demos/testing/alph.h"
#include "fw/run.h"
#include "resources/dialogs.h"
#include "resources/ids.h"

namespace {

// Answers the modal windows (dialogs, message boxes, file dialogs) as they open, in order,
// while the tests pump. A modal window nobody expected is recorded and cancelled so that a
// test fails instead of hanging.
class ModalDriver {
public:
    using Handler = std::function<void(QWidget*)>;

    // The timer fires every millisecond, but only while somebody processes Qt's events, which here
    // means while a test pumps. Its lambda holds `this`, so a driver must stay where it was built.
    // The tests declare it after their Session, so it is destroyed first and no longer ticks while
    // the program is taken down.
    ModalDriver() {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }
    // Handlers are matched to windows purely by order, first in, first out, so a test queues them
    // in the order in which the windows will open. A handler may itself call this for a window it
    // is about to cause, because its own entry has left the queue before it runs.
    void Then(Handler h) { handlers_.push_back(std::move(h)); }
    // True as soon as the last handler has been taken from the queue, which is one timer event
    // before that handler runs. A test that needs the window answered, and not just noticed, has
    // to wait for something more, such as the modal widget being gone.
    bool AllUsed() const { return handlers_.empty(); }
    // Title and text of every modal window seen, in order.
    QStringList seen;
    // The windows that opened while the queue was empty; they are in `seen` as well. A test that
    // expects no further dialog checks that this list is empty at its end, since the driver itself
    // does not fail the test.
    QStringList unexpected;

private:
    // Looks at the topmost modal window once per tick and deals with each window object one time.
    // The first sight of it decides its fate: with a handler waiting it is passed on, without one
    // it is recorded and rejected.
    void Tick() {
        QWidget* m = QApplication::activeModalWidget();
        if (m == nullptr || !m->isVisible() || m->property("kivoTestSeen").toBool()) return;
        // The mark sits on the widget itself, so it survives another window opening on top. When a
        // file dialog comes back into view after its "replace?" box is closed, it is still marked
        // and takes no second handler from the queue.
        m->setProperty("kivoTestSeen", true);
        QString text = m->windowTitle();
        if (auto* box = qobject_cast<QMessageBox*>(m)) text += " | " + box->text();
        seen << text;
        if (handlers_.empty()) {
            unexpected << text;
            // Queued, so the window is rejected from the event loop after this tick has returned,
            // and not from inside the timer's slot. The call goes by name because `m` is known
            // here only as a QWidget; dialogs, message boxes and file dialogs have this slot from
            // QDialog.
            QMetaObject::invokeMethod(m, "reject", Qt::QueuedConnection);
            return;
        }
        // From a timer of its own, once the window has finished opening.
        auto h = std::make_shared<Handler>(std::move(handlers_.front()));
        // Taken off before the handler runs, for two reasons: the next tick must find the
        // following handler at the front, and the handler may add new ones at the back while it is
        // running.
        handlers_.pop_front();
        QPointer<QWidget> target(m);
        // The window is the timer's context object, so Qt drops the call if the window is
        // destroyed before it comes due. The handler was moved into shared storage because the
        // queue no longer owns it by then.
        QTimer::singleShot(0, m, [h, target] {
            if (target) (*h)(target);
        });
    }
    QTimer timer_;
    std::deque<Handler> handlers_;
};

// Finds a button by the text a user reads: the ampersands that mark mnemonics are removed first,
// so a button labelled "&Cancel" is found as "Cancel". The first match in child order wins, and
// null is returned if there is none. The text has to be in the language the window is shown in.
QPushButton* Button(QWidget* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        QString t = b->text();
        t.remove('&');
        if (t == text) return b;
    }
    return nullptr;
}

// The check returns from this helper alone: the test is marked as failed, but the caller goes on
// with its next statement. click() runs the button's slots before it returns, so the dialog may
// already be closed, or another box open, when this is over.
void Press(QWidget* dialog, const QString& text) {
    QPushButton* b = Button(dialog, text);
    QVERIFY2(b != nullptr, qPrintable("no button " + text + " in " + dialog->windowTitle()));
    b->click();
}

// A message box: its answer.
ModalDriver::Handler Answer(QMessageBox::StandardButton button, QString* text = nullptr) {
    // The handler runs later, during pumping, so whatever `text` points to must still exist then.
    // The text is read before the click, because the click closes the box. The box has to offer
    // the button asked for.
    return [button, text](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        QVERIFY(box != nullptr);
        if (text) *text = box->text();
        box->button(button)->click();
    };
}

// The "New" list: choose a line by its text, or cancel with an empty name.
ModalDriver::Handler ChooseNew(const QString& name, QStringList* lines = nullptr) {
    // `name` is compared with the whole line, so "Binomial Demonstration" does not pick up
    // "Binomial Spinner Demonstration". The lines are appended to `lines` before the choice is
    // made, and an earlier content is kept. With an empty name the list is still read, then
    // cancelled.
    return [name, lines](QWidget* w) {
        QCOMPARE(w->windowTitle(), QString("New"));
        auto* list = w->findChild<QListWidget*>();
        QVERIFY(list != nullptr);
        if (lines) {
            for (int i = 0; i < list->count(); ++i) *lines << list->item(i)->text();
        }
        if (name.isEmpty()) {
            Press(w, "Cancel");
            return;
        }
        auto found = list->findItems(name, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        list->setCurrentItem(found.front());
        Press(w, "OK");
    };
}

// A window the test itself answers: the driver only takes note of it.
ModalDriver::Handler LeaveOpen() {
    // Doing nothing is still an answer to the driver: a handler is used up and the window is
    // marked as seen, so it stays open. Without this entry in the queue the driver would reject
    // the window as unexpected before the test could look at it.
    return [](QWidget*) {};
}

// For dialogs where one button is the whole answer; the fields keep what they proposed. The
// button's text is copied into the handler, so a temporary string may be passed.
ModalDriver::Handler PressIn(const QString& button) {
    return [button](QWidget* w) { Press(w, button); };
}

// A file dialog: check its title and filters, then choose `path`.
ModalDriver::Handler ChooseFile(const QString& path, QString* title = nullptr, QStringList* filters = nullptr,
                                QString* proposed = nullptr) {
    // Captures by value, which for the three out-parameters copies the pointers and not the
    // strings: the test's variables must live until the dialog has been handled. Title, filters
    // and proposed name are read first, since typing the path would overwrite the proposal.
    return [=](QWidget* w) {
        auto* fd = qobject_cast<QFileDialog*>(w);
        QVERIFY(fd != nullptr);
        if (title) *title = fd->windowTitle();
        if (filters) *filters = fd->nameFilters();
        if (proposed) {
            auto* edit = fd->findChild<QLineEdit*>("fileNameEdit");
            *proposed = edit ? edit->text() : QString();
        }
        // Typed as a user would: the dialog's folder list loads in the background.
        auto* edit = fd->findChild<QLineEdit*>("fileNameEdit");
        // The name field is found by the object name it has in Qt's own file dialog. A platform's
        // native dialog would have no such child, and the test would stop here instead of pressing
        // on with an empty path.
        QVERIFY(edit != nullptr);
        edit->setText(path);
        // QFileDialog's accept() is protected, so it is reached through the meta-object. The
        // direct call runs it inside this handler: if the chosen file exists when saving, the
        // "already exists" question is opened from here, and the driver sees it as the next modal
        // window.
        QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
    };
}

// The program as main() puts it together, without its top-level loop: the tests pump.
struct Session {
    // The order of these four members matters. Each one is built from those above it, and they are
    // destroyed from the bottom up, so the program object goes first and the platform, which the
    // others refer to, goes last. A QApplication has to exist before any Session is made.
    qtui::QtPlatform platform;
    fw::App app{platform};
    qtui::MainWindow window{platform, gfx::Size{1024, 700}};
    app::CKivoApp kivo{app, window};

    Session() {
        // Connects files dropped on the window with the program object. The lambda refers to this
        // Session, so a Session must not be moved or copied once it is built.
        window.onFilesDropped = [this](const std::vector<std::string>& paths) { kivo.DropFiles(paths); };
    }
    // Runs while the four members are still alive, so windows and runs can be taken down in an
    // orderly way even when a check has ended the test early. Tests about quitting call
    // ExitInstance themselves beforehand, so it has to bear a second call.
    ~Session() { kivo.ExitInstance(); }

    // The program's own loop (its turns, then its wait, which shows what was drawn and takes
    // Qt's events), with each wait cut to 2 ms, until `done` holds or the program quits.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 400) {
        for (int round = 0; round < rounds; ++round) {
            if (done()) return true;
            app.PumpPending();
            if (app.IsQuitting()) return done();
            app.WaitMessage(platform.TickCount() + 2);
        }
        return done();
    }
    void PumpRounds(int rounds) {
        PumpUntil([] { return false; }, rounds);
    }
    // Until, for a few rounds, no message is pending, no dialog or box is open and nothing
    // has changed: a dialog answered in one round lets its run go on only in the next.
    void PumpIdle() {
        int quiet = 0;
        std::vector<uint64_t> last;
        PumpUntil([&] {
            fw::Msg m;
            const bool busy = app.PeekMessage(m, false) || QApplication::activeModalWidget() != nullptr;
            std::vector<uint64_t> now = {app.DialogStack().size(), app.Frames().size()};
            for (const auto& f : app.Frames()) now.push_back(f->GetView().ChangeCount());
            quiet = busy || now != last ? 0 : quiet + 1;
            last = std::move(now);
            return quiet >= 3;
        });
    }

    fw::Frame* Active() const { return app.ActiveFrame(); }
    // Null when no document window is active, so a key can be sent here only while one is open.
    // Tests fetch it afresh for each key, because opening, closing or activating a window changes
    // the answer.
    qtui::ViewWidget* ActiveView() const { return Active() ? window.ViewOf(Active()->Id()) : nullptr; }
};

// The part of a window's client area its page is shown in, in device pixels.
gfx::Size Shown(const qtui::ViewWidget* v) {
    // The page rectangle leaves out the bands beside a page of another shape. Its size is what the
    // framework's view must report as ClientSize, and tests compare the two after resizing.
    const gfx::Rect r = v->PageRect();
    return gfx::Size{r.Width(), r.Height()};
}

// A parameter dialog: OK with what it proposes.
ModalDriver::Handler AcceptParameters() { return PressIn("OK"); }


// A view that counts its paints and notes the key messages that reach it.
class ProbeView : public fw::View {
public:
    struct Key {
        bool down;
        fw::Key key;
        unsigned mods;
    };
    int paints = 0;
    int keyUps = 0;
    std::vector<Key> keys;
    void OnDraw(gfx::Surface&) override { ++paints; }
    void OnKeyDown(fw::Key key, unsigned mods) override { keys.push_back({true, key, mods}); }
    void OnKeyUp(fw::Key key, unsigned mods) override {
        ++keyUps;
        keys.push_back({false, key, mods});
    }
};

// Calls `f` as the run holding it unwinds.
struct OnUnwind {
    // May be empty, as it is for runs whose end a test does not watch.
    std::function<void()> f;
    // The struct is used as a local variable of a coroutine, so this runs when the coroutine's
    // frame is destroyed, whether the run came to its end or was dropped while suspended in a
    // wait. That makes it a sure sign that a run has been unwound.
    ~OnUnwind() {
        if (f) f();
    }
};

// A run that counts 10 ms waits until it is destroyed.
fw::Task<> Tick(int* ticks, std::function<void()> started, std::function<void()> unwinding) {
    // The guard stands first, before the endless loop, so it is already in place at the first
    // suspension. The loop has no exit of its own: the run ends when its frame is destroyed at the
    // co_await, and that destruction calls `unwinding`.
    OnUnwind guard{std::move(unwinding)};
    // Called before the first wait, so a test can set a timer that falls into the middle of the
    // run. An empty function is allowed here.
    if (started) started();
    for (;;) {
        co_await fw::Wait(10);
        // Reached after a wait has completed, so the count stands still while the run is held up.
        // The tests use that as proof that the framework's loop is alive: they note the count, do
        // something, and wait for it to rise. `ticks` must outlive the run's last step.
        ++*ticks;
    }
}

// A run that paints its window red, shows it with a delay, then calls `then`.
fw::Task<> RedThenDelay(ProbeView* view, qtui::ViewWidget* widget, int* shownBefore, int* shownAfter,
                        std::function<void()> then) {
    *shownBefore = widget->ScreenPaints();
    // Changes the view's bitmap directly and invalidates nothing. What brings the red to the
    // screen is the delay that follows, and the two paint counts, taken before the fill and after
    // the delay, are there to show it.
    view->Bitmap().Fill(gfx::RGB(200, 0, 0));
    co_await fw::Delay(50);
    *shownAfter = widget->ScreenPaints();
    // Runs as the last step of the coroutine, which is still alive at this moment. The test
    // therefore does not close the window here directly but posts that through a timer.
    if (then) then();
}

// A run that opens the About box and keeps its answer.
fw::Task<> AskAbout(int* answer, std::function<void()> unwinding) {
    // Guard and dialog model are both locals, so they live in the coroutine's frame while the run
    // waits. If the run is dropped during the wait, the model goes with the frame and the
    // assignment to *answer is never reached: the test's initial 0 stays.
    OnUnwind guard{std::move(unwinding)};
    app::CAboutBox about;
    *answer = co_await fw::ShowDialog(about);
}

// Adds nothing to the base class; a document template wants a factory for the document beside the
// one for the view.
class ProbeDoc : public fw::Document {};

// A probe on the program's own page, as the demonstrations have it.
class PageProbeView : public ProbeView {
public:
    void OnInitialUpdate() override { SetScaleToFitSize(core::Resources().Page()); }
};

// A window of its own that logs the keys reaching it.
class KeyProbe : public fw::View {
public:
    std::vector<std::string> log;
    void OnDraw(gfx::Surface&) override {}
    void OnKeyDown(fw::Key key, unsigned) override { log.push_back(key == fw::Key::Digit1 ? "down 1" : "down other"); }
    void OnKeyUp(fw::Key key, unsigned) override { log.push_back(key == fw::Key::Digit1 ? "up 1" : "up other"); }
};
class ProbeDocument : public fw::Document {};

// The file a write is tried on: a named pipe, or `old` in a plain or read-only file.
bool MakeTarget(const char* path, const QString& kind, const std::string& old) {
    if (kind == "fifo") return ::mkfifo(path, 0600) == 0;
    std::ofstream(path) << old;
    return kind != "read-only" || ::chmod(path, 0444) == 0;
}

std::string Slurp(const QString& path) {
    // Binary, so bytes are compared as they are. A file that cannot be opened gives an empty
    // string, the same as an empty file, which is why a test comparing two files with this first
    // checks that one of them is not empty.
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets LC_ALL to a decimal-comma locale, as QApplication does from a German desktop's
// environment: the installed de_DE.UTF-8, or else one compiled into `dir` for LOCPATH.
bool UseDecimalCommaLocale(const QString& dir) {
    // The locale is a setting of the whole process, and this function leaves it changed whether it
    // succeeds or not. The caller saves the locale and LOCPATH beforehand and puts both back.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        // localedef exits 1 for mere warnings; whether setlocale takes it is what counts.
        QProcess::execute("localedef", {"-i", "de_DE", "-f", "UTF-8", dir + "/de_DE.UTF-8"});
        // The C library looks in this folder for compiled locales on the next setlocale call, so
        // it has to be set between compiling the locale and asking for it again.
        qputenv("LOCPATH", dir.toUtf8());
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) return false;
    }
    // Setting the locale is not taken as proof. The number 1.5 is printed and must come out as
    // "1,5"; with a decimal point it would be "1.5" and the result false. Three characters and the
    // terminator fit easily into the eight bytes.
    char probe[8];
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    return std::string(probe) == "1,5";
}

}  // namespace

class GuiTest : public QObject {
    Q_OBJECT

    QTemporaryDir config_;
    // One folder for the whole test object, removed at its end. Files from earlier tests are still
    // there, so a test that needs a name to be free must choose one no other test uses.
    QTemporaryDir files_;

    // Opening for writing truncates, so calling this again with the same name gives a fresh file.
    // Without content an empty file is made, which is enough for opening a document, as the
    // program reads nothing from it.
    QString File(const QString& name, const QByteArray& content = {}) {
        QString p = files_.filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return p;
    }

    // Start-up answering the question "Yes" and the "New" list with `choice` (cancel
    // when empty).
    void StartWithNew(Session& s, ModalDriver& d, const QString& choice) {
        // The parameter dialog is expected for the chosen demonstration, and its handler is queued
        // here too. Correlation and Anova2 open no such dialog at the start, so tests using them
        // queue their own handlers; with this helper the extra one would stay in the queue and
        // meet the wrong window later.
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew(choice));
        QVERIFY(s.kivo.InitInstance());
        if (!choice.isEmpty()) {
            d.Then(AcceptParameters());
            s.PumpIdle();
        }
    }

    void StartWithNoWindow(Session& s, ModalDriver& d) {
        // Two windows are answered here, the question and the cancelled list. Tests that later
        // compare the length of `seen` count from these two.
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew(QString()));
        QVERIFY(s.kivo.InitInstance());
        s.PumpIdle();
    }

private slots:
    void initTestCase() {
        // Qt Test runs this slot before the first test. Pointing XDG_CONFIG_HOME at a temporary
        // folder, before any Session exists, keeps the user's own profile and settings out of the
        // tests and out of harm's way.
        QVERIFY(config_.isValid() && files_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }

    // --- Start-up ---------------------------------------------------------------------

    void startUpQuestion_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No opens the introduction") << false;
        QTest::newRow("Yes shows the New list, cancelled") << true;
    }
    void startUpQuestion() {
        QFETCH(bool, yes);
        Session s;
        ModalDriver d;
        QString question, caption;
        bool mainVisibleDuringQuestion = true;
        d.Then([&](QWidget* w) {
            mainVisibleDuringQuestion = s.window.isVisible();
            caption = w->windowTitle();
            Answer(yes ? QMessageBox::Yes : QMessageBox::No, &question)(w);
        });
        QStringList lines;
        bool mainVisibleDuringNew = false;
        if (yes) {
            d.Then([&](QWidget* w) {
                mainVisibleDuringNew = s.window.isVisible();
                ChooseNew(QString(), &lines)(w);
            });
        }
        QVERIFY(s.kivo.InitInstance());
        s.PumpIdle();

        QCOMPARE(question, QString("Have you read the Introduction in the Index of the Help menu?"));
        QCOMPARE(caption, QString("Kivo"));
        QVERIFY(!mainVisibleDuringQuestion);
        QVERIFY(s.window.isVisible());
        QCOMPARE(s.window.windowTitle(), QString("Kivo"));
        QVERIFY(s.app.Frames().empty());
        QVERIFY(s.window.MdiArea()->subWindowList().isEmpty());
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
        if (yes) {
            QVERIFY(s.platform.Help() == nullptr || !s.platform.Help()->isVisible());
            QVERIFY(!lines.isEmpty());
            // The New list stands over the main window it opens a demonstration in.
            QVERIFY(mainVisibleDuringNew);
        } else {
            // Beside the main window, its top level with the main window's.
            const QRect help = s.platform.Help()->frameGeometry(), main = s.window.frameGeometry();
            QVERIFY2(help.right() > main.right() || help.left() > main.left() + main.width() / 3,
                     qPrintable(QString("help at %1, main at %2").arg(help.left()).arg(main.left())));
            QCOMPARE(help.top(), main.top());
            QVERIFY(s.platform.Help() != nullptr && s.platform.Help()->isVisible());
            QCOMPARE(s.platform.Help()->CurrentContext(), 0x20087u);
            // In front of the main window, which appeared after it; Esc closes it.
            QVERIFY(s.platform.Help()->windowHandle() != nullptr);
            QCOMPARE(s.platform.Help()->windowHandle()->transientParent(), s.window.windowHandle());
            QTest::keyClick(s.platform.Help()->focusWidget() ? s.platform.Help()->focusWidget() : s.platform.Help(),
                            Qt::Key_Escape);
            QVERIFY(!s.platform.Help()->isVisible());
        }
    }

    void newListShowsEveryDemonstrationInCatalogueOrder() {
        // The "New" list names of the catalogue, in its order; Central Spinner last.
        const QStringList order = {"Binomial Demonstration",
                                   "Binomial Spinner Demonstration",
                                   "Complete Means Demonstration",
                                   "Central Limit Demonstration",
                                   "Zentral Limit Demonstration",
                                   "Student's t Demonstration",
                                   "Sample Variance Demonstration",
                                   "Alpha Demonstration",
                                   "Power Demonstration",
                                   "Correlation Demonstration",
                                   "Regression Demonstration",
                                   "Anova Demonstration",
                                   "Anova2 Demonstration",
                                   "Central Spinner Demonstration",
                                   "Confidence Intervals Demonstration", "Bootstrap Demonstration",
                                   "Randomization Test Demonstration"};
        QStringList built;
        for (const app::CatalogueEntry& e : app::Catalogue()) {
            built << QString::fromStdString(app::MakeTemplate(e)->GetDocString(fw::DocTemplate::FileNewName));
        }
        QCOMPARE(built, order);
        const QStringList& expected = order;
        QVERIFY(expected.contains("Alpha Demonstration") && expected.contains("Power Demonstration"));

        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        // Ctrl+N in the empty main window, then Cancel: the window stays empty.
        QStringList lines;
        d.Then(ChooseNew(QString(), &lines));
        QTest::keyClick(s.window.MdiArea(), Qt::Key_N, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(lines, expected);
        QVERIFY(s.app.Frames().empty());
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    // The "New" list shows all 17 lines without scrolling; the About box names the program,
    // its version and its licence; no label runs under the field beside it.
    void theNewListAndTheAboutBoxShowEverything() {
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        int lines = 0, scroll = -1;
        bool allShown = false;
        d.Then([&](QWidget* w) {
            auto* list = w->findChild<QListWidget*>();
            QVERIFY(list != nullptr);
            lines = list->count();
            scroll = list->verticalScrollBar()->maximum();
            const QRect last = list->visualItemRect(list->item(list->count() - 1));
            allShown = list->viewport()->rect().contains(last);
            for (QWidget* c : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                QVERIFY2(w->rect().contains(c->geometry()), qPrintable(c->metaObject()->className()));
            }
            Press(w, "Cancel");
        });
        s.kivo.OnFileNew();
        s.PumpIdle();
        QCOMPARE(lines, 17);
        QCOMPARE(scroll, 0);
        QVERIFY(allShown);

        QStringList texts;
        d.Then([&](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>()) {
                if (!l->text().isEmpty()) texts << l->text();
            }
            Press(w, "OK");
        });
        s.app.PostCommand(fw::ID_APP_ABOUT);
        s.PumpIdle();
        QVERIFY2(texts.join('|').contains("Kivo"), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains(QString("Version ") + KIVO_VERSION), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains("Copyright (C) 2026-2027 The Kivo developers"), qPrintable(texts.join('|')));
        QVERIFY2(texts.contains("Licence: GNU GPL, version 3 or later"), qPrintable(texts.join('|')));
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    // No label of any dialog runs under a control beside it: a text too long for its
    // place grows away from its neighbours, or wraps.
    void noDialogLabelRunsUnderItsField() {
        Session s;
        for (int id : resources::DialogResourceIds()) {
            // Goes through the dialog templates themselves, so a dialog added to the resources is
            // covered without touching this test. The windows are built but never shown; the
            // positions of their children are enough.
            fw::Dialog dialog(resources::GetDialogTemplate(id));
            qtui::DialogWindow window(dialog, nullptr);
            const QList<QWidget*> children = window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            for (QLabel* l : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (l->text().isEmpty()) continue;
                // The text as drawn: its first line's extent from the label's left.
                const QFontMetrics fm(l->font());
                // A wrapped label can fill its whole width, so that width is used; otherwise the
                // text's own length counts, capped at the label's width. A label 120 pixels wide
                // with 80 pixels of text is tested as 80 wide, and a control that begins at 100 is
                // no failure.
                const int textWidth = l->wordWrap() ? l->width() : fm.horizontalAdvance(l->text());
                const QRect text(l->geometry().topLeft(), QSize(std::min(textWidth, l->width()), fm.height()));
                for (QWidget* other : children) {
                    // Labels are not compared with each other, so what is tested is text against
                    // fields, buttons and other controls.
                    if (other == l || qobject_cast<QLabel*>(other) != nullptr) continue;
                    QVERIFY2(!text.intersects(other->geometry()),
                             qPrintable(QString("%1: \"%2\" under a %3")
                                            .arg(window.windowTitle(), l->text(), other->metaObject()->className())));
                }
            }
        }
    }

    // A screen reader reads every field with its label and every radio button as one, with
    // its group's name; Tab goes through the fields as they stand on screen, left to right
    // and down, a radio group being one stop.
    void dialogsAreReadAndTabbedAsTheyStand() {
        Session s;
        // Whether `a` stands before `b`: left of it on the same rows, or above it in the same
        // columns.
        auto before = [](const QRect& a, const QRect& b) {
            const bool rows = a.top() <= b.bottom() && b.top() <= a.bottom();
            const bool columns = a.left() <= b.right() && b.left() <= a.right();
            return (rows && !columns && a.left() < b.left()) || (columns && !rows && a.top() < b.top());
        };
        for (int id : resources::DialogResourceIds()) {
            fw::Dialog dialog(resources::GetDialogTemplate(id));
            qtui::DialogWindow window(dialog, nullptr);
            window.SyncFromModel();
            const QString title = window.windowTitle();
            QList<QWidget*> stops;
            for (QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
                QVERIFY(a != nullptr);
                if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QListWidget*>(w) != nullptr) {
                    QVERIFY2(!a->text(QAccessible::Name).trimmed().isEmpty(),
                             qPrintable(title + ": a " + w->metaObject()->className() + " without a name"));
                }
                if (qobject_cast<QRadioButton*>(w) != nullptr) {
                    QVERIFY2(a->role() == QAccessible::RadioButton,
                             qPrintable(title + ": " + a->text(QAccessible::Name)));
                    const auto labels = a->relations(QAccessible::Label);
                    QVERIFY2(labels.size() == 1 && !labels.front().first->text(QAccessible::Name).isEmpty(),
                             qPrintable(title + ": " + a->text(QAccessible::Name) + " without its group's name"));
                }
                if (w->isEnabledTo(&window) && (w->focusPolicy() & Qt::TabFocus)) stops.push_back(w);
            }
            if (stops.isEmpty()) continue;
            // Round the chain once: each stop once, and from one of them on in the order they
            // stand (Tab from the last goes back to the first).
            QList<QWidget*> visited{stops.front()};
            for (QWidget* w = stops.front()->nextInFocusChain(); w != stops.front(); w = w->nextInFocusChain()) {
                if (stops.contains(w)) visited.push_back(w);
            }
            QCOMPARE(visited.size(), stops.size());
            auto place = [&](QWidget* w) {
                // A radio button stands where its group stands.
                QRect r = w->geometry();
                if (auto* b = qobject_cast<QRadioButton*>(w); b != nullptr && b->group() != nullptr) {
                    for (QAbstractButton* other : b->group()->buttons()) r |= other->geometry();
                }
                return r;
            };
            bool inOrder = false;
            for (int start = 0; start < int(visited.size()) && !inOrder; ++start) {
                inOrder = true;
                for (int i = 0; i < int(visited.size()) && inOrder; ++i) {
                    for (int j = i + 1; j < int(visited.size()) && inOrder; ++j) {
                        const int a = (start + i) % int(visited.size()), b = (start + j) % int(visited.size());
                        inOrder = !before(place(visited[b]), place(visited[a]));
                    }
                }
            }
            QVERIFY2(inOrder, qPrintable(title + ": Tab leaves the order the fields stand in"));
        }
        // The sampling dialog, as it stands: the two entries, the populations, OK, Cancel;
        // the keyboard starts in the first entry.
        fw::Dialog sampling(resources::GetDialogTemplate(resources::IDD_CENTRAL_LIMIT));
        sampling.OnInitDialog();
        qtui::DialogWindow window(sampling, nullptr);
        window.SyncFromModel();
        QCOMPARE(window.ControlWidget(resources::IDC_SAMPLES)->accessibleName(),
                 QString("Number of Samples (1000-50000)"));
        QCOMPARE(window.ControlWidget(resources::IDC_SAMPLE_SIZE)->accessibleName(), QString("Sample Size (1-100)"));
        QStringList order;
        QWidget* w = window.ControlWidget(resources::IDC_SAMPLES);
        do {
            if (w->focusPolicy() & Qt::TabFocus) {
                order << QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name).remove('&');
            }
            w = w->nextInFocusChain();
        } while (w != window.ControlWidget(resources::IDC_SAMPLES));
        QCOMPARE(order.size(), 7);
        QCOMPARE(order.mid(0, 2), QStringList({"Number of Samples (1000-50000)", "Sample Size (1-100)"}));
        QVERIFY2(QStringList({"Uniform", "V-shaped", "Triangular", "Normal", "Your data…", "Drawn shape"})
                     .contains(order[2]),
                 qPrintable(order[2]));
        QCOMPARE(order.mid(3), QStringList({"Bars (10-50)", "Your data, one number a line:", "OK", "Cancel"}));
        auto* uniform = window.ControlWidget(resources::IDC_SHAPE_UNIFORM);
        QCOMPARE(QAccessible::queryAccessibleInterface(uniform)
                     ->relations(QAccessible::Label)
                     .front()
                     .first->text(QAccessible::Name),
                 QString("Population"));
        window.show();
        window.FocusFirstControl();
        QCOMPARE(window.focusWidget(), window.ControlWidget(resources::IDC_SAMPLES));
    }

    // The help viewer finds its topics by their words, and a found topic opens.
    void helpSearchesItsTopics() {
        qtui::HelpViewer help;
        auto* field = help.findChild<QLineEdit*>();
        QVERIFY(field != nullptr);
        field->setText("ctrl+f4");
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY2(help.CurrentText().contains("Demo > Close"), qPrintable(help.CurrentText()));
        QVERIFY(!help.CurrentText().contains("Demo > New"));
        help.Search("full speed Num Lock");
        QVERIFY(help.CurrentText().contains("Central Limit"));
        help.Search("no-such-word-anywhere");
        QVERIFY(help.CurrentText().contains("No topic has these words."));

        // A found topic, then Back: the results again, not the page before the search.
        help.ShowIndex();
        help.Search("full speed Num Lock");
        auto* browser = help.findChild<QTextBrowser*>();
        QVERIFY(browser != nullptr);
        const QUrl results = help.CurrentPage();
        emit browser->anchorClicked(QUrl("qrc:/help/20004.html"));
        QCOMPARE(help.CurrentContext(), 0x20004u);
        QToolButton* back = nullptr;
        for (QToolButton* b : help.findChildren<QToolButton*>()) {
            if (b->text() == "&Back") back = b;
        }
        QVERIFY(back != nullptr && back->isEnabled());
        back->click();
        QCOMPARE(help.CurrentPage(), results);
        QVERIFY(help.CurrentText().contains("Central Limit"));
        // Help asked for anew starts with an empty search field.
        QCOMPARE(field->text(), QString("full speed Num Lock"));
        help.ShowContext(0x20004u);
        QCOMPARE(field->text(), QString());
    }

    // A viewer in German or Spanish shows the translated pages under the English addresses,
    // searches their words, and fills the number into the translated missing-topic page.
    void helpSpeaksItsLanguage() {
        const struct {
            const char *language, *index, *word, *found, *noTopic;
        } cases[] = {
            {"de", "Kivo-Hilfe", "Stichprobenmittelwert", "Zentraler Grenzwertsatz",
             "Es gibt noch kein Hilfethema zum Kontext 0x2ABCD."},
            {"es", "Ayuda de Kivo", "media muestral", "Teorema central del límite",
             "Todavía no hay ningún tema de ayuda para el contexto 0x2ABCD."},
        };
        for (const auto& c : cases) {
            qtui::HelpViewer help(nullptr, c.language);
            help.ShowIndex();
            QCOMPARE(help.CurrentPage(), QUrl("qrc:/help/index.html"));
            QVERIFY2(help.CurrentText().contains(QString::fromUtf8(c.index)), qPrintable(help.CurrentText()));
            QVERIFY(help.windowTitle().contains(QString::fromUtf8(c.index)));
            help.Search(QString::fromUtf8(c.word));
            QVERIFY2(help.CurrentText().contains(QString::fromUtf8(c.found)), qPrintable(help.CurrentText()));
            help.ShowContext(0x2ABCDu);
            QVERIFY2(help.CurrentText().contains(QString::fromUtf8(c.noTopic)), qPrintable(help.CurrentText()));
        }
        // English is read as before.
        qtui::HelpViewer english(nullptr, "en");
        english.ShowIndex();
        QVERIFY(english.CurrentText().contains("Kivo Help Index"));
    }

    void profileIsReadAndNeverWritten() {
        QDir(config_.path()).mkpath("kivo");
        const QString ini = config_.path() + "/kivo/KIVO.INI";
        const std::string text =
            "[Recent File List]\nFile1=/tmp/one.alp\nFile2=/tmp/two.bet\n\n[Settings]\nPreviewPages=2\n";
        { std::ofstream(ini.toStdString()) << text; }
        {
            Session s;
            ModalDriver d;
            StartWithNoWindow(s, d);
            QCOMPARE(s.kivo.GetProfile().previewPages, 2);
            QCOMPARE(s.kivo.RecentFiles(), (std::vector<std::string>{"/tmp/one.alp", "/tmp/two.bet"}));
            const QString opened = File("seen.alp");
            d.Then(AcceptParameters());
            s.kivo.OpenDocumentFile(opened.toStdString());
            s.PumpIdle();
            QCOMPARE(s.kivo.RecentFiles().front(), opened.toStdString());
        }
        QCOMPARE(Slurp(ini), text);
        QFile::remove(ini);
    }

    // Whether a View option is on, as its menu item shows it.
    static bool ViewOptionChecked(Session& s, int command) {
        // Asks as the menu does before it is shown. An option counts as on only if the command is
        // handled, enabled and checked together, so a greyed item with a check mark gives false.
        fw::CmdUI ui;
        return s.kivo.OnUpdateCommand(command, ui) && ui.enabled && ui.checked;
    }

    // Switches a View option on in the open Power window (Power with a sample size of 1):
    // it is remembered as `remembered` in the settings file `kept`, and the window is drawn
    // afresh as the render tool draws it with `toolOptions`. *before gets the picture before.
    void SwitchOnInPowerAndCompareWithTheTool(Session& s, int command, const char* remembered, const QString& kept,
                                              const QStringList& toolOptions, QImage* before) {
        auto size = [](gfx::Size z) { return QString("%1x%2").arg(z.cx).arg(z.cy); };
        QVERIFY(!ViewOptionChecked(s, command));
        const fw::View& view = s.Active()->GetView();
        *before = qtui::ToImage(view.Bitmap());
        s.app.PostCommand(command, s.Active()->Id());
        s.PumpIdle();
        QVERIFY(ViewOptionChecked(s, command));
        QVERIFY(Slurp(kept).find(remembered) != std::string::npos);
        const QString rendered = files_.filePath(QString::number(command) + ".png");
        QProcess tool;
        tool.start(KIVO_RENDER, QStringList{"power", "--set", "m_fSampleSize=1", "--page",
                                            size(core::Resources().Page()), "--window", size(view.ClientSize())} +
                                    toolOptions + QStringList{"-o", rendered});
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        const QImage after = qtui::ToImage(view.Bitmap());
        QCOMPARE(after, QImage(rendered).convertToFormat(after.format()));
        QVERIFY(after != *before);
    }

    void highContrastIsRememberedAndDrawsAsTheRenderTool() {
        // Two sessions in a row: the first switches the option on, off and on again, the second
        // must find it on. In between, the process is put back to classic colours, so that the
        // second session can have its contrast from the file and from nowhere else.
        QDir(config_.path()).mkpath("kivo");
        const QString ini = config_.path() + "/kivo/KIVO.INI", kept = config_.path() + "/kivo/kivo-settings.ini";
        const std::string profile = "[Settings]\nPreviewPages=1\n";
        std::ofstream(ini.toStdString()) << profile;
        QFile::remove(kept);
        auto checked = [](Session& s) { return ViewOptionChecked(s, resources::ID_VIEW_HIGH_CONTRAST); };
        {
            Session s;
            ModalDriver d;
            StartWithNew(s, d, "Power Demonstration");
            QVERIFY(s.Active() != nullptr);
            const fw::View& view = s.Active()->GetView();
            // Filled by the helper with the picture before the switch. After switching off again
            // the window must match it exactly, which would fail if any part were still drawn in
            // the other palette.
            QImage classic;
            SwitchOnInPowerAndCompareWithTheTool(s, resources::ID_VIEW_HIGH_CONTRAST, "HighContrast=1", kept,
                                                 {"--contrast", "high"}, &classic);
            if (QTest::currentTestFailed()) return;
            // Off again: the classic picture as it was.
            s.app.PostCommand(resources::ID_VIEW_HIGH_CONTRAST, s.Active()->Id());
            s.PumpIdle();
            QVERIFY(!checked(s));
            QCOMPARE(qtui::ToImage(view.Bitmap()), classic);
            QVERIFY(Slurp(kept).find("HighContrast=0") != std::string::npos);
            // On once more, because the second session below is to read HighContrast=1; after the
            // step before, the file says 0.
            s.app.PostCommand(resources::ID_VIEW_HIGH_CONTRAST, s.Active()->Id());
            s.PumpIdle();
        }
        {
            // The next session starts in high contrast.
            core::UseContrast(core::Contrast::Classic);
            // Built without a demonstration: the option must be in force from the start-up alone,
            // before any window is drawn.
            Session s;
            ModalDriver d;
            StartWithNoWindow(s, d);
            QVERIFY(checked(s));
            QVERIFY(core::CurrentContrast() == core::Contrast::High);
        }
        QCOMPARE(Slurp(ini), profile);
        // No temporary file left beside them.
        QStringList files = QDir(config_.path() + "/kivo").entryList(QDir::Files | QDir::Hidden);
        files.sort(Qt::CaseSensitive);
        QCOMPARE(files, (QStringList{"KIVO.INI", "kivo-settings.ini"}));
        QFile::remove(ini);
        QFile::remove(kept);
        // The contrast is a setting of the process and outlives the Session, so it is put back
        // along with the files; otherwise later tests that look at pixel colours would start in
        // high contrast.
        core::UseContrast(core::Contrast::Classic);
    }

    void teachingAidsAreRememberedAndDrawAsTheRenderTool() {
        QDir(config_.path()).mkpath("kivo");
        const QString kept = config_.path() + "/kivo/kivo-settings.ini";
        QFile::remove(kept);
        auto checked = [](Session& s) { return ViewOptionChecked(s, resources::ID_VIEW_TEACHING_AIDS); };
        {
            Session s;
            ModalDriver d;
            StartWithNew(s, d, "Power Demonstration");
            QVERIFY(s.Active() != nullptr);
            QImage classic;
            SwitchOnInPowerAndCompareWithTheTool(s, resources::ID_VIEW_TEACHING_AIDS, "TeachingAids=1", kept,
                                                 {"--aids"}, &classic);
            if (QTest::currentTestFailed()) return;
        }
        {
            // The next session starts with them on.
            core::UseTeachingAids(false);
            Session s;
            ModalDriver d;
            StartWithNoWindow(s, d);
            QVERIFY(checked(s));
            QVERIFY(core::CurrentTeachingAids());
        }
        QFile::remove(kept);
        core::UseTeachingAids(false);
    }

    void settingsThatCannotBeKeptAreSaidOnceInTheWindow() {
        // A file where the settings folder should be: no choice can be kept. The window says
        // so at the first choice, and not at the next; the choices still hold this session.
        const QString folder = config_.path() + "/kivo";
        QDir(folder).removeRecursively();
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
        {
            Session s;
            ModalDriver d;
            StartWithNoWindow(s, d);
            QString message;
            d.Then(Answer(QMessageBox::Ok, &message));
            s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS);
            s.PumpIdle();
            QCOMPARE(message, "Kivo could not save its settings in " + folder +
                                  "/kivo-settings.ini. The choices you make now last only until Kivo is closed.");
            QVERIFY(core::CurrentTeachingAids());
            for (const int command : {resources::ID_VIEW_HIGH_CONTRAST, resources::ID_VIEW_TEACHING_AIDS}) {
                s.app.PostCommand(command);
                s.PumpIdle();
            }
            QVERIFY(!core::CurrentTeachingAids());
            QVERIFY2(d.AllUsed() && d.unexpected.isEmpty(), qPrintable(d.seen.join(" / ")));
            s.app.PostCommand(resources::ID_VIEW_HIGH_CONTRAST);
            s.PumpIdle();
        }
        QVERIFY(QFile::remove(folder));
        core::UseTeachingAids(false);
        core::UseContrast(core::Contrast::Classic);
    }

    void fixedScaleNeedsTheAidsAndIsRemembered() {
        QDir(config_.path()).mkpath("kivo");
        const QString kept = config_.path() + "/kivo/kivo-settings.ini";
        QFile::remove(kept);
        auto item = [](Session& s) {
            fw::CmdUI ui;
            const bool handled = s.kivo.OnUpdateCommand(resources::ID_VIEW_FIXED_SCALE, ui);
            return std::pair{handled && ui.enabled, handled && ui.checked};
        };
        {
            Session s;
            ModalDriver d;
            StartWithNoWindow(s, d);
            // Greyed without the aids, and a command that comes all the same changes nothing.
            QCOMPARE(item(s), (std::pair{false, false}));
            s.app.PostCommand(resources::ID_VIEW_FIXED_SCALE);
            s.PumpIdle();
            QCOMPARE(item(s), (std::pair{false, false}));
            QVERIFY(!core::CurrentFixedScale());
            s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS);
            s.PumpIdle();
            QCOMPARE(item(s), (std::pair{true, false}));
            // Only what the user changed is kept: Fixed Scale still follows the lab's default.
            QVERIFY(Slurp(kept).find("TeachingAids=1") != std::string::npos);
            QVERIFY(Slurp(kept).find("FixedScale") == std::string::npos);
            s.app.PostCommand(resources::ID_VIEW_FIXED_SCALE);
            s.PumpIdle();
            QCOMPARE(item(s), (std::pair{true, true}));
            QVERIFY(core::CurrentFixedScale());
            QVERIFY(Slurp(kept).find("FixedScale=1") != std::string::npos);
            // The aids off again: the choice stays, greyed, and draws nothing.
            s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS);
            s.PumpIdle();
            QCOMPARE(item(s), (std::pair{false, true}));
            QVERIFY(!core::FixedScale());
            s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS);
            s.PumpIdle();
        }
        {
            // The next session starts with both on.
            core::UseTeachingAids(false);
            core::UseFixedScale(false);
            Session s;
            ModalDriver d;
            StartWithNoWindow(s, d);
            QCOMPARE(item(s), (std::pair{true, true}));
            QVERIFY(core::FixedScale());
        }
        QFile::remove(kept);
        core::UseTeachingAids(false);
        core::UseFixedScale(false);
    }

    // Classic until chosen; the aids turned on for the first time bring the modern generator,
    // but not over a choice the user made; the choice is kept for the next session.
    void randomNumbersAreChosenOnceAndRemembered() {
        QDir(config_.path()).mkpath("kivo");
        const QString kept = config_.path() + "/kivo/kivo-settings.ini";
        auto checked = [](Session& s) {
            fw::CmdUI classic, modern;
            s.kivo.OnUpdateCommand(resources::ID_VIEW_RANDOM_CLASSIC, classic);
            s.kivo.OnUpdateCommand(resources::ID_VIEW_RANDOM_MODERN, modern);
            return std::pair{classic.checked, modern.checked};
        };
        const std::pair classic{true, false}, modern{false, true};
        for (const bool choseClassicFirst : {false, true}) {
            QFile::remove(kept);
            core::UseTeachingAids(false);
            {
                Session s;
                ModalDriver d;
                StartWithNoWindow(s, d);
                QCOMPARE(checked(s), classic);
                QCOMPARE(core::CurrentGenerator(), core::Generator::Classic);
                if (choseClassicFirst) {
                    s.app.PostCommand(resources::ID_VIEW_RANDOM_CLASSIC);
                    s.PumpIdle();
                    QVERIFY(Slurp(kept).find("Random=classic") != std::string::npos);
                }
                s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS);
                s.PumpIdle();
                QCOMPARE(checked(s), choseClassicFirst ? classic : modern);
                // Off and on again: the first time only.
                s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS);
                s.PumpIdle();
                s.app.PostCommand(resources::ID_VIEW_RANDOM_CLASSIC);
                s.PumpIdle();
                s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS);
                s.PumpIdle();
                QCOMPARE(checked(s), classic);
                s.app.PostCommand(resources::ID_VIEW_RANDOM_MODERN);
                s.PumpIdle();
                QVERIFY(Slurp(kept).find("Random=modern") != std::string::npos);
            }
            {
                core::UseGenerator(core::Generator::Classic);
                Session s;
                ModalDriver d;
                StartWithNoWindow(s, d);
                QCOMPARE(checked(s), modern);
                QCOMPARE(core::CurrentGenerator(), core::Generator::Modern);
            }
        }
        QFile::remove(kept);
        core::UseTeachingAids(false);
        core::UseGenerator(core::Generator::Classic);
    }

    void runAgainOpensTheSameSettingsWithAFreshRunBesideTheFirst() {
        QDir(config_.path()).mkpath("kivo");
        const QString kept = config_.path() + "/kivo/kivo-settings.ini";
        QFile::remove(kept);
        {
            Session s;
            ModalDriver d;
            d.Then(Answer(QMessageBox::Yes));
            d.Then(ChooseNew("Central Limit Demonstration"));
            // Settings other than the dialog's own: samples of 4 from the uniform population.
            d.Then([](QWidget* w) {
                const QList<QLineEdit*> edits = w->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
                // The sample size, the samples and the bars of a drawn shape.
                QCOMPARE(edits.size(), 3);
                // Typed, as the dialog takes what is edited: the sample size comes first.
                edits[0]->selectAll();
                QTest::keyClicks(edits[0], "4");
                edits[1]->selectAll();
                QTest::keyClicks(edits[1], "1000");
                for (QRadioButton* b : w->findChildren<QRadioButton*>()) {
                    if (b->text() == "Uniform") b->click();
                }
                Press(w, "OK");
            });
            QVERIFY(s.kivo.InitInstance());
            auto done = [](const fw::Frame* f) {
                return static_cast<const demos::CSamplingDoc&>(f->GetDocument()).m_bDone != 0;
            };
            QVERIFY(s.PumpUntil([&] { return s.Active() != nullptr && s.Active()->GetView().RunInProgress(); }, 4000));
            s.PumpRounds(20);
            fw::Frame* first = s.Active();
            // Each run at full speed to its end.
            QTest::keyClick(s.ActiveView(), Qt::Key_0);
            QVERIFY2(s.PumpUntil([&] { return done(first); }, 4000), qPrintable(d.seen.join("; ")));
            auto enabled = [&] {
                fw::CmdUI ui;
                return s.kivo.OnUpdateCommand(resources::ID_RUN_AGAIN, ui) && ui.enabled;
            };
            QVERIFY(!enabled());
            s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS, first->Id());
            s.PumpIdle();
            QVERIFY(enabled());

            s.app.PostCommand(resources::ID_RUN_AGAIN, first->Id());
            QVERIFY(s.PumpUntil(
                [&] {
                    return s.app.Frames().size() == 2 && s.Active() != first && s.Active()->GetView().RunInProgress();
                },
                4000));
            const fw::Frame* again = s.app.Frames().back().get();
            s.PumpRounds(20);
            // With the aids on the run first waits for a prediction: skipped.
            QTest::keyClick(s.ActiveView(), Qt::Key_Return);
            s.PumpRounds(20);
            QTest::keyClick(s.ActiveView(), Qt::Key_0);
            QVERIFY(s.PumpUntil([&] { return done(again); }, 4000));
            QVERIFY(s.Active() == again);
            QCOMPARE(&again->GetTemplate(), &first->GetTemplate());
            // No dialog asked: the same settings taken.
            QVERIFY(d.AllUsed());
            QVERIFY2(d.unexpected.isEmpty(), qPrintable(d.unexpected.join("; ")));
            const auto& a = static_cast<const demos::CSamplingDoc&>(first->GetDocument());
            const auto& b = static_cast<const demos::CSamplingDoc&>(again->GetDocument());
            QCOMPARE(a.m_nSampleSize, int16_t(4));
            QCOMPARE(a.m_nSamples, int32_t(1000));
            QCOMPARE(b.m_nSampleSize, int16_t(4));
            QCOMPARE(b.m_nSamples, int32_t(1000));
            QCOMPARE(b.m_nShape, a.m_nShape);
            QCOMPARE(a.m_nShape, int16_t(0));
            // A fresh run: other samples, so other columns.
            QVERIFY(a.m_pBins && b.m_pBins);
            std::vector<float> ca, cb;
            for (const core::HistBin& bin : *a.m_pBins) ca.push_back(bin.count);
            for (const core::HistBin& bin : *b.m_pBins) cb.push_back(bin.count);
            QVERIFY(ca != cb);
            // Side by side: the first on the left half, the new one on the right.
            const QMdiSubWindow* left = s.window.SubWindowOf(first->Id());
            const QMdiSubWindow* right = s.window.SubWindowOf(again->Id());
            QVERIFY(left != nullptr && right != nullptr);
            QCOMPARE(left->geometry().left(), 0);
            QCOMPARE(right->geometry().left(), left->geometry().right() + 1);
            QCOMPARE(right->geometry().top(), left->geometry().top());
            QCOMPARE(right->geometry().height(), left->geometry().height());
            QVERIFY(qAbs(right->geometry().width() - left->geometry().width()) <= 1);
        }
        QFile::remove(kept);
        core::UseTeachingAids(false);
    }

    void aRunKeepsTheColoursItStartedWith() {
        // Balls fall in the Binomial window while High Contrast comes on: they go on in
        // the classic colours (nothing in the new black ground), and the next window is new.
        const QString kept = config_.path() + "/kivo/kivo-settings.ini";
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Binomial Demonstration");
        QVERIFY(s.Active() != nullptr);
        const fw::View& view = s.Active()->GetView();
        // The balls must be falling before the option is switched, since the test is about a run
        // that is already under way. It is checked again after the wait, because a run that had
        // ended would make the pixel counts say nothing.
        QVERIFY(view.RunInProgress());
        s.app.PostCommand(resources::ID_VIEW_HIGH_CONTRAST, s.Active()->Id());
        QTest::qWait(1500);
        s.PumpRounds(50);
        QVERIFY(view.RunInProgress());
        QVERIFY(core::CurrentContrast() == core::Contrast::High);
        const QImage picture = qtui::ToImage(view.Bitmap());
        // Counts the classic grey and pure black. Grey shows that the classic ground is there; a
        // single black pixel would be a ball, or the trace of one, erased in the new ground
        // colour.
        int ground = 0, black = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                if (p == qRgb(192, 192, 192)) ++ground;
                if (p == qRgb(0, 0, 0)) ++black;
            }
        }
        QVERIFY(ground > 0);
        QCOMPARE(black, 0);
        QFile::remove(kept);
        core::UseContrast(core::Contrast::Classic);
    }

    // What other desktops do: Help on This is live as F1 is, F10 and a bare Alt open the
    // menu bar from a demonstration window, Ctrl+Q quits.
    void desktopConventionsHold() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        QVERIFY(s.ActiveView() != nullptr);
        QAction* help = nullptr;
        for (QAction* top : s.window.menuBar()->actions()) {
            if (top->menu() == nullptr) continue;
            emit top->menu()->aboutToShow();
            for (QAction* a : top->menu()->actions()) {
                if (ShownItem(a) == "Help on &This\tF1") help = a;
            }
        }
        QVERIFY(help != nullptr);
        QVERIFY(help->isEnabled());
        QVERIFY(s.app.UpdateCommand(fw::ID_HELP, s.Active()->Id()).enabled);

        QVERIFY(s.window.menuBar()->activeAction() == nullptr);
        QTest::keyClick(s.ActiveView(), Qt::Key_F10);
        QVERIFY(s.window.menuBar()->activeAction() != nullptr);
        QCOMPARE(s.window.menuBar()->activeAction()->text(), QString("&Demo"));
        s.window.menuBar()->setActiveAction(nullptr);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        s.ActiveView()->setFocus();
        QVERIFY(s.window.menuBar()->activeAction() == nullptr);
        QTest::keyPress(s.ActiveView(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyRelease(s.ActiveView(), Qt::Key_Alt, Qt::NoModifier);
        QVERIFY(s.window.menuBar()->activeAction() != nullptr);
        s.window.menuBar()->setActiveAction(nullptr);
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        // Alt held for a letter is a mnemonic, not the menu bar on its own.
        s.ActiveView()->setFocus();
        QTest::keyPress(s.ActiveView(), Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(s.ActiveView(), Qt::Key_5, Qt::AltModifier);
        QTest::keyRelease(s.ActiveView(), Qt::Key_Alt, Qt::NoModifier);
        QVERIFY(s.window.menuBar()->activeAction() == nullptr);

        QVERIFY(!s.app.IsQuitting());
        QTest::keyClick(s.ActiveView(), Qt::Key_Q, Qt::ControlModifier);
        s.PumpRounds(3);
        QVERIFY(s.app.IsQuitting());
        QVERIFY(d.unexpected.isEmpty());
    }

    void fullScreenComesAndGoesWithF11() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        QVERIFY(s.ActiveView() != nullptr);
        QMdiSubWindow* sub = s.window.SubWindowOf(s.Active()->Id());
        QVERIFY(sub != nullptr && !sub->isMaximized());
        auto checked = [&] {
            fw::CmdUI ui;
            return s.kivo.OnUpdateCommand(resources::ID_VIEW_FULL_SCREEN, ui) && ui.enabled && ui.checked;
        };
        QVERIFY(!s.window.isFullScreen() && !checked());
        // A presentation: the demonstration alone, without bars or its title bar.
        QTest::keyClick(s.ActiveView(), Qt::Key_F11);
        s.PumpIdle();
        QVERIFY(s.window.isFullScreen() && checked());
        QVERIFY(sub->isMaximized());
        QVERIFY(!s.window.menuBar()->isVisible() && !s.window.ToolBar()->isVisible() &&
                !s.window.statusBar()->isVisible());
        QVERIFY(sub->windowFlags() & Qt::FramelessWindowHint);
        QTest::keyClick(s.ActiveView(), Qt::Key_F11);
        s.PumpIdle();
        QVERIFY(!s.window.isFullScreen() && !checked());
        QVERIFY(!sub->isMaximized());
        QVERIFY(s.window.menuBar()->isVisible() && s.window.ToolBar()->isVisible() &&
                s.window.statusBar()->isVisible());
        QVERIFY(!(sub->windowFlags() & Qt::FramelessWindowHint));
        // Esc leaves it from a finished window too.
        QTest::keyClick(s.ActiveView(), Qt::Key_F11);
        s.PumpIdle();
        QVERIFY(s.window.isFullScreen());
        QTest::keyClick(s.ActiveView(), Qt::Key_Escape);
        s.PumpIdle();
        QVERIFY(!s.window.isFullScreen() && s.window.menuBar()->isVisible());
        // While a run goes, Esc is the run's: it stops the run and the presentation stays.
        d.Then(ChooseNew("Central Limit Demonstration"));
        d.Then(AcceptParameters());
        s.app.PostCommand(fw::ID_FILE_NEW);
        QVERIFY(s.PumpUntil([&] { return s.Active() != nullptr && s.Active()->GetView().RunInProgress(); }));
        fw::Frame* running = s.Active();
        QTest::keyClick(s.ActiveView(), Qt::Key_F11);
        s.PumpIdle();
        QVERIFY(s.window.isFullScreen());
        QTest::keyClick(s.ActiveView(), Qt::Key_Escape);
        QVERIFY(s.PumpUntil([&] { return !running->GetView().RunInProgress(); }, 4000));
        QVERIFY(s.window.isFullScreen());
        QTest::keyClick(s.ActiveView(), Qt::Key_F11);
        s.PumpIdle();
        QVERIFY(!s.window.isFullScreen());
        QVERIFY(d.unexpected.isEmpty());
    }

    // The command line: files to open, Qt's own options left to Qt, any other option refused
    // rather than taken for a file.
    void commandLineNamesFilesAndRefusesUnknownOptions() {
        const std::string here = QDir::currentPath().toStdString();
        const struct {
            std::vector<std::string> args;
            bool ok;
            std::vector<std::string> files;
        } cases[] = {
            {{"lesson.cnt"}, true, {here + "/lesson.cnt"}},
            {{"/tmp/a.alp", "--lang", "de", "b/../c.bet"}, true, {"/tmp/a.alp", here + "/c.bet"}},
            {{"-platform", "offscreen", "-reverse", "x.qui"}, true, {here + "/x.qui"}},
            {{"--", "-odd.cnt", "--page"}, true, {here + "/-odd.cnt", here + "/--page"}},
            {{"--bogus"}, false, {}},
            {{"--pgae", "40x700"}, false, {}},
            {{"-x"}, false, {}},
            {{"x.cnt", "--help"}, true, {}},
        };
        for (const auto& c : cases) {
            app::StartOptions o;
            std::string error;
            QStringList words;
            for (const auto& a : c.args) words << QString::fromStdString(a);
            const QString args = words.join(' ');
            QCOMPARE(app::ParseCommandLine(c.args, &o, &error), c.ok);
            if (!c.ok) QVERIFY2(error.find("unknown option") != std::string::npos, qPrintable(args));
            QVERIFY2(o.files == c.files, qPrintable(args));
        }
        std::string error;
        app::StartOptions o;
        QVERIFY(!app::ParseCommandLine({std::string("--\x1b[31m") + std::string(200, 'x')}, &o, &error));
        QVERIFY2(error.find('\x1b') == std::string::npos && error.size() < 200, error.c_str());
    }

    // Started with documents (a lesson double-clicked), Kivo opens each without its opening
    // question; one that cannot be opened says so.
    void startedWithFilesOpensThemWithoutTheQuestion() {
        const QString lesson = files_.filePath("lesson.cnt");
        { std::ofstream(lesson.toStdString()) << ""; }
        const QString missing = files_.filePath("gone.alp");
        Session s;
        ModalDriver d;
        QString text;
        d.Then(Answer(QMessageBox::Ok, &text));
        d.Then(PressIn("Cancel"));  // the lesson's window asks for its settings
        app::StartOptions o;
        o.files = {lesson.toStdString(), missing.toStdString()};
        QVERIFY(s.kivo.InitInstance(o));
        s.PumpIdle();
        QCOMPARE(int(s.app.Frames().size()), 1);
        QCOMPARE(s.Active()->Title(), std::string("lesson.cnt"));
        QCOMPARE(s.Active()->GetTemplate().ResourceId(), int(resources::IDR_CENTRAL_LIMIT));
        QCOMPARE(text, QString("Failed to open document."));
        QVERIFY2(d.AllUsed() && d.unexpected.isEmpty(), qPrintable(d.seen.join(" / ")));
    }

    // A second `kivo FILE` hands its files to the Kivo that runs; a socket left by one that
    // ended is taken over; with no Kivo running, nothing answers.
    void aSecondKivoHandsItsFilesToTheFirst() {
        QTemporaryDir dir;
        const QString socket = dir.filePath("kivo.socket");
        QVERIFY(!qtui::HandToRunningKivo({"/x/a.cnt"}, socket));
        { std::ofstream(socket.toStdString()) << "left behind"; }
        std::vector<std::vector<std::string>> got;
        qtui::InstanceServer first([&](std::vector<std::string> p) { got.push_back(std::move(p)); });
        QVERIFY(first.Listen(socket));
        qtui::InstanceServer second([](std::vector<std::string>) { QFAIL("the second server got files"); });
        QVERIFY(!second.Listen(socket));
        bool handed = false;
        std::thread client([&] { handed = qtui::HandToRunningKivo({"/x/a.cnt", "/y/b c.alp"}, socket); });
        QTRY_COMPARE(int(got.size()), 1);
        client.join();
        QVERIFY(handed);
        QCOMPARE(got[0], (std::vector<std::string>{"/x/a.cnt", "/y/b c.alp"}));
    }

    void pageOptionFixesTheReferenceSize() {
        app::StartOptions options;
        std::string error;
        QVERIFY(app::ParseCommandLine({"x.alp", "--page", "640x442"}, &options, &error));
        QVERIFY(options.page && *options.page == (gfx::Size{640, 442}));
        for (const char* bad : {"640", "0x10", "640x", "axb", "640x442x1"}) {
            app::StartOptions o;
            QVERIFY2(!app::ParseCommandLine({"--page", bad}, &o, &error), bad);
        }
        Session s;
        ModalDriver d;
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew(QString()));
        QVERIFY(s.kivo.InitInstance(app::StartOptions{gfx::Size{1900, 1300}}));
        QCOMPARE(int(core::Resources().m_nRefWidth), 1900);
        QCOMPARE(int(core::Resources().m_nRefHeight), 1300);
    }

    // --- The main frame -----------------------------------------------------------------

    // A menu item as the menu shows it: its text, and its key after a tab. The key is the
    // item's shortcut, which a screen reader tells as its key binding, not part of its name.
    static QString ShownItem(const QAction* a) {
        if (a->shortcut().isEmpty()) return a->text();
        return a->text() + '\t' + a->shortcut().toString(QKeySequence::NativeText);
    }

    void menusMatchTheActiveWindow() {
        using Menu = QList<QPair<QString, QStringList>>;
        auto read = [](QMenuBar* bar) {
            Menu m;
            for (QAction* a : bar->actions()) {
                QStringList items;
                for (QAction* i : a->menu()->actions()) {
                    // A tab in the name itself would show here as a difference.
                    const QString shown = i->text().contains('\t') ? "tab in the name: " + i->text() : ShownItem(i);
                    items << (i->isSeparator() ? QString("-") : shown);
                }
                m << qMakePair(a->text(), items);
            }
            return m;
        };
        const QStringList view = {"&Toolbar",     "&Status Bar",      "-", "&High Contrast", "Teaching &Aids",
                                  "Fi&xed Scale", "&Classic Random Numbers", "&Modern Random Numbers",
                                  "&Full Screen\tF11"};
        const QStringList help = {"&Index", "&Using Help",   "Help on &This\tF1", "&What's This?\tShift+F1",
                                  "-",      "&About Kivo..."};
        const Menu mainMenu = {
            {"&Demo", {"&New\tCtrl+N", "&Open...\tCtrl+O", "-", "E&xit\tCtrl+Q"}}, {"&View", view}, {"&Help", help}};
        const Menu alphaMenu = {{"&Demo",
                                 {"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "S&tart Demo", "Run &Again",
                                  "Class Sess&ion...", "-", "&Copy\tCtrl+C", "Save Pictu&re As...", "&Export Data...",
                                  "&Print...\tCtrl+P", "Print Pre&view...", "-", "C&lose\tCtrl+W", "E&xit\tCtrl+Q"}},
                                {"&View", view},
                                {"&Window", {"&Cascade", "&Tile"}},
                                {"&Help", help}};
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        QCOMPARE(read(s.window.menuBar()), mainMenu);

        // A cancelled parameter dialog leaves the hint, and "S&tart Demo" enabled.
        d.Then(ChooseNew("Alpha Demonstration"));
        d.Then(PressIn("Cancel"));
        s.kivo.OnFileNew();
        s.PumpIdle();
        QCOMPARE(read(s.window.menuBar()), alphaMenu);
        auto find = [&](const QString& popup, const QString& text) -> QAction* {
            for (QAction* a : s.window.menuBar()->actions()) {
                if (a->text() != popup) continue;
                emit a->menu()->aboutToShow();
                for (QAction* i : a->menu()->actions()) {
                    if (ShownItem(i) == text) return i;
                }
            }
            return nullptr;
        };
        // The toolbar's buttons, which show only pictures, are named as the menu names
        // their commands.
        QStringList tools;
        for (QAction* a : s.window.ToolBar()->actions()) {
            tools << QAccessible::queryAccessibleInterface(s.window.ToolBar()->widgetForAction(a))
                         ->text(QAccessible::Name);
        }
        QCOMPARE(tools, QStringList({"New", "About Kivo...", "What's This?"}));
        QAction* start = find("&Demo", "S&tart Demo");
        QVERIFY(start && start->isEnabled());
        QCOMPARE(start->statusTip(), QString("Start the demonstration!"));
        // Before the run there is a picture to save but no data to copy or export.
        QVERIFY(!find("&Demo", "&Copy\tCtrl+C")->isEnabled());
        QVERIFY(!find("&Demo", "&Export Data...")->isEnabled());
        QVERIFY(find("&Demo", "Save Pictu&re As...")->isEnabled());
        // Run Again is for the teaching aids, which are off.
        QVERIFY(!find("&Demo", "Run &Again")->isEnabled());
        // A class predicts a centre and a spread, which Alpha has not.
        QVERIFY(!find("&Demo", "Class Sess&ion...")->isEnabled());
        d.Then(AcceptParameters());
        start->trigger();
        s.PumpIdle();
        QVERIFY(!find("&Demo", "S&tart Demo")->isEnabled());
        QVERIFY(find("&Demo", "&Copy\tCtrl+C")->isEnabled());
        QVERIFY(find("&Demo", "&Export Data...")->isEnabled());

        // The prompts of the status bar, by command.
        const QList<QPair<QString, QString>> prompts = {
            {"&Demo|&New\tCtrl+N", "Create a new document"},
            {"&Demo|C&lose\tCtrl+W", "Close the active document"},
            {"&Demo|Run &Again",
             "Open the demonstration again with the same settings and a fresh run, beside this one"},
            {"&Demo|&Copy\tCtrl+C", "Copy the picture and the data of the active demonstration to the clipboard"},
            {"&Demo|Save Pictu&re As...", "Save the active demonstration's picture as a PNG file"},
            {"&Demo|&Export Data...", "Save the active demonstration's data as a CSV file for a spreadsheet"},
            {"&Demo|&Print...\tCtrl+P", "Print the active demonstration's picture"},
            {"&Demo|Print Pre&view...", "Show the printed page of the active demonstration"},
            {"&Demo|&Open...\tCtrl+O", "Open an existing document"},
            {"&Demo|&Save\tCtrl+S", "Save the active document"},
            {"&Demo|E&xit\tCtrl+Q", "Quit the application; prompts to save documents"},
            {"&View|&Toolbar", "Show or hide the toolbar"},
            {"&View|&Status Bar", "Show or hide the status bar"},
            {"&Window|&Cascade", "Arrange windows so they overlap"},
            {"&Window|&Tile", "Arrange windows as non-overlapping tiles"},
            {"&Help|&Index", "List Help topics"},
            {"&Help|&Using Help", "Display instructions about how to use help"}};
        for (const auto& [where, prompt] : prompts) {
            QAction* a = find(where.section('|', 0, 0), where.section('|', 1));
            QVERIFY2(a != nullptr, qPrintable(where));
            QCOMPARE(a->statusTip(), prompt);
        }

        // Toolbar and status bar toggle, with their check marks.
        QAction* toolbar = find("&View", "&Toolbar");
        QVERIFY(toolbar->isChecked());
        toolbar->trigger();
        s.PumpIdle();
        QVERIFY(!s.window.ToolBar()->isVisible());
        QVERIFY(!find("&View", "&Toolbar")->isChecked());
        find("&View", "&Status Bar")->trigger();
        s.PumpIdle();
        QVERIFY(!s.window.statusBar()->isVisible());
        QVERIFY(!find("&View", "&Status Bar")->isChecked());

        // Closing the last window brings the main menu back.
        find("&Demo", "C&lose\tCtrl+W")->trigger();
        s.PumpIdle();
        QVERIFY(s.app.Frames().empty());
        QCOMPARE(read(s.window.menuBar()), mainMenu);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    // Every key that carries out a menu's command is shown beside it; Ctrl+F4 and Ctrl+W
    // close the window; every menu has its mnemonic.
    void menusShowTheirKeysAndCtrlF4Closes() {
        Session s;
        ModalDriver d;
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew("Correlation Demonstration"));
        QVERIFY(s.kivo.InitInstance());
        s.PumpIdle();
        QStringList shown, titles;
        for (QAction* a : s.window.menuBar()->actions()) {
            titles << a->text();
            for (QAction* i : a->menu()->actions()) {
                if (!i->shortcut().isEmpty()) shown << ShownItem(i).section('\t', 1);
            }
        }
        for (const QString& t : titles) QVERIFY2(t.contains('&'), qPrintable(t));
        QVERIFY(titles.contains("&Options"));
        for (const QString& key : {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+W", "F1", "Shift+F1"}) {
            QVERIFY2(shown.contains(key), qPrintable(key));
        }
        // Both keys close the active window.
        d.Then(ChooseNew("Correlation Demonstration"));
        QTest::keyClick(s.ActiveView(), Qt::Key_N, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(int(s.app.Frames().size()), 2);
        QTest::keyClick(s.ActiveView(), Qt::Key_F4, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(int(s.app.Frames().size()), 1);
        QTest::keyClick(s.ActiveView(), Qt::Key_W, Qt::ControlModifier);
        s.PumpIdle();
        QVERIFY(s.app.Frames().empty());
        QVERIFY(d.unexpected.isEmpty());
    }

    void childWindowsFillTheClientAreaAndListInTheWindowMenu() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        d.Then(ChooseNew("Alpha Demonstration"));
        d.Then(AcceptParameters());
        QTest::keyClick(s.ActiveView(), Qt::Key_N, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(int(s.app.Frames().size()), 2);
        QCOMPARE(s.app.Frames()[0]->Title(), std::string("Alpha 1"));
        QCOMPARE(s.app.Frames()[1]->Title(), std::string("Alpha 2"));
        const QSize client = s.window.MdiArea()->viewport()->size();
        for (const auto& f : s.app.Frames()) {
            QMdiSubWindow* sub = s.window.SubWindowOf(f->Id());
            QCOMPARE(sub->geometry(), QRect(QPoint(0, 0), client));
            QVERIFY(!sub->isMaximized() && !sub->isMinimized());
            QCOMPARE(sub->minimumSize(), QSize((client.width() + 1) / 5, (client.height() + 1) / 5));
        }
        QCOMPARE(s.Active()->Title(), std::string("Alpha 2"));

        QMenu* windowMenu = nullptr;
        for (QAction* a : s.window.menuBar()->actions()) {
            if (a->text() == "&Window") windowMenu = a->menu();
        }
        QVERIFY(windowMenu != nullptr);
        emit windowMenu->aboutToShow();
        QStringList listed;
        QAction* first = nullptr;
        for (QAction* a : windowMenu->actions()) {
            if (a->text().startsWith("&1") || a->text().startsWith("&2")) {
                listed << a->text() + (a->isChecked() ? "*" : "");
                if (a->text().startsWith("&1")) first = a;
            }
        }
        QCOMPARE(listed, (QStringList{"&1 Alpha 1", "&2 Alpha 2*"}));
        first->trigger();
        s.PumpIdle();
        QCOMPARE(s.Active()->Title(), std::string("Alpha 1"));
    }

    // Tile lays the windows out in a grid that shows each page largest in its own shape;
    // Cascade keeps them at a readable size. With strips of the full width, 14 windows
    // were about 20 pixels high; Cascade made them about 195 x 100.
    void tileAndCascadeKeepWindowsReadable_data() {
        QTest::addColumn<int>("windows");
        QTest::newRow("2") << 2;
        QTest::newRow("4") << 4;
        QTest::newRow("14") << 14;
    }
    void tileAndCascadeKeepWindowsReadable() {
        QFETCH(int, windows);
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<PageProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        for (int i = 0; i < windows; ++i) s.app.OpenNew(probe);
        s.PumpIdle();
        const QSize area = s.window.MdiArea()->viewport()->size();
        const gfx::Size page = core::Resources().Page();
        auto scaleOf = [&](QMdiSubWindow* sub) {
            const QSize v = sub->widget()->size();
            return std::min(double(v.width()) / page.cx, double(v.height()) / page.cy);
        };
        QList<QMdiSubWindow*> subs;
        for (const auto& f : s.app.Frames()) subs << s.window.SubWindowOf(f->Id());

        // Tile: side by side inside the area, no two overlapping, the pages in their
        // windows covering much of it.
        s.app.PostCommand(fw::ID_WINDOW_TILE_HORZ, s.Active()->Id());
        s.PumpIdle();
        double shown = 0.0;
        for (int i = 0; i < windows; ++i) {
            const QRect g = subs[i]->geometry();
            QVERIFY2(QRect(QPoint(0, 0), area).contains(g), qPrintable(QString::number(i)));
            for (int j = 0; j < i; ++j) QVERIFY(!g.intersects(subs[j]->geometry()));
            const double k = scaleOf(subs[i]);
            shown += k * page.cx * k * page.cy;
        }
        QVERIFY2(shown >= 0.45 * area.width() * area.height(),
                 qPrintable(QString::number(shown / (area.width() * area.height()))));

        // Cascade: every window large, each a step below and right of the one before,
        // the active one (here the first opened) last and on top, wholly inside the area.
        s.window.MdiArea()->setActiveSubWindow(subs.front());
        s.PumpIdle();
        fw::Frame* active = s.Active();
        QCOMPARE(s.window.SubWindowOf(active->Id()), subs.front());
        s.app.PostCommand(fw::ID_WINDOW_CASCADE, active->Id());
        s.PumpIdle();
        QCOMPARE(s.Active(), active);
        QCOMPARE(s.window.MdiArea()->activeSubWindow(), s.window.SubWindowOf(active->Id()));
        QCOMPARE(s.window.MdiArea()->subWindowList(QMdiArea::StackingOrder).back(), subs.front());
        for (QMdiSubWindow* sub : subs) {
            const QRect g = sub->geometry();
            QVERIFY(QRect(QPoint(0, 0), area).contains(g));
            QVERIFY2(scaleOf(sub) >= 0.6 * std::min(double(area.width()) / page.cx, double(area.height()) / page.cy),
                     qPrintable(QString("%1x%2").arg(g.width()).arg(g.height())));
            // The page's shape, within a pixel or two of rounding.
            const QSize v = sub->widget()->size();
            QVERIFY(std::abs(v.width() * page.cy - v.height() * page.cx) <= 2 * std::max(page.cx, page.cy));
        }
        QSet<int> tops;
        for (QMdiSubWindow* sub : subs) tops.insert(sub->geometry().top());
        QVERIFY(tops.size() >= 2);
    }

    void toolbarAndStatusBar() {
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        // Three buttons: New, About, context help.
        QList<QAction*> buttons = s.window.ToolBar()->actions();
        QCOMPARE(buttons.size(), 3);
        for (QAction* b : buttons) QVERIFY(!b->icon().isNull());
        // About: its caption, and Esc closes it though it has no Cancel button.
        QString caption;
        // Esc is sent from the handler, and the check that no modal window is left proves that it
        // worked. If the box ignored the key, it would stay open and the pumping would run to its
        // limit.
        d.Then([&](QWidget* w) {
            caption = w->windowTitle();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        buttons[1]->trigger();
        s.PumpIdle();
        QCOMPARE(caption, QString("About Kivo"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        // New, from its button.
        d.Then(ChooseNew(QString()));
        buttons[0]->trigger();
        s.PumpIdle();
        // The count takes in the question and the list from start-up, then the About box and the
        // New list: four windows, and none beyond those.
        QCOMPARE(d.seen.size(), 4);

        // The idle text, and the lock indicators following the keys.
        QStringList texts;
        for (QLabel* l : s.window.statusBar()->findChildren<QLabel*>()) texts << l->text();
        QVERIFY(texts.contains("For Help, press F1"));
        QVERIFY(!texts.contains("CAP"));
        // Sends the key as an event and then asks for the update directly, not waiting for
        // whatever calls it in normal running. The other two indicators must stay off, so one key
        // does not light them all.
        QTest::keyClick(s.window.MdiArea(), Qt::Key_CapsLock);
        s.window.UpdateIndicators();
        texts.clear();
        for (QLabel* l : s.window.statusBar()->findChildren<QLabel*>()) texts << l->text();
        QVERIFY(texts.contains("CAP"));
        QVERIFY(!texts.contains("NUM") && !texts.contains("SCRL"));
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void tinyPagesLeaveTheWindowLive_data() {
        QTest::addColumn<QString>("demo");
        QTest::addColumn<QSize>("page");
        QTest::newRow("Student's t 40x700") << "Student's t Demonstration" << QSize(40, 700);
        QTest::newRow("Sample Variance 40x700") << "Sample Variance Demonstration" << QSize(40, 700);
        QTest::newRow("Alpha 1x2") << "Alpha Demonstration" << QSize(1, 2);
        QTest::newRow("Power 26x26") << "Power Demonstration" << QSize(26, 26);
    }
    void tinyPagesLeaveTheWindowLive() {
        // Started with --page, OK in the dialog: the window draws and its close box answers.
        QFETCH(QString, demo);
        QFETCH(QSize, page);
        Session s;
        ModalDriver d;
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew(demo));
        d.Then(AcceptParameters());
        // The page size goes in as if it came from the command line, since such extreme sizes
        // could hardly be reached otherwise. What is tested is that drawing on a page one or a few
        // dozen units wide comes to an end at all.
        QVERIFY(s.kivo.InitInstance(app::StartOptions{gfx::Size{page.width(), page.height()}}));
        s.PumpRounds(50);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
        QCOMPARE(int(s.app.Frames().size()), 1);
        const fw::WindowId id = s.Active()->Id();
        // The close request is posted as a message and not sent through Qt, so it has to be
        // fetched by the framework's own loop. If drawing had hung or a run refused to let go, the
        // window would still be found when the rounds run out.
        fw::Msg close;
        close.type = fw::MsgType::Close;
        close.window = id;
        s.app.Post(close);
        QVERIFY(s.PumpUntil([&] { return s.app.FindFrame(id) == nullptr; }));
    }

    void resizingTheMainWindowKeepsTheReferenceSize() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        const int W = core::Resources().m_nRefWidth, H = core::Resources().m_nRefHeight;
        QVERIFY(W > 0 && H > 0);
        QMdiSubWindow* sub = s.window.SubWindowOf(s.Active()->Id());
        sub->showMaximized();
        for (QSize size : {QSize(500, 400), QSize(1100, 900)}) {
            s.window.resize(size);
            s.PumpIdle();
            QCOMPARE(int(core::Resources().m_nRefWidth), W);
            QCOMPARE(int(core::Resources().m_nRefHeight), H);
            // The view follows the window, and keeps the page W x H in its shape.
            QCOMPARE(s.Active()->GetView().ClientSize(), Shown(s.ActiveView()));
            QCOMPARE(s.Active()->GetView().PageSize(), (gfx::Size{W, H}));
        }
    }

    // The keys a student presses in a demonstration window, by the names the
    // demonstrations read, with the modifiers held.
    void keysReachTheViewByName_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("qtMods");
        QTest::addColumn<int>("named");
        QTest::addColumn<int>("mods");
        auto row = [](const char* name, Qt::Key key, Qt::KeyboardModifiers qt, fw::Key named, unsigned mods) {
            QTest::newRow(name) << int(key) << int(qt) << int(named) << int(mods);
        };
        using enum fw::Key;
        row("Esc", Qt::Key_Escape, Qt::NoModifier, Escape, 0);
        row("Space", Qt::Key_Space, Qt::NoModifier, Space, 0);
        row("Enter", Qt::Key_Return, Qt::NoModifier, Enter, 0);
        row("keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, Enter, 0);
        row("Num Lock", Qt::Key_NumLock, Qt::NoModifier, NumLock, 0);
        row("Pause", Qt::Key_Pause, Qt::NoModifier, Pause, 0);
        row("F12", Qt::Key_F12, Qt::NoModifier, F12, 0);
        row("Shift+F10", Qt::Key_F10, Qt::ShiftModifier, F10, fw::kModShift);
        row("left arrow", Qt::Key_Left, Qt::NoModifier, Left, 0);
        row("keypad 7, Num Lock off", Qt::Key_Home, Qt::KeypadModifier, Home, 0);
        row("keypad 5, Num Lock off", Qt::Key_Clear, Qt::KeypadModifier, Clear, 0);
        row("keypad plus", Qt::Key_Plus, Qt::KeypadModifier, NumpadAdd, 0);
        row("plus on the main keys", Qt::Key_Plus, Qt::ShiftModifier, Equal, fw::kModShift);
        row("asterisk on the main keys", Qt::Key_Asterisk, Qt::ShiftModifier, Digit8, fw::kModShift);
        for (int d = 0; d <= 9; ++d) {
            QTest::addRow("digit %d", d) << int(Qt::Key_0) + d << int(Qt::NoModifier) << int(fw::KeyAfter(Digit0, d))
                                         << 0;
            QTest::addRow("keypad %d", d)
                << int(Qt::Key_0) + d << int(Qt::KeypadModifier) << int(fw::KeyAfter(Numpad0, d)) << 0;
        }
    }
    void keysReachTheViewByName() {
        QFETCH(int, key);
        QFETCH(int, qtMods);
        QFETCH(int, named);
        QFETCH(int, mods);
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<ProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        fw::Frame* frame = s.app.OpenNew(probe);
        s.PumpIdle();
        auto& view = static_cast<ProbeView&>(frame->GetView());
        QTest::keyClick(s.ActiveView(), Qt::Key(key), Qt::KeyboardModifiers(qtMods));
        s.PumpIdle();
        // With Shift held, Shift's own press and release come around the key's.
        if (qtMods & Qt::ShiftModifier) {
            std::erase_if(view.keys, [](const ProbeView::Key& k) { return k.key == fw::Key::Shift; });
        }
        QCOMPARE(int(view.keys.size()), 2);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(view.keys[i].down, i == 0);
            QCOMPARE(int(view.keys[i].key), named);
            QCOMPARE(int(view.keys[i].mods), mods);
        }
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    // F1 in a demonstration window is the help command, and its release still reaches the
    // view; the sampling demonstrations abandon a run by it.
    void f1AsksForHelpAndReachesTheView() {
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<ProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        fw::Frame* frame = s.app.OpenNew(probe);
        s.PumpIdle();
        auto& view = static_cast<ProbeView&>(frame->GetView());
        QTest::keyClick(s.ActiveView(), Qt::Key_F1);
        s.PumpIdle();
        QVERIFY(s.platform.Help() && s.platform.Help()->isVisible());
        QCOMPARE(s.platform.Help()->CurrentContext(), 0x20004u);
        QVERIFY(!view.keys.empty());
        QCOMPARE(view.keys.back().down, false);
        QCOMPARE(view.keys.back().key, fw::Key::F1);
        QCOMPARE(int(view.keys.back().mods), 0);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    // Esc pressed in a running Binomial window stops the balls: the run ends stopped, not
    // done, and the window draws nothing more.
    void escStopsARunningDemonstration() {
        Session s;
        ModalDriver d;
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew("Binomial Demonstration"));
        d.Then(AcceptParameters());
        QVERIFY(s.kivo.InitInstance());
        // Looks the document up anew at each call and needs an active window; the condition below
        // therefore tests Active() before it calls this. The cast holds because the window is a
        // Binomial one.
        auto doc = [&] { return static_cast<demos::CQuinDoc*>(s.Active()->GetView().GetDocument()); };
        QVERIFY(s.PumpUntil([&] { return s.Active() && doc()->m_bParamsSet == 1 && s.app.HasRuns(); }));
        // The balls are falling.
        const gfx::Bitmap atStart = s.Active()->GetView().Bitmap();
        QVERIFY(s.PumpUntil([&] { return !(s.Active()->GetView().Bitmap() == atStart); }, 2000));
        QVERIFY(s.app.HasRuns());
        QCOMPARE(int(doc()->m_bStopped), 0);
        // Keypad 1 speeds them up (the board is checked for Esc between moves), then Esc.
        QTest::keyClick(s.ActiveView(), Qt::Key_1, Qt::KeypadModifier);
        s.PumpRounds(20);
        QVERIFY(s.app.HasRuns());
        QTest::keyClick(s.ActiveView(), Qt::Key_Escape);
        // Waits for the run to be gone, not just for the flag. Then both flags are read: stopped
        // is 1 and done is 0, so a run broken off is not mistaken for one that came to its end.
        QVERIFY(s.PumpUntil([&] { return !s.app.HasRuns(); }));
        QCOMPARE(int(doc()->m_bStopped), 1);
        QCOMPARE(int(doc()->m_bDone), 0);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void keysWithoutHandlersChangeNothing() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        fw::Frame* frame = s.Active();
        QVERIFY(frame != nullptr);
        const gfx::Bitmap before = frame->GetView().Bitmap();
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers mods;
        } keys[] = {{Qt::Key_Z, Qt::ControlModifier},      {Qt::Key_X, Qt::ControlModifier},
                    {Qt::Key_V, Qt::ControlModifier},      {Qt::Key_Backspace, Qt::AltModifier},
                    {Qt::Key_Delete, Qt::ShiftModifier},   {Qt::Key_Insert, Qt::ShiftModifier},
                    {Qt::Key_F6, Qt::NoModifier},          {Qt::Key_F6, Qt::ShiftModifier},
                    {Qt::Key_BracketLeft, Qt::NoModifier}, {Qt::Key_Semicolon, Qt::NoModifier},
                    {Qt::Key_Menu, Qt::NoModifier},        {Qt::Key_F13, Qt::NoModifier}};
        // (Ctrl+P prints and Ctrl+C, Ctrl+Insert copy: tested with those commands.)
        for (const auto& k : keys) {
            QTest::keyClick(s.ActiveView(), k.key, k.mods);
            s.PumpIdle();
        }
        QCOMPARE(int(s.app.Frames().size()), 1);
        QCOMPARE(s.Active(), frame);
        QCOMPARE(frame->Title(), std::string("Alpha 1"));
        QVERIFY(frame->GetView().Bitmap() == before);
        QVERIFY(s.platform.Help() == nullptr);
        QCOMPARE(d.seen.size(), 3);  // question, New, parameters: nothing since
        // The same route does reach the table: Ctrl+N opens the list.
        d.Then(ChooseNew(QString()));
        QTest::keyClick(s.ActiveView(), Qt::Key_N, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(d.seen.size(), 4);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void keysReachAViewPressedAndReleasedOnce_data() {
        QTest::addColumn<QString>("between");
        QTest::newRow("auto-repeat") << "repeat";
        QTest::newRow("focus out") << "focus";
    }
    void keysReachAViewPressedAndReleasedOnce() {
        // A held key repeats its press alone; a key held as the focus leaves the view is
        // released elsewhere, so its release here is not the view's.
        QFETCH(QString, between);
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        fw::DocTemplate probe{4, "\nProbe\nProbe Demonstration\n\n\n\n",
                              [] { return std::make_unique<ProbeDocument>(); },
                              [] { return std::make_unique<KeyProbe>(); }};
        fw::Frame* frame = s.app.OpenNew(probe);
        QVERIFY(frame != nullptr);
        s.PumpIdle();
        auto& view = static_cast<KeyProbe&>(frame->GetView());
        qtui::ViewWidget* widget = s.window.ViewOf(frame->Id());
        QVERIFY(widget != nullptr);
        auto key = [&](QEvent::Type type, bool repeat) {
            QKeyEvent e(type, Qt::Key_1, Qt::NoModifier, "1", repeat);
            QApplication::sendEvent(widget, &e);
        };
        key(QEvent::KeyPress, false);
        if (between == "repeat") {
            key(QEvent::KeyRelease, true);
            key(QEvent::KeyPress, true);
        } else {
            QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
            QApplication::sendEvent(widget, &out);
        }
        key(QEvent::KeyRelease, false);
        s.PumpIdle();
        const std::vector<std::string> expected = between == "repeat"
                                                      ? std::vector<std::string>{"down 1", "down 1", "up 1"}
                                                      : std::vector<std::string>{"down 1"};
        QCOMPARE(view.log, expected);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
        s.app.CloseFrame(frame->Id());
        s.PumpIdle();
    }

    // Esc pressed to close a menu, a dialog or a message box: its release reaches the
    // demonstration's window, which never had the press.
    void aReleaseWhosePressWentElsewhereIsIgnored_data() {
        QTest::addColumn<QString>("demo");
        QTest::addColumn<QString>("closing");
        QTest::newRow("Regression, a menu") << "Regression Demonstration"
                                            << "menu";
        QTest::newRow("Anova2, the practice question") << "Anova2 Demonstration"
                                                       << "box";
        QTest::newRow("Binomial, the About box") << "Binomial Demonstration"
                                                 << "about";
        QTest::newRow("Binomial, a menu") << "Binomial Demonstration"
                                          << "menu";
    }
    void aReleaseWhosePressWentElsewhereIsIgnored() {
        QFETCH(QString, demo);
        QFETCH(QString, closing);
        Session s;
        ModalDriver d;
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew(demo));
        if (demo.startsWith("Binomial")) d.Then(AcceptParameters());
        // The practice question is answered below, by Esc.
        if (demo.startsWith("Anova2")) d.Then(LeaveOpen());
        QVERIFY(s.kivo.InitInstance());
        std::vector<gfx::TextRecord> texts;
        s.PumpUntil([&] { return d.AllUsed() && s.Active() != nullptr; });
        fw::Frame* frame = s.Active();
        QVERIFY(frame != nullptr);
        frame->GetView().SetTextLog(&texts);
        s.PumpRounds(20);
        qtui::ViewWidget* view = s.ActiveView();
        QVERIFY(view != nullptr);
        // The pegboard at a brisk pace (keypad 1), so that a stop is seen soon.
        if (demo.startsWith("Binomial")) QTest::keyClick(view, Qt::Key_1, Qt::KeypadModifier);
        const gfx::Bitmap before = frame->GetView().Bitmap();
        const size_t textsBefore = texts.size();

        if (closing == "menu") {
            QMenu* menu = s.window.menuBar()->actions().front()->menu();
            menu->popup(QPoint(0, 0));
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QTest::keyPress(menu, Qt::Key_Escape);
            QVERIFY(!menu->isVisible());
        } else {
            if (closing == "about") {
                d.Then(LeaveOpen());
                s.app.PostCommand(fw::ID_APP_ABOUT, frame->Id());
            }
            QVERIFY(s.PumpUntil([&] { return QApplication::activeModalWidget() != nullptr && d.AllUsed(); }));
            QTest::keyPress(QApplication::activeModalWidget(), Qt::Key_Escape);
            QVERIFY(s.PumpUntil([&] { return QApplication::activeModalWidget() == nullptr; }));
        }
        QTest::keyRelease(view, Qt::Key_Escape);
        s.PumpRounds(30);

        QVERIFY(d.unexpected.isEmpty());
        QVERIFY(s.app.FindFrame(frame->Id()) == frame);
        if (demo.startsWith("Regression")) {
            // No answer before the student has placed a line.
            QVERIFY(frame->GetView().Bitmap() == before);
            QCOMPARE(texts.size(), textsBefore);
        } else if (demo.startsWith("Anova2")) {
            // "No" goes to the data session, which waits for a key with its prompt shown.
            QVERIFY(frame->GetView().RunInProgress());
            QVERIFY(texts.size() > textsBefore);
            QCOMPARE(QString::fromStdString(texts.back().text), QString("Hit any key when ready for DATA SESSION."));
            QCOMPARE(texts.back().color, gfx::RGB(228, 228, 228));
        } else {
            // The pegboard goes on.
            const uint32_t from = s.platform.TickCount();
            s.PumpUntil([&] { return s.platform.TickCount() - from > 400; }, 1000);
            QVERIFY(frame->GetView().RunInProgress());
            QCOMPARE(static_cast<demos::CQuinDoc&>(frame->GetDocument()).m_bStopped, int16_t(0));
        }
        frame->GetView().SetTextLog(nullptr);
    }

    // The keyboard in the dialogs: arrows choose in a radio group; a dialog with an entry
    // opens with the focus in it, its text selected, so a typed number goes in.
    void dialogsTakeTheKeyboardWhereAPersonTypes() {
        Session s;
        ModalDriver d;
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew("Binomial Spinner Demonstration"));
        QString focusBefore, focusAfter, checkedAfterUp;
        d.Then([&](QWidget* w) {
            auto focused = [w] {
                auto* b = qobject_cast<QAbstractButton*>(w->focusWidget());
                return b ? b->text() : QString();
            };
            focusBefore = focused();
            QTest::keyClick(w->focusWidget(), Qt::Key_Down);
            focusAfter = focused();
            // Up and back down: the group goes round, and the last arrow decides.
            QTest::keyClick(w->focusWidget(), Qt::Key_Up);
            for (QRadioButton* r : w->findChildren<QRadioButton*>()) {
                if (r->isChecked()) checkedAfterUp = r->text();
            }
            QTest::keyClick(w->focusWidget(), Qt::Key_Down);
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        });
        QVERIFY(s.kivo.InitInstance());
        QVERIFY(s.PumpUntil(
            [&] { return d.AllUsed() && s.Active() != nullptr && QApplication::activeModalWidget() == nullptr; }));
        s.PumpRounds(10);
        QCOMPARE(focusBefore, QString("Left Probability = 1/2"));
        QCOMPARE(focusAfter, QString("Left Probability = 3/4"));
        QCOMPARE(checkedAfterUp, QString("Left Probability = 1/2"));
        fw::Frame* skin = s.Active();
        QVERIFY(skin != nullptr);
        const auto& doc = static_cast<demos::CSkinDoc&>(skin->GetDocument());
        QCOMPARE(doc.m_bParamsSet, int16_t(1));
        QCOMPARE(doc.m_nProbChoice, int16_t(1));

        // Correlation's "How many pairs?", from the right button: typed over at once.
        d.Then(ChooseNew("Correlation Demonstration"));
        s.app.PostCommand(fw::ID_FILE_NEW);
        QVERIFY(s.PumpUntil(
            [&] { return d.AllUsed() && s.Active() != skin && QApplication::activeModalWidget() == nullptr; }));
        s.PumpIdle();
        QString focusClass, selected, text;
        d.Then([&](QWidget* w) {
            focusClass = w->focusWidget() ? w->focusWidget()->metaObject()->className() : QString();
            if (auto* e = qobject_cast<QLineEdit*>(w->focusWidget())) {
                selected = e->selectedText();
                text = e->text();
            }
            QTest::keyClick(w->focusWidget(), Qt::Key_3);
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        });
        QTest::mouseClick(s.ActiveView(), Qt::RightButton, {}, QPoint(100, 100));
        QVERIFY(s.PumpUntil([&] { return d.AllUsed() && QApplication::activeModalWidget() == nullptr; }));
        s.PumpIdle();
        QCOMPARE(focusClass, QString("QLineEdit"));
        QCOMPARE(selected, text);
        QVERIFY(d.unexpected.isEmpty());
    }

    // F1 in the middle of a sampling run: help opens, the run is abandoned, and the window
    // says so and goes on when asked.
    // Alpha's tails: Tab reaches the group, an arrow chooses as it moves, Enter runs what is
    // chosen (the focused button is the checked one).
    void alphasTailsAreChosenByTheArrows() {
        Session s;
        ModalDriver d;
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew("Alpha Demonstration"));
        QString focused, checked;
        d.Then([&](QWidget* w) {
            QTest::keyClick(w->focusWidget(), Qt::Key_Tab);
            QTest::keyClick(w->focusWidget(), Qt::Key_Down);
            if (auto* b = qobject_cast<QAbstractButton*>(w->focusWidget())) focused = b->text();
            for (QRadioButton* r : w->findChildren<QRadioButton*>()) {
                if (r->isChecked() && r->text().endsWith("tailed")) checked = r->text();
            }
            QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        });
        QVERIFY(s.kivo.InitInstance());
        QVERIFY(s.PumpUntil(
            [&] { return d.AllUsed() && s.Active() != nullptr && QApplication::activeModalWidget() == nullptr; }));
        s.PumpRounds(10);
        QCOMPARE(focused, QString("Two-tailed"));
        QCOMPARE(checked, QString("Two-tailed"));
        const auto& doc = static_cast<demos::CAlphDoc&>(s.Active()->GetDocument());
        QCOMPARE(doc.m_bParamsSet, int16_t(1));
        QCOMPARE(doc.m_nTails, int16_t(1));
        QVERIFY(d.unexpected.isEmpty());
    }

    void helpDuringASamplingRunLeavesAWindowThatGoesOn() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Central Limit Demonstration");
        fw::Frame* frame = s.Active();
        QVERIFY(frame != nullptr);
        std::vector<gfx::TextRecord> texts;
        frame->GetView().SetTextLog(&texts);
        auto drawn = [&](const std::string& text) {
            return std::count_if(texts.begin(), texts.end(), [&](const gfx::TextRecord& t) { return t.text == text; });
        };
        QVERIFY(s.PumpUntil([&] { return frame->GetView().RunInProgress(); }));
        QTest::keyClick(s.ActiveView(), Qt::Key_F1);
        // The run ends once the formula on show has had its time (2.5 s).
        QVERIFY(s.PumpUntil([&] { return !frame->GetView().RunInProgress(); }, 10000));
        QVERIFY(s.platform.Help() != nullptr && s.platform.Help()->isVisible());
        QCOMPARE(drawn(core::kStoppedForHelp), 1);
        s.PumpIdle();
        QVERIFY(!frame->GetView().RunInProgress());
        // Enter runs it again from the start.
        QTest::keyClick(s.ActiveView(), Qt::Key_Return);
        QVERIFY(s.PumpUntil([&] { return frame->GetView().RunInProgress(); }, 50));
        QTest::keyClick(s.ActiveView(), Qt::Key_0);
        QVERIFY(s.PumpUntil([&] { return !frame->GetView().RunInProgress(); }, 4000));
        const auto& doc = static_cast<demos::CSamplingDoc&>(frame->GetDocument());
        QCOMPARE(doc.m_bDone, int16_t(1));
        QVERIFY(doc.m_pBins != nullptr);
        frame->GetView().SetTextLog(nullptr);
    }

    // A window of another shape than the page's shows the page in its shape, centred,
    // with bands of the picture's background; clicks go through the same transform. A
    // window of the page's own shape is all page, as before.
    void aWindowOfAnotherShapeKeepsThePagesShape() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Central Limit Demonstration");
        fw::Frame* frame = s.Active();
        QVERIFY(frame != nullptr);
        // Let the run go at full speed to its end.
        QTest::keyClick(s.ActiveView(), Qt::Key_0);
        QVERIFY(s.PumpUntil([&] { return !frame->GetView().RunInProgress(); }, 4000));
        const gfx::Size page = frame->GetView().PageSize();
        QMdiSubWindow* sub = s.window.SubWindowOf(frame->Id());
        qtui::ViewWidget* view = s.ActiveView();
        const QSize extra = sub->size() - view->size();

        // Wide and flat: 2.5 times the page's width for its height.
        sub->resize(QSize(page.cx / 2 * 5 / 4, page.cy / 4) + extra);
        s.PumpIdle();
        const gfx::Size device = view->DeviceSize();
        const gfx::Rect r = view->PageRect();
        QCOMPARE(r.Height(), device.cy);
        QVERIFY(std::abs(r.Width() - int(std::lround(double(device.cy) * page.cx / page.cy))) <= 1);
        QVERIFY(std::abs(r.left - (device.cx - r.right)) <= 1);
        QCOMPARE(frame->GetView().ClientSize(), (gfx::Size{r.Width(), r.Height()}));
        // On the screen: the bands in the sampling demonstrations' grey.
        const QImage shot = view->grab().toImage();
        const qreal dpr = view->devicePixelRatioF();
        QCOMPARE(QColor(shot.pixel(QPoint(1, shot.height() / 2))), QColor(192, 192, 192));
        QCOMPARE(QColor(shot.pixel(QPoint(shot.width() - 2, shot.height() / 2))), QColor(192, 192, 192));
        // The page itself, as the view drew it, at its place.
        const gfx::Color mid = frame->GetView().Bitmap().At(r.Width() / 2, r.Height() / 2);
        QCOMPARE(QColor(shot.pixel(QPoint(int((r.left + r.Width() / 2) / dpr), int((r.top + r.Height() / 2) / dpr)))),
                 QColor(mid.r, mid.g, mid.b));

        // Clicks: a click in the page lands on its page point; one in a band is no click.
        std::vector<gfx::Point> clicks;
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [&clicks] {
                struct V : PageProbeView {
                    std::vector<gfx::Point>* out = nullptr;
                    void OnLButtonDown(unsigned, gfx::Point pt) override { out->push_back(DPtoLP(pt)); }
                };
                auto v = std::make_unique<V>();
                v->out = &clicks;
                return v;
            });
        fw::Frame* probeFrame = s.app.OpenNew(probe);
        s.PumpIdle();
        QMdiSubWindow* probeSub = s.window.SubWindowOf(probeFrame->Id());
        qtui::ViewWidget* probeView = s.window.ViewOf(probeFrame->Id());
        probeSub->resize(QSize(page.cx / 2 * 5 / 4, page.cy / 4) + extra);
        s.PumpIdle();
        const gfx::Rect pr = probeView->PageRect();
        QTest::mouseClick(probeView, Qt::LeftButton, {}, QPoint(1, probeView->height() / 2));
        QTest::mouseClick(probeView, Qt::LeftButton, {}, QPoint(int(pr.left / dpr), 0));
        QTest::mouseClick(probeView, Qt::LeftButton, {},
                          QPoint(int((pr.left + pr.Width() / 2) / dpr), int((pr.top + pr.Height() / 2) / dpr)));
        s.PumpIdle();
        QCOMPARE(int(clicks.size()), 2);
        // Within a device pixel, which covers several page units at this size.
        const int unit = page.cx / pr.Width() + 1;
        QVERIFY(pr.left > 0);
        QVERIFY(std::abs(clicks[0].x) <= unit && std::abs(clicks[0].y) <= unit);
        QVERIFY(std::abs(clicks[1].x - page.cx / 2) <= unit && std::abs(clicks[1].y - page.cy / 2) <= unit);

        // The page's own shape: all page.
        probeSub->resize(QSize(page.cx / 2, page.cy / 2) + extra);
        s.PumpIdle();
        QCOMPARE(probeView->PageRect().left, 0);
        QCOMPARE(probeView->PageRect().top, 0);
        QCOMPARE(probeFrame->GetView().ClientSize(), probeView->DeviceSize());
    }

    // The status bar says which keys the active window understands now: at the default
    // pace a run of 10000 samples takes hours, and 0 finishes it.
    void theStatusBarSaysWhichKeysWorkNow() {
        Session s;
        ModalDriver d;
        auto pane = [&] {
            s.window.UpdateKeyHint();
            for (QLabel* l : s.window.statusBar()->findChildren<QLabel*>()) {
                if (l->property("kivoIndicator").isNull()) return l->text();
            }
            return QString();
        };
        StartWithNew(s, d, "Central Limit Demonstration");
        fw::Frame* sampling = s.Active();
        QVERIFY(s.PumpUntil([&] { return sampling->GetView().RunInProgress(); }));
        QCOMPARE(pane(), QString("1-9 speed, 0 full speed, Space or Num Lock one sample at a time, Esc stop"));
        QTest::keyClick(s.ActiveView(), Qt::Key_0);
        QVERIFY(s.PumpUntil([&] { return !sampling->GetView().RunInProgress(); }, 4000));
        // A finished run says why it ended, all counted or a column full, whatever the seed.
        QVERIFY2(pane() == "The run ended: every sample was counted" ||
                     pane() == "The run ended: a column reached the top of the plot",
                 qPrintable(pane()));

        // A spinner waiting for its key.
        d.Then(ChooseNew("Binomial Spinner Demonstration"));
        d.Then(AcceptParameters());
        s.app.PostCommand(fw::ID_FILE_NEW);
        QVERIFY(s.PumpUntil([&] { return s.Active() != sampling && s.Active()->GetView().RunWaitsForKey(); }, 10000));
        QCOMPARE(pane(), QString("Press any key to spin"));
        // Back in the finished window.
        s.window.ActivateFrame(sampling->Id());
        s.PumpIdle();
        QVERIFY2(pane().startsWith("The run ended: "), qPrintable(pane()));

        // An Anova session: each wait says its keys, the moving target its arrows and Space.
        fw::Frame* spinner = s.Active();
        d.Then(ChooseNew("Anova Demonstration"));
        d.Then(Answer(QMessageBox::No));
        s.app.PostCommand(fw::ID_FILE_NEW);
        QVERIFY(s.PumpUntil([&] { return s.Active() != spinner && s.Active()->GetView().RunWaitsForKey(); }, 10000));
        QCOMPARE(pane(), QString("Any key: go on; Esc ends the session"));  // "... for DATA SESSION."
        QTest::keyClick(s.ActiveView(), Qt::Key_Space);
        QVERIFY(s.PumpUntil([&] { return s.Active()->GetView().RunWaitsForKey(); }, 10000));
        QCOMPARE(pane(), QString("Any key: go on; Esc ends the session"));  // "Hit any key when ready."
        QTest::keyClick(s.ActiveView(), Qt::Key_Space);
        s.PumpRounds(3);
        QCOMPARE(pane(),
                 QString("Click the target, or aim with the arrow keys and shoot with Space; S slows the targets; "
                         "Esc ends the session"));
        QVERIFY(d.unexpected.isEmpty());
    }

    // Nothing polls the toolbar and the status bar: the program's own loop brings them up to
    // date once it has handled what woke it, so a window switched to or a run that ends
    // shows at once, and an idle program sleeps.
    void theBarsFollowWithoutBeingAsked() {
        Session s;
        ModalDriver d;
        const QString running = "1-9 speed, 0 full speed, Space or Num Lock one sample at a time, Esc stop";
        auto shown = [&] {
            for (QLabel* l : s.window.statusBar()->findChildren<QLabel*>()) {
                if (l->property("kivoIndicator").isNull()) return l->text();
            }
            return QString();
        };
        // Each toolbar button as the active window's commands say.
        auto toolbarFollows = [&] {
            const fw::WindowId active = s.Active() ? s.Active()->Id() : fw::kMainWindow;
            for (QAction* a : s.window.ToolBar()->actions()) {
                const int command = a->property("kivoCommand").toInt();
                if (a->isEnabled() != s.app.UpdateCommand(command, active).enabled) return false;
            }
            return true;
        };
        StartWithNew(s, d, "Central Limit Demonstration");
        fw::Frame* sampling = s.Active();
        QVERIFY(s.PumpUntil([&] { return sampling->GetView().RunInProgress(); }));
        s.PumpRounds(5);
        QCOMPARE(shown(), running);
        QVERIFY(toolbarFollows());

        d.Then(ChooseNew("Binomial Spinner Demonstration"));
        d.Then(AcceptParameters());
        s.app.PostCommand(fw::ID_FILE_NEW);
        QVERIFY(s.PumpUntil([&] { return s.Active() != sampling && s.Active()->GetView().RunWaitsForKey(); }, 10000));
        fw::Frame* spinner = s.Active();
        s.PumpRounds(2);
        QCOMPARE(shown(), QString("Press any key to spin"));
        QVERIFY(toolbarFollows());

        // Switching windows, either way.
        s.window.ActivateFrame(sampling->Id());
        s.PumpRounds(2);
        QCOMPARE(shown(), running);
        s.window.ActivateFrame(spinner->Id());
        s.PumpRounds(2);
        QCOMPARE(shown(), QString("Press any key to spin"));
        s.window.ActivateFrame(sampling->Id());
        s.PumpRounds(2);
        QCOMPARE(shown(), running);

        // The run ends by itself once 0 lets it go at full speed: the pane says so with no
        // key or click after it.
        QTest::keyClick(s.ActiveView(), Qt::Key_0);
        QVERIFY(s.PumpUntil([&] { return !sampling->GetView().RunInProgress(); }, 4000));
        s.PumpRounds(2);
        QVERIFY2(shown().startsWith("The run ended: "), qPrintable(shown()));
        QVERIFY(toolbarFollows());

        // Closing the active window: the spinner's keys again.
        s.app.CloseFrame(sampling->Id());
        QVERIFY(s.PumpUntil([&] { return s.Active() == spinner; }));
        s.PumpRounds(2);
        QCOMPARE(shown(), QString("Press any key to spin"));
        QVERIFY(toolbarFollows());
        QVERIFY(d.unexpected.isEmpty());
    }

    // A step of a run repaints what it changed, not the whole view, and the screen shows
    // exactly the bitmap all the same: after steps, and after a resize with bands beside.
    void aRunRepaintsOnlyWhatChanged() {
        Session s;
        ModalDriver d;
        s.window.show();
        StartWithNew(s, d, "Central Limit Demonstration");
        fw::Frame* sampling = s.Active();
        qtui::ViewWidget* view = s.ActiveView();
        QVERIFY(s.PumpUntil([&] { return sampling->GetView().RunInProgress(); }));
        // Where the screen (the window's backing store, not a fresh paint) first differs from
        // the bitmap; empty where it shows it all.
        auto firstDifference = [&]() -> QString {
            QWidget* top = view->window();
            const QImage screen = top->screen()->grabWindow(top->winId()).toImage();
            const QPoint at = view->mapTo(view->window(), QPoint(0, 0));
            const gfx::Bitmap& bm = sampling->GetView().Bitmap();
            const gfx::Rect page = view->PageRect();
            for (int y = 0; y < bm.Height(); ++y) {
                for (int x = 0; x < bm.Width(); ++x) {
                    const QRgb px = screen.pixel(at.x() + page.left + x, at.y() + page.top + y);
                    const gfx::Color c = bm.At(x, y);
                    if (qRed(px) != c.r || qGreen(px) != c.g || qBlue(px) != c.b) {
                        return QString("the screen differs from the bitmap at %1,%2").arg(x).arg(y);
                    }
                }
            }
            return {};
        };
        // The loop refreshes the screen before it waits: once it has, the screen shows the
        // bitmap (a rectangle left out would stay wrong however long the loop turns).
        auto screenShowsBitmap = [&] {
            if (s.PumpUntil([&] { return firstDifference().isEmpty(); }, 300)) return true;
            qWarning("%s", qPrintable(firstDifference()));
            return false;
        };
        const qint64 whole = qint64(view->width()) * view->height();
        qint64 most = 0, total = 0;
        int refreshes = 0;
        // The quickest pace that still draws every sample: one each half second.
        QTest::keyClick(view, Qt::Key_1);
        const int first = view->ScreenPaints();
        QVERIFY(s.PumpUntil([&] { return view->ScreenPaints() != first; }, 2000));
        for (int step = 0; step < 6; ++step) {
            const int before = view->ScreenPaints();
            if (!s.PumpUntil([&] { return view->ScreenPaints() != before; }, 2000)) break;
            qint64 area = 0;
            for (const QRect& r : view->LastRefreshed()) area += qint64(r.width()) * r.height();
            most = std::max(most, area);
            total += area;
            ++refreshes;
        }
        QVERIFY(refreshes >= 5);
        QVERIFY2(most < whole / 4, qPrintable(QString("%1 of %2").arg(most).arg(whole)));
        qInfo("pixels repainted per refresh: %lld on average, at most %lld, of %lld", total / refreshes, most, whole);
        QVERIFY(screenShowsBitmap());

        // A window of another shape: the page with bands beside, all of it painted again.
        QMdiSubWindow* sub = s.window.SubWindowOf(sampling->Id());
        sub->resize(sub->width() - 150, sub->height());
        s.PumpRounds(10);
        QVERIFY(screenShowsBitmap());
        s.PumpRounds(20);
        QVERIFY(screenShowsBitmap());
        QTest::keyClick(view, Qt::Key_Escape);
        s.PumpIdle();
        QVERIFY(screenShowsBitmap());
    }

    // --- Files ---------------------------------------------------------------------------

    void openingFilesCreatesWindowsOfTheirType() {
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        const QString alp = File("x.alp", "not read"), txt = File("x.txt", "not read either");

        // Ctrl+O: the file dialog with every registered filter in catalogue order.
        QString title;
        QStringList filters;
        d.Then(ChooseFile(alp, &title, &filters));
        d.Then(PressIn("Cancel"));  // the new window's parameter dialog
        QTest::keyClick(s.window.MdiArea(), Qt::Key_O, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(title, QString("File Open"));
        QStringList expected;
        for (const auto& t : s.kivo.Templates()) {
            expected << QString::fromStdString(t->GetDocString(fw::DocTemplate::DocName) + " Files (*" +
                                               t->GetDocString(fw::DocTemplate::FilterExt) + ")");
        }
        expected << "All Files (*)";
        QCOMPARE(filters, expected);
        // One "All Files", which shows files without an extension too.
        QCOMPARE(filters.filter(QRegularExpression("^All Files")).size(), 1);
        QVERIFY(filters.contains("Complete Means Files (*.all)"));
        QCOMPARE(int(s.app.Frames().size()), 1);
        QCOMPARE(s.Active()->Title(), std::string("x.alp"));
        QCOMPARE(s.Active()->GetTemplate().ResourceId(), 124);
        QCOMPARE(s.window.SubWindowOf(s.Active()->Id())->windowTitle(), QString("x.alp"));

        // Dropped on the main window: an open file only activates its window; another
        // extension opens as the first type of the list, Binomial once it exists.
        d.Then(PressIn("Cancel"));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(txt)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&s.window, &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&s.window, &drop);
        s.PumpIdle();
        QVERIFY2(s.app.Frames().size() == 2,
                 qPrintable(d.seen.join(" / ") + " unexpected: " + d.unexpected.join(" / ")));
        QCOMPARE(s.Active()->Title(), std::string("x.txt"));
        const int first = s.kivo.Templates().front()->ResourceId();
        QCOMPARE(s.Active()->GetTemplate().ResourceId(), first);
        QCOMPARE(first, 111);

        mime.setUrls({QUrl::fromLocalFile(files_.path() + "/./x.alp")});
        QApplication::sendEvent(&s.window, &enter);
        QDropEvent again(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&s.window, &again);
        s.PumpIdle();
        QCOMPARE(int(s.app.Frames().size()), 2);
        QCOMPARE(s.Active()->Title(), std::string("x.alp"));
        QCOMPARE(s.window.MdiArea()->activeSubWindow(), s.window.SubWindowOf(s.Active()->Id()));

        // Nothing was read or written.
        QCOMPARE(Slurp(alp), std::string("not read"));
        QCOMPARE(Slurp(txt), std::string("not read either"));
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void filesThatCannotBeOpenedGiveTheMessageAndNoWindow() {
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        QDir(files_.path()).mkpath("folder.alp");
        const QString fifo = files_.filePath("pipe.bet");
        // A pipe with nobody at the other end: opening it for reading in the ordinary way would
        // wait until a writer came, and the test would hang there instead of failing.
        QCOMPARE(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
        for (const QString& path : {files_.filePath("missing.alp"), files_.filePath("folder.alp")}) {
            QString text;
            // The handler is queued before the call, yet the text is still empty right after it.
            // That shows that the call returns null at once and leaves the message box open; it is
            // answered in the pumping that follows.
            d.Then(Answer(QMessageBox::Ok, &text));
            QVERIFY(s.kivo.OpenDocumentFile(path.toStdString()) == nullptr);
            // The message is shown, not waited for.
            QVERIFY(text.isEmpty());
            s.PumpIdle();
            QCOMPARE(text, QString("Failed to open document."));
            QVERIFY(s.app.Frames().empty());
            QVERIFY(s.window.MdiArea()->subWindowList().isEmpty());
        }
        // A named pipe is never waited on: nothing is read from it.
        d.Then(PressIn("Cancel"));
        // The pipe does open as a document, since its contents are never looked at: the name gives
        // the title and the extension gives the type.
        QVERIFY(s.kivo.OpenDocumentFile(fifo.toStdString()) != nullptr);
        s.PumpIdle();
        QCOMPARE(s.Active()->Title(), std::string("pipe.bet"));
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void savingWritesZeroBytesAndRetitles() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        const QString target = files_.filePath("a.alp");
        QString title, proposed;
        QStringList filters;
        d.Then(ChooseFile(target, &title, &filters, &proposed));
        QTest::keyClick(s.ActiveView(), Qt::Key_S, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(title, QString("File Save As"));
        QCOMPARE(filters, QStringList{"Alpha Files (*.alp)"});
        QCOMPARE(proposed, QString("Alpha 1.alp"));
        QVERIFY(QFileInfo::exists(target));
        QCOMPARE(QFileInfo(target).size(), 0);
        QCOMPARE(s.Active()->Title(), std::string("a.alp"));
        QCOMPARE(s.window.SubWindowOf(s.Active()->Id())->windowTitle(), QString("a.alp"));

        // Saved again: to the same file, without asking.
        QTest::keyClick(s.ActiveView(), Qt::Key_S, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(QFileInfo(target).size(), 0);

        // A document opened from a file with content keeps that content.
        const QString kept = File("kept.bet", "someone's data");
        d.Then(PressIn("Cancel"));
        s.kivo.OpenDocumentFile(kept.toStdString());
        s.PumpIdle();
        QTest::keyClick(s.ActiveView(), Qt::Key_S, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(Slurp(kept), std::string("someone's data"));
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void savingIntoAReadOnlyFolderSaysSo() {
        // A folder this process may not write to: made read-only, or, for a user whom
        // permissions do not stop, one of the kernel's.
        QDir(files_.path()).mkpath("locked");
        QString folder = files_.filePath("locked");
        ::chmod(folder.toUtf8().constData(), 0555);
        if (::access(folder.toUtf8().constData(), W_OK) == 0) folder = "/sys";
        const QString target = folder + "/b.alp";

        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        QString message;
        d.Then(ChooseFile(target));
        d.Then(Answer(QMessageBox::Ok, &message));
        s.kivo.OnFileSave();
        s.PumpIdle();
        QCOMPARE(message, "Unable to write to " + target + ", it is read-only or opened by someone else.");
        QVERIFY(!QFileInfo::exists(target));
        QCOMPARE(s.Active()->Title(), std::string("Alpha 1"));
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
        ::chmod(files_.filePath("locked").toUtf8().constData(), 0755);
    }

    void savingOntoWhatIsNotARegularFileIsRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << "fifo";
        QTest::newRow("named pipe with a reader") << "fifo-read";
        QTest::newRow("device") << "device";
    }
    void savingOntoWhatIsNotARegularFileIsRefused() {
        // Opened as a document, then Ctrl+S: a message, not a wait for a reader for ever.
        QFETCH(QString, kind);
        // The device case uses this path as it stands; it exists already and must not be removed,
        // which the last line takes care of.
        QString path = "/dev/null";
        int reader = -1;
        if (kind.startsWith("fifo")) {
            path = files_.filePath("save-" + kind + ".alp");
            QCOMPARE(::mkfifo(path.toUtf8().constData(), 0600), 0);
            // Opened without blocking, since nobody writes to the pipe yet. With a reader present,
            // opening it for writing would succeed at once, so this case cannot be caught by a
            // failing open: the kind of file itself has to be looked at.
            if (kind == "fifo-read") reader = ::open(path.toUtf8().constData(), O_RDONLY | O_NONBLOCK);
        }
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        d.Then(PressIn("Cancel"));
        // Opening is allowed for all three kinds; it is the saving that must be refused. The
        // document now has a path, so Ctrl+S goes straight to the writing without a file dialog.
        QVERIFY(s.kivo.OpenDocumentFile(path.toStdString()) != nullptr);
        s.PumpIdle();
        const std::string title = s.Active()->Title();
        QString message;
        d.Then(Answer(QMessageBox::Ok, &message));
        QTest::keyClick(s.ActiveView(), Qt::Key_S, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(message, "Unable to write to " + path + ", it is read-only or opened by someone else.");
        QCOMPARE(s.Active()->Title(), title);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
        if (reader >= 0) ::close(reader);
        if (path != "/dev/null") QFile::remove(path);
    }

    void aProfileThatCannotBeReadIsIgnored_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("said");
        QTest::newRow("missing") << "missing" << false;
        QTest::newRow("named pipe") << "fifo" << true;
        QTest::newRow("endless device") << "/dev/zero" << true;
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("too large") << "large" << true;
    }
    void aProfileThatCannotBeReadIsIgnored() {
        QFETCH(QString, kind);
        QFETCH(bool, said);
        QDir(config_.path()).mkpath("kivo");
        const QString ini = config_.path() + "/kivo/KIVO.INI";
        const QByteArray name = ini.toUtf8();
        if (kind == "fifo") QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        if (kind == "/dev/zero") QCOMPARE(::symlink("/dev/zero", name.constData()), 0);
        if (kind == "folder") QVERIFY(QDir().mkpath(ini));
        if (kind == "large") {
            std::string text = "[Recent File List]\nFile1=/tmp/one.alp\n[Settings]\nPreviewPages=2\n";
            text.resize(app::kMaxProfileBytes + 1, ';');
            std::ofstream(ini.toStdString()) << text;
        }
        // Standard error into a file of its own while the program starts.
        const QString errPath = files_.filePath("stderr-" + QString::number(qHash(kind)));
        std::fflush(stderr);
        const int saved = ::dup(2);
        const int err = ::open(errPath.toUtf8().constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(err, 2);
        ::close(err);
        {
            Session s;
            ModalDriver d;
            StartWithNoWindow(s, d);
            std::fflush(stderr);
            ::dup2(saved, 2);
            ::close(saved);
            QVERIFY(s.window.isVisible());
            QVERIFY(s.kivo.RecentFiles().empty());
            QCOMPARE(s.kivo.GetProfile().previewPages, 0);
            QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
        }
        const std::string written = Slurp(errPath);
        if (said)
            QCOMPARE(written, "kivo: " + ini.toStdString() + " is ignored: " +
                                  (kind == "large" ? "larger than 1048576 bytes" : "not a regular file") + "\n");
        else QCOMPARE(written, std::string());
        if (kind == "folder") QDir().rmdir(ini);
        else QFile::remove(ini);
    }

    // --- Copy, Save Picture As, Export Data ------------------------------------------------

    // The view's picture as the clipboard holds an image.
    static bool SameAsView(const QImage& image, const fw::View& view) {
        // The size is compared first, as the loop below reads both pictures row by row with the
        // bitmap's measures.
        const gfx::Bitmap& bm = view.Bitmap();
        const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        if (rgb.width() != bm.Width() || rgb.height() != bm.Height()) return false;
        for (int y = 0; y < bm.Height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < bm.Width(); ++x) {
                // The top byte is left out of the comparison on both sides: it is not part of the
                // colour, and the clipboard's image may have it filled differently.
                if ((line[x] & 0xFFFFFF) != (bm.Row(y)[x] & 0xFFFFFF)) return false;
            }
        }
        return true;
    }

    void copyPutsThePictureAndTheDataOnTheClipboard() {
        Session s;
        ModalDriver d;
        QClipboard* clipboard = QGuiApplication::clipboard();
        // Power with its dialog cancelled: no run yet, so nothing is copied.
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew("Power Demonstration"));
        d.Then(PressIn("Cancel"));
        QVERIFY(s.kivo.InitInstance());
        s.PumpIdle();
        // A known text is put on the clipboard first. If it is still there after Ctrl+C and no
        // image has joined it, the command really did nothing, and did not, say, copy an empty
        // table.
        clipboard->setText("kept");
        QTest::keyClick(s.ActiveView(), Qt::Key_C, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(clipboard->text(), QString("kept"));
        QVERIFY(!clipboard->mimeData()->hasImage());
        // Started and drawn: both shortcuts copy the picture and the table.
        d.Then(AcceptParameters());
        s.app.PostCommand(resources::ID_START_DEMO, s.Active()->Id());
        s.PumpIdle();
        const fw::View& view = s.Active()->GetView();
        const std::optional<fw::DataTable> data = view.Data();
        QVERIFY(data.has_value());
        // The marker is set again before each key, so the second shortcut cannot pass on what the
        // first one left behind. Picture and text are both expected from a single copy, so a
        // program pasting from the clipboard can take whichever it understands.
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_Insert}) {
            clipboard->setText("kept");
            QTest::keyClick(s.ActiveView(), key, Qt::ControlModifier);
            s.PumpIdle();
            QVERIFY(clipboard->mimeData()->hasImage());
            QVERIFY(SameAsView(clipboard->image(), view));
            QCOMPARE(clipboard->text().toStdString(), fw::ToTsv(*data));
        }
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    // Ctrl+C during a run copies what the window shows so far, where it once kept the old
    // clipboard without a word.
    void copyDuringARunTakesThePictureSoFar() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Central Limit Demonstration");
        fw::Frame* f = s.Active();
        QVERIFY(f != nullptr);
        QVERIFY(s.PumpUntil([&] { return f->GetView().RunInProgress(); }));
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->setText("kept");
        QTest::keyClick(s.ActiveView(), Qt::Key_C, Qt::ControlModifier);
        s.PumpRounds(3);
        QVERIFY(clipboard->mimeData()->hasImage());
        const QImage copied = qvariant_cast<QImage>(clipboard->mimeData()->imageData());
        QCOMPARE(copied.size(), QSize(f->GetView().Bitmap().Width(), f->GetView().Bitmap().Height()));
        QVERIFY2(clipboard->text().startsWith("Drawing"), qPrintable(clipboard->text()));
        QVERIFY(d.unexpected.isEmpty());
    }

    void savedPictureAndDataAreWhatTheRenderToolWrites() {
        const QString picture = files_.filePath("saved.png"), table = files_.filePath("saved.csv");
        // The window's numbers come from the clock: opened within one second, so the render
        // tool can be given the same second.
        for (int attempt = 0; attempt < 5; ++attempt) {
            Session s;
            ModalDriver d;
            d.Then(Answer(QMessageBox::Yes));
            d.Then(ChooseNew("Correlation Demonstration"));
            const int64_t before = s.platform.CalendarSeconds();
            QVERIFY(s.kivo.InitInstance());
            s.PumpIdle();
            const int64_t time = s.platform.CalendarSeconds();
            QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
            if (time != before) continue;
            QVERIFY(s.Active() != nullptr);
            const fw::View& view = s.Active()->GetView();
            const gfx::Size client = view.ClientSize(), page = core::Resources().Page();

            QString title, proposed;
            QStringList filters;
            d.Then(ChooseFile(picture, &title, &filters, &proposed));
            s.app.PostCommand(resources::ID_SAVE_PICTURE, s.Active()->Id());
            s.PumpIdle();
            QCOMPARE(title, QString("File Save As"));
            QCOMPARE(filters, QStringList{"PNG Pictures (*.png)"});
            QCOMPARE(proposed, QString("correlation.png"));
            // The next file dialog starts in the folder just used.
            QString startedIn;
            d.Then([&](QWidget* w) {
                if (auto* fd = qobject_cast<QFileDialog*>(w)) startedIn = fd->directory().absolutePath();
                ChooseFile(table, &title, &filters, &proposed)(w);
            });
            s.app.PostCommand(resources::ID_EXPORT_DATA, s.Active()->Id());
            s.PumpIdle();
            QCOMPARE(startedIn, QDir(files_.path()).absolutePath());
            QCOMPARE(filters, QStringList{"CSV Files (*.csv)"});
            QCOMPARE(proposed, QString("correlation.csv"));
            QCOMPARE(Slurp(table), fw::ToCsv(*view.Data()));
            // Saved again over it: the usual question first.
            QString question;
            d.Then(ChooseFile(picture));
            d.Then(Answer(QMessageBox::Yes, &question));
            s.app.PostCommand(resources::ID_SAVE_PICTURE, s.Active()->Id());
            s.PumpIdle();
            QCOMPARE(question, QString("saved.png already exists.\nDo you want to replace it?"));
            QVERIFY(d.AllUsed() && d.unexpected.isEmpty());

            const QString rendered = files_.filePath("rendered.png"), renderedCsv = files_.filePath("rendered.csv");
            auto size = [](gfx::Size z) { return QString("%1x%2").arg(z.cx).arg(z.cy); };
            QProcess tool;
            tool.start(KIVO_RENDER, {"correlation", "--page", size(page), "--window", size(client), "--time",
                                     QString::number(time), "-o", rendered, "--csv", renderedCsv});
            QVERIFY(tool.waitForFinished(60000));
            QCOMPARE(tool.exitCode(), 0);
            QVERIFY(!Slurp(picture).empty());
            QVERIFY(Slurp(picture) == Slurp(rendered));
            QVERIFY(Slurp(table) == Slurp(renderedCsv));
            return;
        }
        QFAIL("the clock never stood still for one second");
    }

    void aFileNamedLikeMarkupIsAskedAboutInPlainText() {
        const QString target = files_.filePath("<h1>BIG.png");
        std::ofstream(target.toStdString()) << "mine";
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Power Demonstration");
        Qt::TextFormat format = Qt::RichText;
        QString question;
        d.Then(ChooseFile(target));
        d.Then([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box != nullptr);
            format = box->textFormat();
            question = box->text();
            box->button(QMessageBox::No)->click();
        });
        s.app.PostCommand(resources::ID_SAVE_PICTURE, s.Active()->Id());
        s.PumpIdle();
        // "No" leaves the file dialog open: cancelled here.
        QWidget* files = QApplication::activeModalWidget();
        QVERIFY(qobject_cast<QFileDialog*>(files) != nullptr);
        QMetaObject::invokeMethod(files, "reject", Qt::QueuedConnection);
        s.PumpIdle();
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
        QCOMPARE(question, QString("<h1>BIG.png already exists.\nDo you want to replace it?"));
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(Slurp(target), std::string("mine"));
        QFile::remove(target);
    }

    void exportsThatCannotBeWrittenKeepWhatIsThere_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("kind");
        for (const int command : {int(resources::ID_SAVE_PICTURE), int(resources::ID_EXPORT_DATA)}) {
            const char* name = command == resources::ID_SAVE_PICTURE ? "picture" : "data";
            QTest::newRow((std::string(name) + ", named pipe").c_str()) << command << "fifo";
            QTest::newRow((std::string(name) + ", read-only").c_str()) << command << "read-only";
            QTest::newRow((std::string(name) + ", full disk").c_str()) << command << "full";
        }
    }
    void exportsThatCannotBeWrittenKeepWhatIsThere() {
        // A pipe is refused, not waited on for a reader; a read-only file and one the disk has
        // no room to replace stay as they were, with a message.
        QFETCH(int, command);
        QFETCH(QString, kind);
        const QString target =
            files_.filePath("export-" + kind + (command == resources::ID_SAVE_PICTURE ? ".png" : ".csv"));
        const QByteArray name = target.toUtf8();
        const std::string old(300, 'o');
        QVERIFY(MakeTarget(name.constData(), kind, old));
        Session s;
        ModalDriver d;
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew("Correlation Demonstration"));
        QVERIFY(s.kivo.InitInstance());
        s.PumpIdle();
        QVERIFY(s.Active() != nullptr && s.Active()->GetView().Data());
        // Either export is larger than the limit below.
        QVERIFY(fw::ToCsv(*s.Active()->GetView().Data()).size() > 1024);
        QString message;
        d.Then(ChooseFile(target));
        d.Then(Answer(QMessageBox::Yes));  // replace it?
        d.Then(Answer(QMessageBox::Ok, &message));
        // A file may grow to 1 KB only, as on a disk that is nearly full.
        struct rlimit before {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
        if (kind == "full") {
            struct rlimit small = before;
            small.rlim_cur = 1024;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        s.app.PostCommand(command, s.Active()->Id());
        s.PumpIdle();
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, xfsz);
        const QString expected = kind == "full"
                                     ? "An unexpected error occurred while writing " + target + "."
                                     : "Unable to write to " + target + ", it is read-only or opened by someone else.";
        QCOMPARE(message, expected);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
        if (kind != "fifo") QVERIFY(Slurp(target) == old);
        QCOMPARE(QDir(files_.path()).entryList({"*.part"}, QDir::Hidden | QDir::Files), QStringList());
        QFile::remove(target);
    }

    void printingGivesAPageWithTheHeadingAndThePicture() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Power Demonstration");
        QVERIFY(s.Active() != nullptr);
        const gfx::Bitmap& bm = s.Active()->GetView().Bitmap();
        const QImage picture = qtui::ToImage(bm);
        const int64_t when = 1766000000;
        const std::vector<std::string> heading = app::PrintHeading(*s.Active(), when);
        QCOMPARE(heading.size(), size_t(3));
        QCOMPARE(heading[0], std::string("Power"));
        QCOMPARE(heading[1], std::string("Settings: Sample Size = 1"));
        QCOMPARE(QString::fromStdString(heading[2]),
                 "Printed " + QDateTime::fromSecsSinceEpoch(when).toString("yyyy-MM-dd"));

        // Ctrl+P opens the print dialog, the menu's Print Preview the preview; neither
        // stops the loop, and cancelling them prints nothing.
        bool printDialog = false, previewDialog = false;
        d.Then([&](QWidget* w) {
            printDialog = qobject_cast<QPrintDialog*>(w) != nullptr;
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        });
        QTest::keyClick(s.ActiveView(), Qt::Key_P, Qt::ControlModifier);
        s.PumpIdle();
        int pictureGrey = 0, shown = 0;
        d.Then([&](QWidget* w) {
            previewDialog = qobject_cast<QPrintPreviewDialog*>(w) != nullptr;
            // The page as the preview shows it: the picture's grey, not see-through.
            if (auto* page = w->findChild<QPrintPreviewWidget*>()) {
                const QImage shot = page->grab().toImage().convertToFormat(QImage::Format_RGB32);
                shown = shot.width() * shot.height();
                for (int y = 0; y < shot.height(); ++y) {
                    for (int x = 0; x < shot.width(); ++x) {
                        const QRgb c = shot.pixel(x, y);
                        pictureGrey += std::abs(qRed(c) - 192) < 6 && std::abs(qGreen(c) - 192) < 6 &&
                                       std::abs(qBlue(c) - 192) < 6;
                    }
                }
            }
            QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
        });
        s.app.PostCommand(fw::ID_FILE_PRINT_PREVIEW, s.Active()->Id());
        s.PumpIdle();
        QVERIFY(printDialog);
        QVERIFY(previewDialog);
        QVERIFY2(pictureGrey > shown / 10, qPrintable(QString("%1 of %2").arg(pictureGrey).arg(shown)));

        // The print dialog's own way to a PDF: printing to a file.
        const QString dialogPdf = files_.filePath("dialog.pdf");
        QString fileField;
        d.Then([&](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>("filename");
            if (edit == nullptr) return;
            fileField = edit->objectName();
            edit->setText(dialogPdf);
            QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
        });
        QTest::keyClick(s.ActiveView(), Qt::Key_P, Qt::ControlModifier);
        s.PumpIdle();
        QCOMPARE(fileField, QString("filename"));
        QVERIFY(QFileInfo(dialogPdf).size() > 0);
        QVERIFY(Slurp(dialogPdf).rfind("%PDF", 0) == 0);
        QVERIFY(Slurp(dialogPdf).ends_with("%%EOF\n"));
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
        // Its picture drawn for the page at 300 dots an inch, not the window's pixels
        // stretched, and kept losslessly (a JPEG blurred the one-pixel lines).
        const QString pdfimages = QStandardPaths::findExecutable("pdfimages");
        QVERIFY2(!pdfimages.isEmpty(), "pdfimages (poppler-utils) is needed");
        QProcess list;
        list.start(pdfimages, {"-list", dialogPdf});
        QVERIFY(list.waitForFinished(60000));
        const QStringList images = QString::fromUtf8(list.readAllStandardOutput()).split('\n').mid(2);
        int widest = 0;
        for (const QString& line : images) {
            const QStringList f = line.simplified().split(' ');
            if (f.size() < 10) continue;
            QVERIFY2(f[8] != "jpeg", qPrintable(line));
            widest = std::max(widest, f[3].toInt());
        }
        // The page is some 8 inches across the picture: over 2000 dots, where the window has 1024.
        QVERIFY2(widest > 2000, qPrintable(QString::number(widest)));

        // That page rendered back to pixels.
        const QString pdf = dialogPdf;
        const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
        QVERIFY2(!pdftoppm.isEmpty(), "pdftoppm (poppler-utils) is needed");
        QProcess render;
        render.start(pdftoppm, {"-png", "-r", "100", "-singlefile", pdf, files_.filePath("page")});
        QVERIFY(render.waitForFinished(60000));
        QCOMPARE(render.exitCode(), 0);
        QImage page;
        QVERIFY(page.load(files_.filePath("page.png")));
        if (qEnvironmentVariableIsSet("KIVO_KEEP_PAGE")) page.save(qEnvironmentVariable("KIVO_KEEP_PAGE"));
        page = page.convertToFormat(QImage::Format_RGB32);
        QVERIFY(page.width() > page.height());

        // The picture: the block of its grey background, its shape kept, centred across.
        auto grey = [](QRgb c) {
            return std::abs(qRed(c) - 192) < 8 && std::abs(qGreen(c) - 192) < 8 && std::abs(qBlue(c) - 192) < 8;
        };
        // Rows and columns mostly of that grey: the heading's smoothed text has a little.
        std::vector<int> rows(size_t(page.height())), columns(size_t(page.width()));
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (grey(page.pixel(x, y))) ++rows[size_t(y)], ++columns[size_t(x)];
            }
        }
        QRect box;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                if (rows[size_t(y)] > page.width() / 4 && columns[size_t(x)] > page.height() / 4)
                    box |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!box.isEmpty());
        const double shape = double(picture.width()) / picture.height();
        QVERIFY2(std::abs(double(box.width()) / box.height() - shape) < 0.02 * shape,
                 qPrintable(QString("%1x%2").arg(box.width()).arg(box.height())));
        QVERIFY(std::abs(box.left() - (page.width() - box.right())) < page.width() / 50);
        QVERIFY(box.width() > page.width() * 3 / 4 || box.height() > page.height() * 3 / 4);
        // Its pixels where they are, sampled on a grid.
        int same = 0, samples = 0;
        for (int gy = 1; gy < 40; ++gy) {
            for (int gx = 1; gx < 40; ++gx) {
                const QRgb want = picture.pixel(picture.width() * gx / 40, picture.height() * gy / 40);
                const QRgb got = page.pixel(box.left() + box.width() * gx / 40, box.top() + box.height() * gy / 40);
                ++samples;
                same += std::abs(qRed(want) - qRed(got)) < 24 && std::abs(qGreen(want) - qGreen(got)) < 24 &&
                        std::abs(qBlue(want) - qBlue(got)) < 24;
            }
        }
        QVERIFY2(same > samples * 9 / 10, qPrintable(QString("%1 of %2").arg(same).arg(samples)));
        // The heading: dark text above the picture, and nothing but white and text there.
        int dark = 0;
        for (int y = 0; y < box.top(); ++y) {
            for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 96;
        }
        QVERIFY(dark > 100);
    }

    void printingToAFileGivesAWholePdfOrKeepsWhatIsThere_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("fromPreview");
        for (const bool fromPreview : {false, true}) {
            const std::string from = fromPreview ? "preview, " : "print, ";
            QTest::newRow((from + "replacing a file").c_str()) << "replaced" << fromPreview;
            QTest::newRow((from + "named pipe").c_str()) << "fifo" << fromPreview;
            QTest::newRow((from + "read-only").c_str()) << "read-only" << fromPreview;
            QTest::newRow((from + "full disk").c_str()) << "full" << fromPreview;
        }
    }
    void printingToAFileGivesAWholePdfOrKeepsWhatIsThere() {
        // The print dialog's file, from Print or from the preview's Print: a whole PDF in
        // place of the old file; a pipe or a read-only file is refused and the dialog stays
        // open; a disk without room for the whole PDF keeps the old file. Each refusal says
        // so, and nothing of the attempt is left.
        QFETCH(QString, kind);
        QFETCH(bool, fromPreview);
        const QString target = files_.filePath("print-" + kind + ".pdf");
        const QByteArray name = target.toUtf8();
        const std::string old(300, 'o');
        QVERIFY(MakeTarget(name.constData(), kind, old));
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Power Demonstration");
        QVERIFY(s.Active() != nullptr);
        QPointer<QWidget> preview, printDialog;
        if (fromPreview) {
            d.Then([&](QWidget* w) {
                QVERIFY(qobject_cast<QPrintPreviewDialog*>(w) != nullptr);
                preview = w;
                for (QAction* a : w->findChildren<QAction*>()) {
                    if (a->text() == "Print") QMetaObject::invokeMethod(a, "trigger", Qt::QueuedConnection);
                }
            });
        }
        d.Then([&](QWidget* w) {
            auto* edit = w->findChild<QLineEdit*>("filename");
            QVERIFY(qobject_cast<QPrintDialog*>(w) != nullptr && edit != nullptr);
            printDialog = w;
            edit->setText(target);
            QMetaObject::invokeMethod(w, "accept", Qt::QueuedConnection);
        });
        QString message;
        bool keptOpen = false;
        if (kind != "replaced")
            d.Then([&](QWidget* w) {
                Answer(QMessageBox::Ok, &message)(w);
                keptOpen = printDialog && printDialog->isVisible();
                for (QWidget* open : {printDialog.data(), preview.data()}) {
                    if (open && open->isVisible()) QMetaObject::invokeMethod(open, "reject", Qt::QueuedConnection);
                }
            });
        // A file may grow to 1 KB only, as on a disk that is nearly full; the page is larger.
        struct rlimit before {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        const auto xfsz = std::signal(SIGXFSZ, SIG_IGN);
        if (kind == "full") {
            struct rlimit small = before;
            small.rlim_cur = 1024;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        if (fromPreview) s.app.PostCommand(fw::ID_FILE_PRINT_PREVIEW, s.Active()->Id());
        else QTest::keyClick(s.ActiveView(), Qt::Key_P, Qt::ControlModifier);
        s.PumpIdle();
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, xfsz);
        QVERIFY2(d.AllUsed() && d.unexpected.isEmpty(), qPrintable(d.seen.join(" / ")));
        if (kind == "replaced") {
            QVERIFY(message.isEmpty());
            QVERIFY(printDialog.isNull() || !printDialog->isVisible());
            QVERIFY(preview.isNull() || !preview->isVisible());
            const std::string pdf = Slurp(target);
            QVERIFY(pdf.starts_with("%PDF") && pdf.ends_with("%%EOF\n"));
        } else {
            const QString expected = kind == "full" ? "An unexpected error occurred while writing " + target + "."
                                                    : "Unable to write to " + target +
                                                          ", it is read-only or opened by someone else.";
            QCOMPARE(message, expected);
            QCOMPARE(keptOpen, kind != "full");
            if (kind != "fifo") QVERIFY(Slurp(target) == old);
        }
        QCOMPARE(QDir(files_.path()).entryList({"*.part"}, QDir::Hidden | QDir::Files), QStringList());
        QFile::remove(target);
    }

    // --- Dialogs and help ---------------------------------------------------------------

    void refusedEntriesKeepTheDialogOpenWithTheFieldSelected() {
        Session s;
        ModalDriver d;
        struct Case {
            QString entry, message;
        };
        const QList<Case> cases = {{"abc", "Please enter a number."},
                                   {"50", "Please enter a number between 1 and 20."},
                                   {"0.5", "Please enter a number between 1 and 20."}};
        QStringList messages, selected;
        bool stillOpen = true;
        QPointer<QWidget> dlg;
        QLineEdit* edit = nullptr;
        // Each refusal's box is answered, then the dialog is looked at and the next entry
        // tried; the last is accepted.
        std::function<void(int)> tryEntry = [&](int i) {
            edit->selectAll();
            if (i == int(cases.size())) {
                QTest::keyClicks(edit, "4");
                Press(dlg, "OK");
                return;
            }
            // `i` is captured by value, since the handler runs after this call has returned. It is
            // queued before OK is pressed, because the press is what opens the box.
            d.Then([&, i](QWidget* box) {
                QString text;
                Answer(QMessageBox::Ok, &text)(box);
                messages << text;
                // Once false it stays false, so a dialog that had closed after one of the refusals
                // is not forgotten if things look right later.
                stillOpen = stillOpen && dlg && dlg->isVisible();
                // Read after the box is gone, when the dialog has the focus back. The field must
                // have it and the refused entry must be selected, so that the next one typed
                // replaces it; otherwise a plain text goes into the list and the comparison fails
                // readably.
                selected << (dlg && dlg->focusWidget() == edit ? edit->selectedText() : QString("(not focused)"));
                if (dlg) tryEntry(i + 1);
            });
            QTest::keyClicks(edit, cases[i].entry);
            Press(dlg, "OK");
        };
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew("Power Demonstration"));
        d.Then([&](QWidget* w) {
            dlg = w;
            edit = w->findChild<QLineEdit*>();
            QVERIFY(edit != nullptr);
            tryEntry(0);
        });
        QVERIFY(s.kivo.InitInstance());
        s.PumpIdle();
        QStringList expectedMessages, expectedSelected;
        for (const Case& c : cases) {
            expectedMessages << c.message;
            expectedSelected << c.entry;
        }
        QCOMPARE(messages, expectedMessages);
        QCOMPARE(selected, expectedSelected);
        QVERIFY(stillOpen);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void helpOpensAtTheRightContext() {
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        auto help = [&] { return s.platform.Help(); };
        // No demonstration window: the main window's topic.
        QTest::keyClick(s.window.MdiArea(), Qt::Key_F1);
        s.PumpIdle();
        QVERIFY(help() && help()->isVisible());
        QCOMPARE(help()->CurrentContext(), 0x20002u);
        // A context without a topic says so.
        s.app.WinHelp(0x2ABCDu);
        QCOMPARE(help()->CurrentContext(), 0x2ABCDu);
        QVERIFY(help()->CurrentText().contains("There is no help topic for context 0x2ABCD yet."));

        // In the "New" list (its Help button) and in a parameter dialog (F1).
        unsigned inNew = 0, inDialog = 0;
        // Help is pressed inside the modal list, and the context is read at once. The same handler
        // then goes on to choose a line, which works only if asking for help has left the list
        // open and usable.
        d.Then([&](QWidget* w) {
            Press(w, "Help");
            inNew = help()->CurrentContext();
            ChooseNew("Alpha Demonstration")(w);
        });
        d.Then([&](QWidget* w) {
            QTest::keyClick(w, Qt::Key_F1);
            inDialog = help()->CurrentContext();
            Press(w, "OK");
        });
        s.kivo.OnFileNew();
        s.PumpIdle();
        QCOMPARE(inNew, 0x27801u);
        QCOMPARE(inDialog, 0x2007Bu);
        // A demonstration window: its type's topic.
        QTest::keyClick(s.ActiveView(), Qt::Key_F1);
        s.PumpIdle();
        // Follows from the window's type: 0x20000 plus Alpha's resource number 124, which is 0x7C.
        // Its parameter dialog had 0x2007B just before, a topic of its own.
        QCOMPARE(help()->CurrentContext(), 0x2007Cu);

        s.app.PostCommand(fw::ID_HELP_INDEX, s.Active()->Id());
        s.PumpIdle();
        QCOMPARE(help()->CurrentPage(), QUrl("qrc:/help/index.html"));
        s.app.PostCommand(fw::ID_HELP_USING, s.Active()->Id());
        s.PumpIdle();
        QCOMPARE(help()->CurrentPage(), QUrl("qrc:/help/using.html"));
        QVERIFY(help()->CurrentText().contains("Using Help"));
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void clickForHelpNamesWhatWasClicked() {
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        QTest::keyClick(s.ActiveView(), Qt::Key_F1, Qt::ShiftModifier);
        s.PumpIdle();
        QVERIFY(s.window.InContextHelpMode());
        QCOMPARE(s.window.statusBar()->currentMessage(), QString("Select an object on which to get Help"));
        // The click is taken by the help mode and not passed on to the demonstration. No pumping
        // follows, so the mode must have ended and the topic must be open by the time the click
        // returns.
        QTest::mouseClick(s.ActiveView(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!s.window.InContextHelpMode());
        QVERIFY(s.platform.Help() != nullptr);
        QCOMPARE(s.platform.Help()->CurrentContext(), 0x2007Cu);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void clickForHelpOnTheMenuBarOpensTheMenu() {
        // A real click on a menu's title, not a triggered action: the menu opens, for a
        // command in it to be chosen, and help mode stays on.
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        QTest::keyClick(s.ActiveView(), Qt::Key_F1, Qt::ShiftModifier);
        s.PumpIdle();
        QVERIFY(s.window.InContextHelpMode());
        QMenuBar* bar = s.window.menuBar();
        QAction* demo = bar->actions().front();
        QCOMPARE(demo->text(), QString("&Demo"));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(demo).center());
        QVERIFY(QTest::qWaitFor([&] { return demo->menu()->isVisible(); }, 2000));
        QVERIFY(s.window.InContextHelpMode());
        QVERIFY(s.platform.Help() == nullptr);
        demo->menu()->hide();
        s.PumpIdle();
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    // Click-for-help on a menu command or a toolbar button opens that command's topic, the
    // context the program passes for it, and does not carry the command out.
    void clickForHelpOnACommandOpensItsTopic_data() {
        QTest::addColumn<QString>("popup");  // empty: a toolbar button
        QTest::addColumn<QString>("item");   // the menu item, or the button's number
        QTest::addColumn<int>("command");
        const struct {
            const char *popup, *item;
            int command;
        } menu[] = {
            {"&Demo", "&New\tCtrl+N", 57600},  {"&Demo", "S&tart Demo", 32775},   {"&Demo", "C&lose\tCtrl+W", 57602},
            {"&Demo", "E&xit\tCtrl+Q", 57665}, {"&View", "&Toolbar", 59392},      {"&View", "&Status Bar", 59393},
            {"&Window", "&Cascade", 57650},    {"&Window", "&Tile", 57651},       {"&Help", "&Index", 57666},
            {"&Help", "&Using Help", 57667},   {"&Help", "&About Kivo...", 57664}};
        for (const auto& m : menu) {
            QTest::addRow("%s %s", m.popup, m.item) << QString(m.popup) << QString(m.item) << m.command;
        }
        const int buttons[] = {57600, 57664, 57668};
        for (int i = 0; i < 3; ++i)
            QTest::addRow("toolbar button %d", i + 1) << QString() << QString::number(i) << buttons[i];
    }
    void clickForHelpOnACommandOpensItsTopic() {
        QFETCH(QString, popup);
        QFETCH(QString, item);
        QFETCH(int, command);
        Session s;
        ModalDriver d;
        // Alpha with its dialog cancelled, so that "Start Demo" is enabled.
        d.Then(Answer(QMessageBox::Yes));
        d.Then(ChooseNew("Alpha Demonstration"));
        d.Then(PressIn("Cancel"));
        QVERIFY(s.kivo.InitInstance());
        s.PumpIdle();
        fw::Frame* alpha = s.Active();
        QVERIFY(alpha != nullptr);
        QTest::keyClick(s.ActiveView(), Qt::Key_F1, Qt::ShiftModifier);
        s.PumpIdle();
        QVERIFY(s.window.InContextHelpMode());
        if (popup.isEmpty()) {
            auto* bar = s.window.findChild<QToolBar*>();
            QVERIFY(bar != nullptr);
            QList<QAction*> actions;
            for (QAction* a : bar->actions()) {
                if (!a->isSeparator()) actions << a;
            }
            QCOMPARE(actions.size(), 3);
            QWidget* button = bar->widgetForAction(actions[item.toInt()]);
            QVERIFY(button != nullptr);
            QTest::mouseClick(button, Qt::LeftButton);
        } else {
            QAction* found = nullptr;
            for (QAction* a : s.window.menuBar()->actions()) {
                if (a->text() != popup) continue;
                emit a->menu()->aboutToShow();
                for (QAction* i : a->menu()->actions()) {
                    if (ShownItem(i) == item) found = i;
                }
            }
            QVERIFY2(found != nullptr, qPrintable(popup + " " + item));
            found->trigger();
        }
        s.PumpIdle();
        QVERIFY(!s.window.InContextHelpMode());
        QVERIFY(s.platform.Help() != nullptr);
        QCOMPARE(s.platform.Help()->CurrentContext(), resources::HelpContextOfCommand(command));
        // Every one of these commands has a topic of its own.
        QCOMPARE(s.platform.Help()->CurrentPage(),
                 QUrl(QString("qrc:/help/%1.html").arg(resources::HelpContextOfCommand(command), 0, 16)));
        QVERIFY(!s.platform.Help()->CurrentText().contains("There is no help topic"));
        // The command itself did not run: the window is still there, nothing opened.
        QVERIFY(!s.app.IsQuitting());
        QCOMPARE(int(s.app.Frames().size()), 1);
        QCOMPARE(s.Active(), alpha);
        QCOMPARE(d.seen.size(), 3);  // question, New, parameters
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    // --- Runs in real windows -------------------------------------------------------------

    void closingOrQuittingDuringARunEndsTheRunFirst_data() {
        QTest::addColumn<bool>("quit");
        QTest::newRow("window closed") << false;
        QTest::newRow("program quit") << true;
    }
    void closingOrQuittingDuringARunEndsTheRunFirst() {
        QFETCH(bool, quit);
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<ProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        fw::Frame* frame = s.app.OpenNew(probe);
        const fw::WindowId id = frame->Id();
        int ticks = 0;
        bool unwound = false, windowKeptWhileRunning = false;
        auto started = [&] {
            QTimer::singleShot(30, [&] {
                if (quit) s.window.close();
                else s.window.SubWindowOf(id)->close();
            });
        };
        // Asked to go, the window stays until the run has unwound.
        auto unwinding = [&] {
            unwound = true;
            windowKeptWhileRunning = s.window.SubWindowOf(id) != nullptr;
        };
        QVERIFY(frame->GetView().StartRun(Tick(&ticks, started, unwinding)));
        s.PumpUntil([&] { return s.app.FindFrame(id) == nullptr || s.app.IsQuitting(); });
        QVERIFY(ticks > 0);
        if (quit) {
            QVERIFY(s.app.IsQuitting());
            // As the program ends: the windows go, each run first.
            s.kivo.ExitInstance();
            QVERIFY(unwound);
        } else {
            QVERIFY(unwound);
            QVERIFY(s.app.FindFrame(id) == nullptr);
            QVERIFY(s.window.SubWindowOf(id) == nullptr);
            QVERIFY(!s.app.IsQuitting());
        }
        QVERIFY(windowKeptWhileRunning);
        QVERIFY(!s.app.HasRuns());
    }

    void theScreenFollowsARunAndComingBackRepaints() {
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<ProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        fw::Frame* first = s.app.OpenNew(probe);
        fw::Frame* second = s.app.OpenNew(probe);
        s.PumpIdle();
        auto& a = static_cast<ProbeView&>(first->GetView());
        auto& b = static_cast<ProbeView&>(second->GetView());
        QCOMPARE(s.Active(), second);
        const int aPaints = a.paints, bPaints = b.paints;

        // Activating the window below repaints it, and only it.
        s.window.ActivateFrame(first->Id());
        s.PumpIdle();
        QCOMPARE(a.paints, aPaints + 1);
        QCOMPARE(b.paints, bPaints);
        QCOMPARE(s.Active(), first);

        // During a run, a delay shows the picture as it stands.
        const fw::WindowId firstId = first->Id();
        qtui::ViewWidget* widget = s.window.ViewOf(firstId);
        int shownAfterDelay = -1, shownBefore = -1;
        auto then = [&] { QTimer::singleShot(0, [&] { s.window.SubWindowOf(firstId)->close(); }); };
        QVERIFY(a.StartRun(RedThenDelay(&a, widget, &shownBefore, &shownAfterDelay, then)));
        s.PumpUntil([&] { return s.app.FindFrame(firstId) == nullptr; });
        QVERIFY(shownBefore >= 0);
        QVERIFY(shownAfterDelay > shownBefore);
        QCOMPARE(s.Active(), second);
    }

    void resizingDuringARunResizesTheViewAtOnce() {
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<ProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        fw::Frame* frame = s.app.OpenNew(probe);
        s.PumpIdle();
        int ticks = 0;
        QVERIFY(frame->GetView().StartRun(Tick(&ticks, {}, {})));
        s.PumpUntil([&] { return ticks >= 2; });
        QMdiSubWindow* sub = s.window.SubWindowOf(frame->Id());
        const QSize before = s.window.ViewOf(frame->Id())->size();
        sub->resize(sub->width() / 2, sub->height() / 2);
        QVERIFY(s.PumpUntil([&] { return s.window.ViewOf(frame->Id())->size() != before; }, 50));
        QVERIFY(frame->GetView().RunInProgress());
        // Not put off until the run ends: the view has the new size while it goes on.
        QCOMPARE(frame->GetView().ClientSize(), Shown(s.window.ViewOf(frame->Id())));
        const int at = ticks;
        s.PumpUntil([&] { return ticks >= at + 2; });
        QVERIFY(frame->GetView().RunInProgress());
        QCOMPARE(frame->GetView().ClientSize(), Shown(s.window.ViewOf(frame->Id())));
    }

    // --- No loop of its own: runs and messages go on while a dialog is open ------------------

    void theLoopStaysLiveWhileADialogOrBoxIsOpen() {
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<ProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        fw::Frame* frame = s.app.OpenNew(probe);
        auto& view = static_cast<ProbeView&>(frame->GetView());
        int ticks = 0;
        QVERIFY(view.StartRun(Tick(&ticks, {}, {})));
        s.PumpUntil([&] { return ticks >= 1; });

        // The About box, from its command: the command returns with the box open.
        d.Then(LeaveOpen());
        s.app.PostCommand(fw::ID_APP_ABOUT, frame->Id());
        s.PumpUntil([&] { return QApplication::activeModalWidget() != nullptr && d.AllUsed(); });
        QPointer<QWidget> about = QApplication::activeModalWidget();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QString("About Kivo"));
        QCOMPARE(int(s.app.DialogStack().size()), 1);
        QCOMPARE(s.platform.OpenDialogs(), 1);
        // Meanwhile the other window's run goes on, and a message posted to it is dispatched.
        const int atOpen = ticks;
        fw::Msg key;
        key.type = fw::MsgType::KeyUp;
        key.window = frame->Id();
        key.wParam = 'A';
        s.app.Post(key);
        QVERIFY(s.PumpUntil([&] { return ticks >= atOpen + 5 && view.keyUps == 1; }));
        QVERIFY(about && about->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), about.data());
        // Answered: it goes, and nothing waits for it any more.
        Press(about, "OK");
        s.PumpUntil([&] { return about.isNull(); });
        QVERIFY(about.isNull());
        QVERIFY(s.app.DialogStack().empty());
        QCOMPARE(s.platform.OpenDialogs(), 0);

        // A message box: open, the run still going, then its buttons' answers.
        struct BoxCase {
            unsigned type;
            QMessageBox::StandardButton press;  // NoButton: Esc
            int answer;
        };
        const QList<BoxCase> boxes = {{fw::MB_YESNO | fw::MB_ICONQUESTION, QMessageBox::Yes, fw::IDYES},
                                      {fw::MB_YESNO, QMessageBox::No, fw::IDNO},
                                      {fw::MB_YESNO, QMessageBox::NoButton, fw::IDNO},
                                      {fw::MB_OKCANCEL, QMessageBox::Cancel, fw::IDCANCEL},
                                      {fw::MB_OKCANCEL | fw::MB_ICONSTOP, QMessageBox::Ok, fw::IDOK},
                                      {fw::MB_OK | fw::MB_ICONEXCLAMATION, QMessageBox::NoButton, fw::IDOK}};
        for (const BoxCase& c : boxes) {
            int answer = 0, answers = 0;
            d.Then(LeaveOpen());
            s.app.OpenMessageBox("Go on?", c.type, [&](int a) {
                answer = a;
                ++answers;
            });
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(box->text(), QString("Go on?"));
            QCOMPARE(box->windowTitle(), QString("Kivo"));
            const int atBox = ticks;
            QVERIFY(s.PumpUntil([&] { return ticks >= atBox + 3 && d.AllUsed(); }));
            QCOMPARE(answers, 0);
            QVERIFY(box->isVisible());
            if (c.press == QMessageBox::NoButton) QTest::keyClick(box, Qt::Key_Escape);
            else box->button(c.press)->click();
            QCOMPARE(answers, 1);
            QCOMPARE(answer, c.answer);
            s.PumpIdle();
            QCOMPARE(answers, 1);
        }
        QVERIFY(view.RunInProgress());
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void aDialogWhoseWindowClosesGoesWithoutAnAnswer() {
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<ProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        fw::Frame* frame = s.app.OpenNew(probe);
        const fw::WindowId id = frame->Id();
        int answer = 0;
        bool unwound = false;
        d.Then(LeaveOpen());
        QVERIFY(frame->GetView().StartRun(AskAbout(&answer, [&] { unwound = true; })));
        s.PumpUntil([&] { return QApplication::activeModalWidget() != nullptr && d.AllUsed(); });
        QPointer<QWidget> about = QApplication::activeModalWidget();
        QVERIFY(about);
        QCOMPARE(about->windowTitle(), QString("About Kivo"));
        QCOMPARE(s.platform.OpenDialogs(), 1);

        // The window goes (a close request of the framework's own: the user could not reach
        // it past the dialog): the dialog goes with it, and its run never hears an answer.
        fw::Msg close;
        close.type = fw::MsgType::Close;
        close.window = id;
        s.app.Post(close);
        QVERIFY(s.PumpUntil([&] { return s.app.FindFrame(id) == nullptr; }));
        QVERIFY(unwound);
        QCOMPARE(answer, 0);
        QVERIFY(!about || !about->isVisible());
        QCOMPARE(s.platform.OpenDialogs(), 0);
        QVERIFY(s.app.DialogStack().empty());
        // Deleted later, touching nothing of the model that has gone.
        s.PumpUntil([&] { return about.isNull(); }, 50);
        QVERIFY(about.isNull());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCOMPARE(answer, 0);

        // The same through the framework itself: answered, `done` hears once; closed by
        // its owner, never.
        app::CAboutBox model;
        int calls = 0, result = 0;
        auto done = [&](int r) {
            ++calls;
            result = r;
        };
        d.Then(LeaveOpen());
        s.app.OpenDialog(model, done);
        QPointer<QWidget> shown = QApplication::activeModalWidget();
        QVERIFY(shown && s.PumpUntil([&] { return d.AllUsed(); }));
        Press(shown, "OK");
        QCOMPARE(calls, 1);
        QCOMPARE(result, int(fw::IDOK));
        QVERIFY(s.app.DialogStack().empty());
        s.PumpIdle();
        QCOMPARE(calls, 1);
        QVERIFY(shown.isNull());

        d.Then(LeaveOpen());
        s.app.OpenDialog(model, done);
        shown = QApplication::activeModalWidget();
        QVERIFY(shown && s.PumpUntil([&] { return d.AllUsed(); }));
        s.app.CloseDialog(model);
        QVERIFY(!shown->isVisible());
        QVERIFY(s.app.DialogStack().empty());
        QCOMPARE(s.platform.OpenDialogs(), 0);
        s.PumpUntil([&] { return shown.isNull(); }, 50);
        QVERIFY(shown.isNull());
        QCOMPARE(calls, 1);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void quittingClosesWhatIsOpenWithoutAnswers() {
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<ProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNoWindow(s, d);
        fw::Frame* frame = s.app.OpenNew(probe);
        int answer = 0, boxAnswers = 0;
        bool unwound = false;
        d.Then(LeaveOpen());
        QVERIFY(frame->GetView().StartRun(AskAbout(&answer, [&] { unwound = true; })));
        QVERIFY(s.PumpUntil([&] { return QApplication::activeModalWidget() != nullptr && d.AllUsed(); }));
        QPointer<QWidget> about = QApplication::activeModalWidget();
        d.Then(LeaveOpen());
        s.app.OpenMessageBox("Still here?", fw::MB_YESNO, [&](int) { ++boxAnswers; });
        QPointer<QWidget> box = QApplication::activeModalWidget();
        QVERIFY(about && box && about != box);
        QCOMPARE(s.platform.OpenDialogs(), 2);
        QVERIFY(s.PumpUntil([&] { return d.AllUsed(); }));
        // And a file dialog, from Open.
        d.Then(LeaveOpen());
        s.kivo.OnFileOpen();
        QPointer<QFileDialog> files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(files);
        QVERIFY(s.PumpUntil([&] { return d.AllUsed(); }));

        // Quit as the main window's close box asks, and as the loop ends.
        s.window.close();
        s.PumpUntil([&] { return s.app.IsQuitting(); });
        QVERIFY(s.app.IsQuitting());
        s.platform.Quit();
        QCOMPARE(s.platform.OpenDialogs(), 0);
        QVERIFY(!about->isVisible() && !box->isVisible() && !files->isVisible());
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(about.isNull() && box.isNull() && files.isNull());
        QCOMPARE(boxAnswers, 0);
        QCOMPARE(answer, 0);
        QCOMPARE(int(s.app.Frames().size()), 1);
        // The run waiting for the dialog unwinds with its window.
        QVERIFY(!unwound);
        s.kivo.ExitInstance();
        QVERIFY(unwound);
        QCOMPARE(answer, 0);
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }

    void replacingAFileIsAskedWithoutStoppingTheLoop() {
        fw::DocTemplate probe(
            4, "\nProbe\nProbe Demonstration\n\n\n\n", [] { return std::make_unique<ProbeDoc>(); },
            [] { return std::make_unique<ProbeView>(); });
        Session s;
        ModalDriver d;
        StartWithNew(s, d, "Alpha Demonstration");
        fw::Frame* alpha = s.Active();
        QVERIFY(alpha != nullptr);
        const QString taken = File("taken.alp", "older");
        // Another window's run, to show the loop goes on while the questions are open.
        fw::Frame* ticking = s.app.OpenNew(probe);
        int ticks = 0;
        QVERIFY(ticking->GetView().StartRun(Tick(&ticks, {}, {})));
        s.window.ActivateFrame(alpha->Id());
        s.PumpIdle();
        QCOMPARE(s.Active(), alpha);

        // Save As, and the name of a file that exists: the question comes in a box of its
        // own, and the other window's run goes on meanwhile.
        QPointer<QFileDialog> fd;
        d.Then([&](QWidget* w) {
            fd = qobject_cast<QFileDialog*>(w);
            ChooseFile(taken)(w);
        });
        d.Then(LeaveOpen());
        QTest::keyClick(s.ActiveView(), Qt::Key_S, Qt::ControlModifier);
        auto question = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); };
        QVERIFY(s.PumpUntil([&] { return question() != nullptr && d.AllUsed(); }));
        QVERIFY(fd);
        QCOMPARE(question()->text(), QString("taken.alp already exists.\nDo you want to replace it?"));
        const int at = ticks;
        QVERIFY(s.PumpUntil([&] { return ticks >= at + 2; }));
        QVERIFY(question() != nullptr);
        // "No" goes back to the file dialog, and nothing is written.
        question()->button(QMessageBox::No)->click();
        QVERIFY(fd && fd->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), fd.data());
        s.PumpRounds(20);
        QVERIFY(fd && fd->isVisible());
        QCOMPARE(Slurp(taken), std::string("older"));
        QCOMPARE(alpha->Title(), std::string("Alpha 1"));
        // Asked again, "Yes".
        d.Then(LeaveOpen());
        QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
        QVERIFY(question() != nullptr);
        QCOMPARE(question()->text(), QString("taken.alp already exists.\nDo you want to replace it?"));
        QVERIFY(s.PumpUntil([&] { return d.AllUsed(); }));
        question()->button(QMessageBox::Yes)->click();
        s.PumpIdle();
        QVERIFY(fd.isNull());
        QCOMPARE(QFileInfo(taken).size(), 0);
        QCOMPARE(alpha->Title(), std::string("taken.alp"));
        QVERIFY(d.AllUsed() && d.unexpected.isEmpty());
    }
    // --- Numbers ------------------------------------------------------------------------

    void numbersAreTheSameUnderADecimalCommaLocale() {
        // Alpha's figure, in the C locale and then in a German one.
        auto draw = [&] {
            Session s;
            ModalDriver d;
            d.Then(Answer(QMessageBox::Yes));
            d.Then(ChooseNew("Alpha Demonstration"));
            d.Then(AcceptParameters());
            if (!s.kivo.InitInstance()) return QStringList{"no start"};
            s.PumpIdle();
            QStringList texts;
            fw::Frame* f = s.Active();
            if (f == nullptr || !d.AllUsed() || !d.unexpected.isEmpty()) return QStringList{"no figure"};
            std::vector<gfx::TextRecord> log;
            // The log is attached after the first drawing, and the window is then made to draw
            // afresh, so the list holds one complete figure. It is taken off before the list is
            // read.
            f->GetView().SetTextLog(&log);
            f->GetView().Invalidate(true);
            s.PumpIdle();
            f->GetView().SetTextLog(nullptr);
            for (const gfx::TextRecord& t : log) texts << QString::fromStdString(t.text);
            return texts;
        };
        const QStringList inC = draw();
        QVERIFY(inC.contains("z = 1.64"));
        QVERIFY(inC.contains("0.40"));

        QTemporaryDir locales;
        // Asking with a null pointer reads the locale without changing it. The answer is copied
        // into a string, because the C library may reuse its buffer at the next call.
        const std::string before = std::setlocale(LC_ALL, nullptr);
        const QByteArray locpath = qgetenv("LOCPATH");
        const bool comma = UseDecimalCommaLocale(locales.path());
        const QStringList inDe = draw();
        // Locale and LOCPATH are put back before anything is checked, as a failing check leaves
        // the function at once and later tests would run with decimal commas.
        std::setlocale(LC_ALL, before.c_str());
        // A variable that was not set gives a null array, one that was set but empty does not, so
        // both states are restored as they were.
        if (locpath.isNull()) qunsetenv("LOCPATH");
        else qputenv("LOCPATH", locpath);
        QVERIFY2(comma, "no decimal-comma locale: install the locales package");
        QCOMPARE(inDe, inC);
    }

    // --- Languages ----------------------------------------------------------------------

    // In German the question, the New list, the parameters dialog and the menus are German,
    // and Qt's own buttons come from Qt's catalogue.
    void germanWindowsSpeakGermanWithQtsOwnButtons() {
        const QLocale locale;
        fw::SetLanguage("de");
        QTranslator* qt = qtui::LoadQtTranslations(*qApp, "de");
        QString question, yes, listTitle, caption, subTitle;
        QStringList menus;
        {
            Session s;
            ModalDriver d;
            d.Then([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                QVERIFY(box != nullptr);
                question = box->text();
                yes = box->button(QMessageBox::Yes)->text();
                box->button(QMessageBox::Yes)->click();
            });
            d.Then([&](QWidget* w) {
                listTitle = w->windowTitle();
                auto* list = w->findChild<QListWidget*>();
                QVERIFY(list != nullptr);
                const auto found = list->findItems("Zentraler Grenzwertsatz", Qt::MatchExactly);
                QVERIFY(!found.isEmpty());
                list->setCurrentItem(found.front());
                Press(w, "OK");
            });
            d.Then([&](QWidget* w) {
                caption = w->windowTitle();
                Press(w, "OK");
            });
            QVERIFY(s.kivo.InitInstance());
            s.PumpIdle();
            for (QAction* a : s.window.menuBar()->actions()) menus << a->text();
            if (QMdiSubWindow* sub = s.window.findChild<QMdiArea*>()->activeSubWindow()) subTitle = sub->windowTitle();
        }
        if (qt) {
            QCoreApplication::removeTranslator(qt);
            delete qt;
        }
        QLocale::setDefault(locale);
        fw::SetLanguage("en");
        QCOMPARE(question, QString("Haben Sie die Einführung im Index des Hilfemenüs gelesen?"));
        QCOMPARE(listTitle, QString("Neu"));
        QCOMPARE(caption, QString("Parameter wählen"));
        QCOMPARE(subTitle, QString("Grenzwertsatz 1"));
        QCOMPARE(menus, (QStringList{"&Demo", "&Ansicht", "&Fenster", "&Hilfe"}));
        QVERIFY2(qt != nullptr, "no qtbase_de.qm: install qt6-translations-l10n");
        QCOMPARE(yes.remove('&'), QString("Ja"));
    }
    // Demo > Class Session... while a run waits for its prediction: a student on loopback
    // joins and answers, Close Predictions lets the run go on, and at its end the student
    // hears the run's own result; ending the session frees the port.
    void aClassSessionHandsTheClassToTheWaitingRun() {
        const quint16 port = qtui::ClassSessionWindow::kDefaultPort;
        auto portFree = [port] {
            QTcpServer probe;
            return probe.listen(QHostAddress::Any, port);
        };
        if (!portFree()) QSKIP("the class session's port is taken on this machine");
        {
            Session s;
            ModalDriver d;
            d.Then(Answer(QMessageBox::Yes));
            d.Then(ChooseNew("Central Limit Demonstration"));
            d.Then([](QWidget* w) {
                const QList<QLineEdit*> edits = w->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
                // The sample size, the samples and the bars of a drawn shape.
                QCOMPARE(edits.size(), 3);
                edits[1]->selectAll();
                QTest::keyClicks(edits[1], "1000");
                Press(w, "OK");
            });
            QVERIFY(s.kivo.InitInstance());
            QVERIFY(s.PumpUntil([&] { return s.Active() != nullptr && s.Active()->GetView().RunInProgress(); }, 4000));
            s.PumpRounds(20);
            fw::Frame* first = s.Active();
            QTest::keyClick(s.ActiveView(), Qt::Key_0);
            QVERIFY(s.PumpUntil([&] { return !first->GetView().RunInProgress(); }, 4000));
            // With the aids on, Run Again's run waits for its prediction.
            s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS, first->Id());
            s.PumpIdle();
            s.app.PostCommand(resources::ID_RUN_AGAIN, first->Id());
            QVERIFY(s.PumpUntil([&] { return s.app.Frames().size() == 2 && s.Active() != first; }, 4000));
            fw::Frame* frame = s.Active();
            auto* round = dynamic_cast<core::ClassRound*>(&frame->GetView());
            QVERIFY(round != nullptr);
            QVERIFY(s.PumpUntil([&] { return round->ClassAxis().has_value(); }, 4000));
            QAction* item = nullptr;
            for (QAction* a : s.window.menuBar()->actions()) {
                if (a->text() != "&Demo") continue;
                emit a->menu()->aboutToShow();
                for (QAction* i : a->menu()->actions()) {
                    if (i->text() == "Class Sess&ion...") item = i;
                }
            }
            QVERIFY(item != nullptr && item->isEnabled());
            item->trigger();
            auto* session = s.window.findChild<qtui::ClassSessionWindow*>();
            QVERIFY2(session != nullptr, qPrintable(d.unexpected.join("; ")));
            QVERIFY(session->Server().Listening());
            QCOMPARE(session->Server().Port(), port);

            QWebSocket ws;
            QStringList replies;
            connect(&ws, &QWebSocket::textMessageReceived, [&](const QString& m) { replies << m; });
            ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws").arg(port)));
            QVERIFY(s.PumpUntil([&] { return ws.state() == QAbstractSocket::ConnectedState; }, 4000));
            const QString code = QString::fromStdString(session->Server().Session().Code());
            ws.sendTextMessage(QStringLiteral(R"({"t":"join","code":"%1","id":"one"})").arg(code));
            QVERIFY(s.PumpUntil([&] { return replies.size() == 1; }, 4000));
            const QJsonObject joined = QJsonDocument::fromJson(replies[0].toUtf8()).object();
            QCOMPARE(joined["t"].toString(), QString("joined"));
            QCOMPARE(joined["demo"].toString(), QString("central-limit"));
            const double lo = joined["lo"].toDouble(), hi = joined["hi"].toDouble();
            QVERIFY(lo < hi);
            ws.sendTextMessage(
                QStringLiteral(R"({"t":"answer","centre":%1,"spread":%2})")
                                   .arg((lo + hi) / 2, 0, 'g', 17)
                                   .arg((hi - lo) / 8, 0, 'g', 17));
            QVERIFY(s.PumpUntil([&] { return replies.size() == 2; }, 4000));
            QVERIFY(replies[1].contains("accepted"));

            QPushButton* close = nullptr;
            for (QPushButton* b : session->findChildren<QPushButton*>()) {
                if (b->text() == "Close &Predictions") close = b;
            }
            QVERIFY(close != nullptr);
            close->click();
            QVERIFY(s.PumpUntil([&] { return replies.size() == 3; }, 4000));
            QVERIFY(replies[2].contains("closed"));
            // The run goes on without the window's own prediction; then at full speed.
            s.PumpRounds(20);
            QTest::keyClick(s.window.ViewOf(frame->Id()), Qt::Key_0);
            QVERIFY(s.PumpUntil([&] { return round->ClassOutcome().has_value() && replies.size() == 4; }, 8000));
            const QJsonObject result = QJsonDocument::fromJson(replies[3].toUtf8()).object();
            QCOMPARE(result["t"].toString(), QString("result"));
            QCOMPARE(result["n"].toInt(), 1);
            QCOMPARE(result["mean"].toDouble(), round->ClassOutcome()->Mean());
            QCOMPARE(result["classCentre"].toDouble(), (lo + hi) / 2);

            session->close();
            QVERIFY(s.PumpUntil([&] { return ws.state() == QAbstractSocket::UnconnectedState; }, 4000));
            QVERIFY(portFree());
            // The aids off again, as the other tests expect them.
            s.app.PostCommand(resources::ID_VIEW_TEACHING_AIDS, frame->Id());
            s.PumpIdle();
            QVERIFY(!core::CurrentTeachingAids());
        }
    }
};

// Supplies main(): it makes the application object the windows need and runs the slots of the
// class. The moc file is included after it because a class with Q_OBJECT in a source file needs
// its generated code in the same unit.
QTEST_MAIN(GuiTest)
#include "test_gui.moc"
