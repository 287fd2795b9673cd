// A screen reader's view of the demonstration windows: the name and description that Qt's
// accessibility gives for a view, and the events it sends during a run.
#include <QAccessible>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QPointer>
#include <deque>
#include <functional>

#include "app/catalogue.h"
#include "app/kivo_app.h"
#include "backends/qt/announcer.h"
#include "backends/qt/main_window.h"
#include "backends/qt/qt_platform.h"
#include "backends/qt/speech_pace.h"
#include "backends/qt/view_accessible.h"
#include "backends/qt/view_widget.h"

namespace {

// Presses `button` in every modal window as it opens (the parameter dialogs, the start-up
// question), or the first button named in `answers` for message boxes.
class Answerer {
public:
    // The timer looks for a modal window about every millisecond while the event loop runs, so an
    // Answerer must exist before the code that opens one. The button text is given without its
    // mnemonic, as "OK".
    explicit Answerer(QString button) : button_(std::move(button)) {
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
        timer_.start();
    }

private:
    void Tick() {
        QWidget* m = QApplication::activeModalWidget();
        // The property marks a window as handled. Tick finds the same active window again on later
        // timeouts, and without the mark it would queue a second click.
        if (m == nullptr || !m->isVisible() || m->property("kivoTestSeen").toBool()) return;
        m->setProperty("kivoTestSeen", true);
        QPointer<QWidget> target(m);
        // The click waits for a later turn of the event loop, after Tick has returned. With m as
        // its context the call is dropped if the window is destroyed first, and the QPointer then
        // reads null.
        QTimer::singleShot(0, m, [this, target] {
            if (!target) return;
            // The start-up question, Yes; the "New" list, Cancel: the test opens its windows.
            if (auto* box = qobject_cast<QMessageBox*>(target.data())) {
                if (QAbstractButton* yes = box->button(QMessageBox::Yes)) yes->click();
                return;
            }
            const QString press = target->windowTitle() == "New" ? QString("Cancel") : button_;
            for (QPushButton* b : target->findChildren<QPushButton*>()) {
                // text() returns a copy, so removing the ampersand leaves the button's own label
                // alone: "&OK" compares as "OK". If no button matches, the window stays open.
                if (b->text().remove('&') == press) {
                    b->click();
                    return;
                }
            }
        });
    }
    QString button_;
    QTimer timer_;
};

struct Session {
    qtui::QtPlatform platform;
    fw::App app{platform};
    qtui::MainWindow window{platform, gfx::Size{1024, 700}};
    app::CKivoApp kivo{app, window};
    // The destructor's body runs before any member is destroyed, so ExitInstance still has the
    // application, window and platform. It also runs when a failed QVERIFY returns early from a
    // test.
    ~Session() { kivo.ExitInstance(); }
    bool Start() {
        if (!kivo.InitInstance()) return false;
        // The predicate is never true, so this simply pumps 30 rounds and ignores the result. The
        // tests use the same idiom wherever they let pending work settle.
        PumpUntil([] { return false; }, 30);
        return true;
    }

    // The program's own loop (its turns, then its wait, which shows what was drawn), with
    // each wait cut to 2 ms so that `done` is looked at often.
    bool PumpUntil(const std::function<bool()>& done, int rounds = 3000) {
        for (int round = 0; round < rounds; ++round) {
            if (done()) return true;
            app.PumpPending();
            if (app.IsQuitting()) return done();
            app.WaitMessage(platform.TickCount() + 2);
        }
        return done();
    }
};

// Every accessibility event the views send while one lives.
struct EventLog {
    struct Event {
        QAccessible::Event type;
        QObject* object;
        QString text;  // an announcement's
    };
    static inline std::vector<Event>* current = nullptr;
    std::vector<Event> events;
    EventLog() {
        current = &events;
        qtui::SetAccessibleEventObserver([](QAccessibleEvent& e) {
            Event ev{e.type(), e.object(), {}};
            if (auto* a = qobject_cast<qtui::Announcer*>(e.object())) {
                // What a screen reader reads as the notification shows: its name.
                ev.text = QAccessible::queryAccessibleInterface(a)->text(QAccessible::Name);
            }
            current->push_back(ev);
        });
    }
    ~EventLog() {
        qtui::SetAccessibleEventObserver(nullptr);
        current = nullptr;
    }
    int Count(QAccessible::Event type, QObject* object) const {
        int n = 0;
        for (const auto& e : events) n += e.type == type && e.object == object;
        return n;
    }
    // What the announcer said, in order.
    QStringList Said() const {
        QStringList out;
        for (const auto& e : events) {
            if (qobject_cast<qtui::Announcer*>(e.object) != nullptr) out << e.text;
        }
        return out;
    }
};

}  // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:

    void viewsGiveTheirNameAndDescription_data() {
        QTest::addColumn<QString>("demo");
        QTest::addColumn<QString>("key");       // pressed once the run has said something
        QTest::addColumn<QString>("finished");  // what the finished description says
        QTest::addColumn<bool>("announces");
        QTest::newRow("central-limit") << "central-limit"
                                       << "0"
                                       << " sample means of 10 values from the v-shaped population; they pile up"
                                       << true;
        QTest::newRow("students-t") << "students-t"
                                    << "0"
                                    << " t scores of 3 values from the v-shaped population; they pile up" << true;
        QTest::newRow("complete-means") << "complete-means"
                                        << "0"
                                        << "All 2 samples of 1 value from" << true;
        QTest::newRow("confidence")
            << "confidence"
            << "0"
            << " t intervals from samples of 10 values of the normal population, whose mean is 0.00; " << true;
        QTest::newRow("bootstrap") << "bootstrap"
                                   << "0"
                                   << "Bootstrap of the mean of Heights (cm), 25 values whose mean is 171.92: 1000 "
                                      "resamples; bootstrap standard error "
                                   << true;
        QTest::newRow("randomization") << "randomization"
                                       << "0"
                                       << "Two-sided randomization test of Plant growth (cm): the mean of fertiliser "
                                          "less that of no fertiliser is 1.20; "
                                       << true;
        QTest::newRow("alpha") << "alpha"
                               << ""
                               << "The normal distribution; alpha = 0.05, one-tailed" << false;
        QTest::newRow("power") << "power"
                               << ""
                               << "Three normal curves of the mean of a sample of 1," << false;
        QTest::newRow("correlation") << "correlation"
                                     << "3"
                                     << "A scatterplot of 26 points, a to z, with its fitted line; r = " << true;
    }

    void viewsGiveTheirNameAndDescription() {
        QFETCH(QString, demo);
        QFETCH(QString, key);
        QFETCH(QString, finished);
        QFETCH(bool, announces);
        Session s;
        Answerer answer("OK");
        QVERIFY(s.Start());
        EventLog log;
        const app::CatalogueEntry* entry = app::FindByRenderName(demo.toStdString());
        QVERIFY(entry != nullptr);
        const auto tmpl = app::MakeTemplate(*entry);
        fw::Frame* frame = s.app.OpenNew(*tmpl);
        QVERIFY(frame != nullptr);
        const fw::WindowId id = frame->Id();
        qtui::ViewWidget* widget = s.window.ViewOf(id);
        QVERIFY(widget != nullptr);
        if (announces && demo != "correlation") {
            // The run says what it starts before it waits on its first step.
            QVERIFY(s.PumpUntil([&] { return !log.Said().isEmpty(); }));
        } else {
            s.PumpUntil([&] { return !s.app.HasRuns() && QApplication::activeModalWidget() == nullptr; }, 400);
        }
        if (!key.isEmpty()) QTest::keyClick(widget, key.at(0).toLatin1());
        QVERIFY2(s.PumpUntil([&] { return !s.app.HasRuns() && widget->AccessibleDescriptionNow().contains(finished); },
                             20000),
                 qPrintable(widget->AccessibleDescriptionNow()));
        // Said once what is being said has had its time.
        if (announces) {
            QVERIFY2(
                s.PumpUntil(
                    [&] { return !log.Said().isEmpty() && log.Said().back() == widget->AccessibleDescriptionNow(); },
                    20000),
                qPrintable(log.Said().join(" | ")));
        }
        s.PumpUntil([] { return false; }, 20);

        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        QVERIFY(a != nullptr);
        QCOMPARE(a->role(), QAccessible::Graphic);
        QCOMPARE(a->text(QAccessible::Name), QString::fromStdString(frame->Title()));
        const QString description = a->text(QAccessible::Description);
        QVERIFY2(description.contains(finished) && !description.startsWith("Drawing"), qPrintable(description));
        QCOMPARE(description, QString::fromStdString(frame->GetView().Description()));
        // The change reached the screen reader as an event.
        QVERIFY(log.Count(QAccessible::DescriptionChanged, widget) >= 1);
        if (announces) {
            // The run's last word is its result, read as a notification.
            const QStringList said = log.Said();
            QCOMPARE(said.back(), description);
            QAccessibleInterface* announcer = QAccessible::queryAccessibleInterface(s.platform.Announcements());
            QVERIFY(announcer != nullptr);
            QCOMPARE(announcer->role(), QAccessible::Notification);
        }
    }

    // One text is said at a time, one at most waits, the newest wins, and what passes gives
    // way: from a clock that starts anywhere, also just before it wraps.
    void speechIsPaced() {
        for (uint32_t start : {0u, 0xFFFFF000u}) {
            qtui::SpeechPace pace;
            const uint32_t first = qtui::SpeechPace::SpeakingTime("first");
            QCOMPARE(pace.Offer("first", start).value_or(""), std::string("first"));
            QVERIFY(!pace.WakeAt());
            QVERIFY(!pace.Offer("formula 1", start + 1, true));
            QVERIFY(!pace.Offer("speed 5", start + 2));
            QVERIFY(!pace.Offer("formula 2", start + 3, true));  // gives way to the key
            QCOMPARE(pace.WakeAt().value_or(0), start + first);
            QVERIFY(!pace.Next(start + first - 1));
            QCOMPARE(pace.Next(start + first).value_or(""), std::string("speed 5"));
            QVERIFY(!pace.Next(start + first));
            // Formulas replace each other; a result replaces a formula.
            const uint32_t t = start + first + qtui::SpeechPace::SpeakingTime("speed 5") - 1;
            QVERIFY(!pace.Offer("formula 3", t, true));
            QVERIFY(!pace.Offer("formula 4", t, true));
            QCOMPARE(pace.Next(t + 1).value_or(""), std::string("formula 4"));
            QVERIFY(!pace.Offer("result", t + 2));
            QCOMPARE(pace.Next(t + 1 + qtui::SpeechPace::SpeakingTime("formula 4")).value_or(""),
                     std::string("result"));
            // Once it has been said, the next is said at once.
            QCOMPARE(pace.Offer("later", t + 100000).value_or(""), std::string("later"));
        }
        // Digits and signs are read as words: they take longer than letters.
        QVERIFY(qtui::SpeechPace::SpeakingTime("+0.53") > qtui::SpeechPace::SpeakingTime("abcde"));
        QVERIFY(qtui::SpeechPace::SpeakingTime("für") == qtui::SpeechPace::SpeakingTime("fur"));
    }

    // A slow run says its formulas in passing: a speed key pressed meanwhile is said before
    // any of them, and none of them replaces it.
    void aSpeedKeyIsSaidBeforeTheFormulas() {
        Session s;
        Answerer answer("OK");
        QVERIFY(s.Start());
        EventLog log;
        const auto tmpl = app::MakeTemplate(*app::FindByRenderName("central-limit"));
        fw::Frame* frame = s.app.OpenNew(*tmpl);
        QVERIFY(frame != nullptr);
        qtui::ViewWidget* widget = s.window.ViewOf(frame->Id());
        QVERIFY(s.PumpUntil([&] { return !log.Said().isEmpty(); }));
        QTest::keyClick(widget, '1');
        QVERIFY2(s.PumpUntil([&] { return log.Said().size() >= 2; }, 20000), qPrintable(log.Said().join(" | ")));
        QCOMPARE(log.Said().at(1), QString("speed 1: each formula for 0.1 seconds"));
        QVERIFY(s.app.HasRuns());
        QTest::keyClick(widget, '0');
        QVERIFY(s.PumpUntil([&] { return !s.app.HasRuns(); }, 20000));
    }

    // The keys as Qt delivers them: arrows with and without Shift, Enter and Space.
    void regressionIsPlayedWithTheKeyboard() {
        Session s;
        Answerer answer("OK");
        QVERIFY(s.Start());
        EventLog log;
        const auto tmpl = app::MakeTemplate(*app::FindByRenderName("regression"));
        fw::Frame* frame = s.app.OpenNew(*tmpl);
        QVERIFY(frame != nullptr);
        qtui::ViewWidget* widget = s.window.ViewOf(frame->Id());
        s.PumpUntil([] { return false; }, 20);
        auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QTest::keyClick(widget, key, mods);
            s.PumpUntil([] { return false; }, 5);
        };
        for (int i = 0; i < 5; ++i) press(Qt::Key_Left, Qt::ShiftModifier);
        press(Qt::Key_Return);
        for (int i = 0; i < 10; ++i) press(Qt::Key_Right, Qt::ShiftModifier);
        press(Qt::Key_Up);
        press(Qt::Key_Space);
        s.PumpUntil([] { return false; }, 20);
        const QString description = QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
        QVERIFY2(description.contains("your line has slope"), qPrintable(description));
        // Five large steps left of the middle, then ten right: it ends right of the mark.
        QVERIFY2(description.contains("right of the mark"), qPrintable(description));
        QVERIFY2(s.PumpUntil([&] { return log.Said().contains("second point set"); }, 20000),
                 qPrintable(log.Said().join(" | ")));
        QVERIFY(log.Count(QAccessible::DescriptionChanged, widget) >= 16);
    }

    void aRenamedWindowTellsItsNewName() {
        Session s;
        Answerer answer("OK");
        QVERIFY(s.Start());
        EventLog log;
        const auto tmpl = app::MakeTemplate(*app::FindByRenderName("alpha"));
        fw::Frame* frame = s.app.OpenNew(*tmpl);
        QVERIFY(frame != nullptr);
        qtui::ViewWidget* widget = s.window.ViewOf(frame->Id());
        s.platform.FrameTitleChanged(*frame);
        // The log began before the window opened, so the count of exactly one also rules out a
        // name event for this view during opening.
        QCOMPARE(log.Count(QAccessible::NameChanged, widget), 1);
    }
};

QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
