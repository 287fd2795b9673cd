// A class session on the network, on loopback: what it serves, what it refuses, that a
// refusal harms no one else, that closing ends every connection, and a class of 300.
#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>
#include <nlohmann/json.hpp>
#include <set>

#include "backends/qt/class_server.h"
#include "core/class_predictions.h"
#include "gfx/bitmap.h"
#include "gfx/surface.h"

using nlohmann::json;
using qtui::ClassServer;

namespace {

// Generous: the machine may be busy; no test here measures speed.
constexpr int kWait = 30000;

// A raw request, so that no client tidies the path first; the reply's status line. The
// server shares this thread, so the waits turn the event loop.
QByteArray Get(quint16 port, const QByteArray& path, QByteArray* body = nullptr) {
    QTcpSocket s;
    QByteArray all;
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { all += s.readAll(); });
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&] { return s.state() == QAbstractSocket::ConnectedState; }, kWait)) return "no connection";
    s.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    // The whole reply: its headers, and as much body as they announce.
    auto complete = [&] {
        const qsizetype end = all.indexOf("\r\n\r\n");
        if (end < 0) return s.state() != QAbstractSocket::ConnectedState;
        const qsizetype at = all.toLower().indexOf("content-length:");
        if (at < 0 || at > end) return true;
        const qsizetype eol = all.indexOf("\r\n", at);
        return all.size() - (end + 4) >= all.mid(at + 15, eol - at - 15).trimmed().toLongLong();
    };
    if (!QTest::qWaitFor(complete, kWait)) return "no whole reply: " + all.left(80);
    if (body) *body = all.mid(all.indexOf("\r\n\r\n") + 4);
    return all.left(all.indexOf("\r\n"));
}

// A student's connection, with the replies it has had.
struct Student {
    QWebSocket ws;
    QStringList replies;
    bool closed = false;
    explicit Student(quint16 port, const char* path = "/ws") {
        QObject::connect(&ws, &QWebSocket::textMessageReceived, [this](const QString& m) { replies << m; });
        QObject::connect(&ws, &QWebSocket::disconnected, [this] { closed = true; });
        ws.open(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(port).arg(QLatin1String(path))));
    }
    bool Opened() {
        return ws.state() == QAbstractSocket::ConnectedState ||
               QTest::qWaitFor([&] { return ws.state() == QAbstractSocket::ConnectedState || closed; }, kWait);
    }
    // Sends and returns the reply's type, or its reason when refused.
    std::string Say(const json& j) { return SayRaw(QString::fromStdString(j.dump())); }
    std::string SayRaw(const QString& text) {
        const qsizetype before = replies.size();
        ws.sendTextMessage(text);
        if (!QTest::qWaitFor([&] { return replies.size() > before || closed; }, kWait)) return "no reply";
        if (replies.size() == before) return "closed";
        const json r = json::parse(replies[before].toStdString());
        return r["t"] == "refused" ? r["why"].get<std::string>() : r["t"].get<std::string>();
    }
};

json Join(const std::string& code, const std::string& id) { return {{"t", "join"}, {"code", code}, {"id", id}}; }
json Answer(double c, double s) { return {{"t", "answer"}, {"centre", c}, {"spread", s}}; }

}  // namespace

class ClassServerTest : public QObject {
    Q_OBJECT
private slots:
    void ServesThePageAndNothingElse() {
        ClassServer server({"central-limit", -2, 2});
        const quint16 port = server.Start(QHostAddress::LocalHost, 0);
        QVERIFY(port != 0);
        QByteArray body;
        const QByteArray page = Get(port, "/", &body);
        QVERIFY2(page.contains("200"), page.constData());
        QVERIFY(body.contains("class.js"));
        QVERIFY(Get(port, "/class.js").contains("200"));
        QVERIFY(Get(port, "/class.css").contains("200"));
        for (const QByteArray path :
             {"/../../etc/passwd", "/%2e%2e/%2e%2e/etc/passwd", "/etc/passwd", "/index.html", "/class_page/class.js",
              "/kivo.html", "//etc/passwd", "/ws/../class.js/x", "/:/class/index.html", "/qrc:/class/index.html"}) {
            QByteArray got;
            const QByteArray status = Get(port, path, &got);
            QVERIFY2(status.contains("404"), path + ": " + status);
            QVERIFY2(!got.contains("root:"), path);
        }
        // A WebSocket on any other path is dropped.
        Student wrongPath(port, "/socket");
        QVERIFY(QTest::qWaitFor([&] { return wrongPath.closed; }, kWait));
        // And the session goes on.
        Student s(port);
        QVERIFY(s.Opened());
        QCOMPARE(s.Say(Join(server.Session().Code(), "a")), std::string("joined"));
    }

    void RefusalsHarmNoOneElse() {
        ClassServer server({"central-limit", -2, 2});
        const quint16 port = server.Start(QHostAddress::LocalHost, 0);
        const std::string code = server.Session().Code();
        Student ann(port);
        QVERIFY(ann.Opened());
        QCOMPARE(ann.Say(Join(code, "ann")), std::string("joined"));
        QCOMPARE(ann.Say(Answer(0.5, 1)), std::string("accepted"));

        const std::string wrong = code == "000000" ? "000001" : "000000";
        Student bob(port);
        QVERIFY(bob.Opened());
        QCOMPARE(bob.Say(Join(wrong, "bob")), std::string("code"));
        QCOMPARE(bob.Say(Answer(0, 1)), std::string("join"));
        QCOMPARE(bob.Say(Join(code, "bob")), std::string("joined"));
        QCOMPARE(bob.Say(Answer(9, 1)), std::string("axis"));
        QTest::qWait(600);  // the bucket refills a little; no timing is asserted
        QCOMPARE(bob.Say(Answer(-1, 0.5)), std::string("accepted"));
        QTest::qWait(600);
        QCOMPARE(bob.Say(Answer(-1.5, 0.5)), std::string("twice"));

        // Fifty answers in a second from one connection: the first taken, the rest refused,
        // most of them for their rate.
        Student flood(port);
        QVERIFY(flood.Opened());
        QCOMPARE(flood.Say(Join(code, "flood")), std::string("joined"));
        int rate = 0;
        for (int i = 0; i < 50; ++i) {
            flood.ws.sendTextMessage(QString::fromStdString(Answer(0.01 * i, 1).dump()));
            QTest::qWait(20);
        }
        QVERIFY(QTest::qWaitFor([&] { return flood.replies.size() >= 51; }, kWait));
        for (const QString& r : flood.replies) rate += r.contains("\"rate\"");
        QVERIFY2(rate >= 50 - 2 * core::ClassSession::kMessagesPerSecond, qPrintable(QString::number(rate)));

        // A message of a megabyte closes its connection, in Qt before the session sees it.
        Student big(port);
        QVERIFY(big.Opened());
        big.ws.sendTextMessage(QString(1 << 20, QChar('a')));
        QVERIFY(QTest::qWaitFor([&] { return big.closed; }, kWait));

        // The others are kept: Ann's, Bob's and the flood's first, and Cal's after them.
        Student cal(port);
        QVERIFY(cal.Opened());
        QCOMPARE(cal.Say(Join(code, "cal")), std::string("joined"));
        QCOMPARE(cal.Say(Answer(1.25, 0.25)), std::string("accepted"));
        const auto& answers = server.Session().Answers();
        QCOMPARE(int(answers.size()), 4);
        QCOMPARE(answers.front().centre, 0.5);
        QCOMPARE(answers[1].centre, -1.0);
        QCOMPARE(answers.back().centre, 1.25);
        // Ann heard nothing of the others.
        QCOMPARE(ann.replies.size(), 2);
        QVERIFY(!ann.closed);
    }

    void ClosingEndsEveryConnection() {
        ClassServer server({"binomial", 0, 8});
        const quint16 port = server.Start(QHostAddress::LocalHost, 0);
        const std::string code = server.Session().Code();
        Student a(port), b(port);
        QVERIFY(a.Opened() && b.Opened());
        QCOMPARE(a.Say(Join(code, "a")), std::string("joined"));
        QCOMPARE(a.Say(Answer(4, 1.4)), std::string("accepted"));
        server.ClosePredictions();
        QVERIFY(QTest::qWaitFor([&] { return a.replies.size() == 3; }, kWait));
        QVERIFY(a.replies.back().contains("closed"));
        QCOMPARE(b.replies.size(), 0);  // not joined: told nothing
        QCOMPARE(b.Say(Join(code, "b")), std::string("joined"));
        QCOMPARE(b.Say(Answer(3, 1)), std::string("closed"));
        // The result goes to everyone joined, and to a page that joins after it.
        core::Moments outcome;
        outcome.Add(3.5);
        outcome.Add(4.5);
        server.SendResult(outcome);
        QVERIFY(QTest::qWaitFor([&] { return a.replies.size() == 4 && b.replies.size() == 3; }, kWait));
        QVERIFY(a.replies.back().contains("\"result\"") && b.replies.back().contains("\"result\""));
        Student late(port);
        QVERIFY(late.Opened());
        QCOMPARE(late.Say(Join(code, "a")), std::string("joined"));
        QVERIFY(QTest::qWaitFor([&] { return late.replies.size() == 2; }, kWait));
        QVERIFY(late.replies.back().contains("\"mean\":4.0"));
        server.Stop();
        QVERIFY(QTest::qWaitFor([&] { return a.closed && b.closed && late.closed; }, kWait));
        QTcpSocket again;
        again.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(!again.waitForConnected(2000));
        QCOMPARE(int(server.Session().Answers().size()), 1);
    }

    // The questions of one number, as the page asks them: told so on joining, one value
    // taken within the axis (whole for a count), the rest refused and the session unharmed.
    void QuestionsOfOneNumber() {
        struct Case {
            core::ClassSession::Question question;
            double good, offAxis;
        };
        const Case cases[] = {{{"power", 0.0, 1.0, true, 9.0, false}, 0.8, 1.2},
                              {{"confidence", 0.0, 100.0, true, 100.0, true}, 6.0, 6.5}};
        for (const Case& c : cases) {
            ClassServer server(c.question);
            const quint16 port = server.Start(QHostAddress::LocalHost, 0);
            QVERIFY(port != 0);
            Student s(port);
            QVERIFY(s.Opened());
            QCOMPARE(s.Say(Join(server.Session().Code(), "a")), std::string("joined"));
            const json joined = json::parse(s.replies.back().toStdString());
            QVERIFY(joined["one"].get<bool>());
            QCOMPARE(joined["given"].get<double>(), c.question.given);
            QCOMPARE(s.Say({{"t", "answer"}, {"value", c.offAxis}}), std::string("axis"));
            QTest::qWait(600);  // the bucket refills a little; no timing is asserted
            QCOMPARE(s.Say(Answer(c.good, 0)), std::string("format"));
            QTest::qWait(600);
            QCOMPARE(s.Say({{"t", "answer"}, {"value", c.good}}), std::string("accepted"));
            QCOMPARE(int(server.Session().Answers().size()), 1);
            QCOMPARE(server.Session().Answers().front().centre, c.good);
            server.ClosePredictions();
            core::Moments outcome;
            outcome.Add(c.good / 2);
            server.SendResult(outcome);
            QVERIFY(QTest::qWaitFor([&] { return s.replies.back().contains("\"result\""); }, kWait));
            QCOMPARE(json::parse(s.replies.back().toStdString())["classCentre"].get<double>(), c.good);
        }
    }

    // 300 students of the page's protocol, from another process: all accepted, 300 marks.
    void AClassOf300() {
        constexpr int kStudents = 300;
        ClassServer server({"central-limit", -2, 2});
        const quint16 port = server.Start(QHostAddress::LocalHost, 0);
        QVERIFY(port != 0);
        QProcess students;
        students.start(QStringLiteral(KIVO_PYTHON3),
                       {QStringLiteral(KIVO_SOURCE_DIR "/tests/qt/class_students.py"), QString::number(port),
                        QString::fromStdString(server.Session().Code()), QString::number(kStudents), "-2", "2"});
        QVERIFY(QTest::qWaitFor([&] { return students.state() == QProcess::NotRunning; }, 280000));
        const QByteArray err = students.readAllStandardError();
        QVERIFY2(students.exitCode() == 0, err.constData());
        const json out = json::parse(students.readAllStandardOutput().toStdString());
        QCOMPARE(out["accepted"].get<int>(), kStudents);
        QCOMPARE(out["refused"].get<int>(), 0);
        const auto& answers = server.Session().Answers();
        QCOMPARE(int(answers.size()), kStudents);
        QCOMPARE(server.Session().Joined(), kStudents);
        // None lost or doubled: every student's own centre, once.
        std::set<int> seen;
        for (const auto& a : answers) seen.insert(int(std::lround((a.centre + 2) / 4 * kStudents - 0.5)));
        QCOMPARE(int(seen.size()), kStudents);
        QCOMPARE(*seen.begin(), 0);
        QCOMPARE(*seen.rbegin(), kStudents - 1);

        // Their marks over a picture: 300, each where its student's centre is.
        const gfx::Color ground = gfx::RGB(192, 192, 192), mark = gfx::RGB(255, 0, 0);
        gfx::Bitmap bmp(1024, 700, ground);
        gfx::Surface dc(bmp, {1024, 700});
        core::ClassLayout l;
        l.prediction.scale = {40, -2.0, 4.0 / 960.0, 40, 1000};
        l.prediction.markTop = l.prediction.spreadY = 430;
        l.prediction.markBottom = 630;
        l.bandTop = 330;
        l.bandBottom = 426;
        l.studentColour = mark;
        l.classColour = gfx::RGB(255, 255, 255);
        const std::vector<gfx::Point> marks = core::DrawClassPredictions(dc, l, answers);
        QCOMPARE(int(marks.size()), kStudents);
        std::set<std::pair<int, int>> places;
        for (size_t i = 0; i < marks.size(); ++i) {
            QCOMPARE(marks[i].x, l.prediction.scale.XOf(answers[i].centre));
            QVERIFY(bmp.At(marks[i].x, marks[i].y) == mark);
            places.insert({marks[i].x, marks[i].y});
        }
        QCOMPARE(int(places.size()), kStudents);
    }
};

QTEST_GUILESS_MAIN(ClassServerTest)
#include "test_class_server.moc"
