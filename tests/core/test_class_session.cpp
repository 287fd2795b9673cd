// A class session's rules: who may answer, what is refused, and that a refusal harms no one
// else; the predictions' file; and the class's marks over a picture.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/class_predictions.h"
#include "core/class_session.h"
#include "gfx/bitmap.h"
#include "gfx/surface.h"

namespace {

using core::ClassSession;
using nlohmann::json;

// Reduces a reply to one word: the reason if it is a refusal, otherwise its type. That lets a test
// compare "joined", "accepted" and "twice" in the same way. A reply that is not JSON makes parse
// throw, which fails the test.
std::string Why(const ClassSession::Reply& r) {
    const json j = json::parse(r.message);
    return j["t"] == "refused" ? j["why"].get<std::string>() : j["t"].get<std::string>();
}

std::string Join(const std::string& code, const std::string& id, const std::string& nick = "") {
    json j = {{"t", "join"}, {"code", code}, {"id", id}};
    // Without a nickname the field is left out altogether, not sent empty.
    if (!nick.empty()) j["nick"] = nick;
    return j.dump();
}

// The JSON library writes a double so that it reads back as the same value, which is why the tests
// can compare stored centres with plain equality.
std::string Answer(double centre, double spread) {
    return json{{"t", "answer"}, {"centre", centre}, {"spread", spread}}.dump();
}

// A session on the axis -2 to 2 where Ann has already answered; each case then does its
// wrong thing, and Cal joins and answers after it.
struct Fixture {
    ClassSession session{{"central-limit", -2.0, 2.0}, "482913"};
    // A made-up clock in milliseconds, handed to the session with each message, so no test has to
    // wait or depends on the machine's speed.
    int64_t now = 0;
    ClassSession::Reply Send(int c, const std::string& m) {
        now += 1000;  // a second apart: well within the rate
        return session.Receive(c, m, now);
    }
    // Ann comes first so that her answer is at the front of Answers(). The checks are EXPECT
    // because googletest's ASSERT returns from the function, which a constructor does not allow.
    Fixture() {
        const int ann = session.Connect();
        EXPECT_EQ(Why(Send(ann, Join("482913", "ann"))), "joined");
        EXPECT_EQ(Why(Send(ann, Answer(0.25, 1.0))), "accepted");
    }
    size_t kept = 1;  // answers taken so far: Ann's, and one a case may add
    // Run after a case has done its wrong thing: a new student must still get in, and Ann's answer
    // must be untouched. A case whose own student had an answer accepted sets kept to 2 first, so
    // that three are expected here.
    void CalAnswersAndAnnIsKept() {
        const int cal = session.Connect();
        EXPECT_EQ(Why(Send(cal, Join("482913", "cal"))), "joined");
        EXPECT_EQ(Why(Send(cal, Answer(-1.5, 0.5))), "accepted");
        // ASSERT, since front() and back() below need a list that is not empty.
        ASSERT_EQ(session.Answers().size(), kept + 1);
        EXPECT_EQ(session.Answers().front().centre, 0.25);
        EXPECT_EQ(session.Answers().back().centre, -1.5);
        // A refusal must not have closed the session for the others.
        EXPECT_TRUE(session.Open());
    }
};

TEST(ClassSession, CodesAreSixDigitsAndVary) {
    std::set<std::string> codes;
    for (int i = 0; i < 20; ++i) {
        // The code is text, not a number, so leading zeros count towards the six characters, as in
        // "000042" further down.
        const std::string c = ClassSession::NewCode();
        ASSERT_EQ(c.size(), 6u);
        EXPECT_EQ(c.find_first_not_of("0123456789"), std::string::npos) << c;
        codes.insert(c);
    }
    // Twenty draws of a million codes: equal by chance about once in five thousand runs
    // for any pair, never all twenty.
    EXPECT_GT(codes.size(), 10u);
}

// Runs a table of misbehaviours, giving a fresh session to each one so that no case can lean on
// what another left behind.
TEST(ClassSession, EachWrongStepIsRefusedAndHarmsNoOneElse) {
    struct Case {
        const char* name;
        // Takes the fixture by reference because a case moves its clock and may change kept.
        std::function<void(Fixture&)> wrong;
    };
    const Case cases[] = {
        {"a wrong code",
         [](Fixture& f) {
             // Bob has not joined, so his answer is refused with "join" whatever it holds. The
             // second wrong code still leaves the connection open.
             const int c = f.session.Connect();
             EXPECT_EQ(Why(f.Send(c, Join("111111", "bob"))), "code");
             EXPECT_EQ(Why(f.Send(c, Answer(0, 1))), "join");
             // Guessing costs the connection after a few tries.
             EXPECT_FALSE(f.Send(c, Join("222222", "bob")).close);
             // The third wrong code is the one whose reply asks for the connection to be closed.
             EXPECT_TRUE(f.Send(c, Join("333333", "bob")).close);
         }},
        {"a second answer, also from a new connection of the same page",
         [](Fixture& f) {
             const int c = f.session.Connect();
             EXPECT_EQ(Why(f.Send(c, Join("482913", "bob"))), "joined");
             EXPECT_EQ(Why(f.Send(c, Answer(1, 1))), "accepted");
             EXPECT_EQ(Why(f.Send(c, Answer(1.5, 1))), "twice");
             // A new connection with the same id counts as the same student: the join succeeds,
             // but its reply says that an answer exists, and another one is refused.
             const int again = f.session.Connect();
             const json joined = json::parse(f.Send(again, Join("482913", "bob")).message);
             EXPECT_TRUE(joined["answered"].get<bool>());
             EXPECT_EQ(Why(f.Send(again, Answer(1.5, 1))), "twice");
             EXPECT_EQ(f.session.Answers().size(), 2u);
             // Bob's first value stands; the later 1.5 has not replaced it.
             EXPECT_EQ(f.session.Answers()[1].centre, 1.0);
             f.kept = 2;
         }},
        {"answers outside the axis",
         [](Fixture& f) {
             const int c = f.session.Connect();
             f.Send(c, Join("482913", "bob"));
             // The spread may be at most the length of the axis, 2 - (-2) = 4, so 4.01 is too
             // much. 1e999 is beyond the range of a double, and "0.5" in quotes is a string, not a
             // number.
             for (const std::string& m : {Answer(-2.01, 1), Answer(2.5, 0.1), Answer(0, -0.1), Answer(0, 4.01),
                                          std::string(R"({"t":"answer","centre":1e999,"spread":1})"),
                                          std::string(R"({"t":"answer","centre":"0.5","spread":1})")}) {
                 const std::string why = Why(f.Send(c, m));
                 // Either reason will do, because what matters is that the value is refused. None
                 // of these refusals uses up Bob's one answer, as the acceptance below shows.
                 EXPECT_TRUE(why == "axis" || why == "format") << m << ": " << why;
             }
             // The axis's own ends are on it.
             EXPECT_EQ(Why(f.Send(c, Answer(2.0, 4.0))), "accepted");
             // Leaving does not withdraw an answer, so Bob's still counts in kept.
             f.session.Disconnect(c);
             f.kept = 2;
         }},
        {"a message of a megabyte, and one that is not JSON",
         [](Fixture& f) {
             const int c = f.session.Connect();
             f.Send(c, Join("482913", "bob"));
             // Well-formed JSON with a valid answer inside, so its length is the one thing wrong
             // with it.
             const std::string big = R"({"t":"answer","centre":0,"spread":1,"x":")" + std::string(1 << 20, 'a') + "\"}";
             const ClassSession::Reply r = f.Send(c, big);
             EXPECT_EQ(Why(r), "size");
             EXPECT_TRUE(r.close);
             // The last reply asked to close the first connection, so the junk goes through a new
             // one. That one has not joined, yet the reason is "format" and not "join": a
             // message's form is judged before the sender's standing.
             const int d = f.session.Connect();
             for (const char* junk : {"{", "[1,2]", "null", R"({"t":7})", R"({"t":"shout"})"}) {
                 EXPECT_EQ(Why(f.Send(d, junk)), "format") << junk;
             }
         }},
        {"fifty answers in one second from one connection",
         [](Fixture& f) {
             const int c = f.session.Connect();
             f.Send(c, Join("482913", "bob"));
             int served = 0, limited = 0;
             for (int i = 0; i < 50; ++i) {
                 // Fifty steps of 20 ms make one second. Receive is called directly because Send
                 // would put a whole second between messages and the limit would not be reached.
                 f.now += 20;
                 // The centres run from 0 to 0.9, all on the axis, so a refusal here comes from
                 // the rate or from a second answer. A "twice" counts as served, since it got past
                 // the rate limit.
                 const std::string why = Why(f.session.Receive(c, Answer(0.1 * (i % 10), 1), f.now));
                 (why == "rate" ? limited : served)++;
             }
             // The bucket, and what a second refills.
             EXPECT_LE(served, 2 * ClassSession::kMessagesPerSecond);
             // The two counts add up to 50, so this is the bound above seen from the other side.
             EXPECT_GE(limited, 50 - 2 * ClassSession::kMessagesPerSecond);
             // One answer of them all.
             EXPECT_EQ(f.session.Answers().size(), 2u);
             f.kept = 2;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The order matters: the wrong step comes first, and Cal then tests what it left behind.
        c.wrong(f);
        f.CalAnswersAndAnnIsKept();
    }
}

// Ann's part is played by a connection whose numbers, 3.125 and 1.375, are unusual enough that
// finding them in another message's text would mean they had leaked.
TEST(ClassSession, NoStudentSeesAnotherAnswerBeforeTheResult) {
    ClassSession s({"binomial", 0.0, 8.0}, "000042");
    const int a = s.Connect(), b = s.Connect();
    s.Receive(a, Join("000042", "a"), 0);
    s.Receive(a, Answer(3.125, 1.375), 1000);
    const std::string joined = s.Receive(b, Join("000042", "b"), 2000).message;
    const std::string accepted = s.Receive(b, Answer(5.5, 0.5), 3000).message;
    // ClosePredictions() is called while this list is built, so from here on the session takes no
    // answers.
    for (const std::string& m : {joined, accepted, s.ClosePredictions()}) {
        EXPECT_EQ(m.find("3.125"), std::string::npos) << m;
        EXPECT_EQ(m.find("1.375"), std::string::npos) << m;
    }
    // Closed: no more answers, and the result gives the class's mean only.
    const int c = s.Connect();
    // Joining still works after closing, and the third student is counted below; it is the answer
    // that is refused.
    s.Receive(c, Join("000042", "c"), 4000);
    EXPECT_EQ(Why(s.Receive(c, Answer(4, 1), 5000)), "closed");
    // The demonstration's own result, kept apart from the class's: 4 and 5 have mean 4.5, while
    // the class's centre is (3.125 + 5.5) / 2 = 4.3125.
    core::Moments m;
    m.Add(4);
    m.Add(5);
    const json r = json::parse(s.ResultMessage(m));
    EXPECT_DOUBLE_EQ(r["classCentre"].get<double>(), (3.125 + 5.5) / 2);
    EXPECT_DOUBLE_EQ(r["mean"].get<double>(), 4.5);
    EXPECT_EQ(r["n"].get<int>(), 2);
    EXPECT_EQ(s.Joined(), 3);
    EXPECT_EQ(s.JoinedConnections().size(), 3u);
}

// Writes a class to CSV and reads it back, once with nicknames and once without, then tries files
// that must be rejected.
TEST(ClassPredictions, TheFileIsAnonymousUnlessNicknamesAreOn) {
    for (bool nicknames : {false, true}) {
        ClassSession s({"students-t", -4.0, 4.0}, "123456", nicknames);
        const int a = s.Connect(), b = s.Connect();
        s.Receive(a, Join("123456", "a", "Mia K"), 0);
        s.Receive(a, Answer(-0.5, 1.25), 1000);
        // A nickname of other characters is not kept: the file needs no quoting.
        s.Receive(b, Join("123456", "b", "=cmd|x,y"), 0);
        s.Receive(b, Answer(1.0 / 3.0, 2), 1000);
        const std::string csv = core::ClassCsv(s.Answers(), s.Nicknames());
        EXPECT_EQ(csv.find("Mia"), nicknames ? csv.find("Mia") : std::string::npos);
        // Holds in both rounds, because the nickname was dropped when its owner joined and not
        // when the file was written.
        EXPECT_EQ(csv.find("cmd"), std::string::npos);
        std::string error;
        const auto back = core::ReadClassCsv(csv, &error);
        ASSERT_TRUE(back) << error;
        ASSERT_EQ(back->size(), 2u);
        EXPECT_EQ((*back)[0].nickname, nicknames ? "Mia K" : "");
        // One third has no exact decimal form, so the trip through text is allowed a tiny error;
        // the spread of 2 must come back exactly.
        EXPECT_NEAR((*back)[1].centre, 1.0 / 3.0, 1e-9);
        EXPECT_EQ((*back)[1].spread, 2.0);
    }
    std::string error;
    // In turn: an empty file, unknown columns, a missing field, a negative spread, a stray third
    // field and a centre that is not a number.
    for (const char* bad : {"", "x,y\n1,2\n", "centre,spread\n1\n", "centre,spread\n1,-2\n", "centre,spread\n1,2,z\n",
                            "centre,spread\nnan,1\n"}) {
        EXPECT_FALSE(core::ReadClassCsv(bad, &error)) << bad;
    }
    // Windows line ends are accepted, as a spreadsheet may write them.
    EXPECT_TRUE(core::ReadClassCsv("centre,spread\r\n1.5,2\r\n", &error));
}

// A question of one number: Power's power at n = 9 (0 to 1), Confidence Intervals' misses
// among the first 100 (whole numbers). The page is told so; only "value" is taken, within
// the axis; the file has the one column.
TEST(ClassSession, AQuestionOfOneNumberTakesOneValueOnItsAxis) {
    struct Case {
        ClassSession::Question question;
        double good;
        std::vector<std::string> refused;  // each refused for "axis" or "format"
    };
    // The question's fields are the name, the axis's two ends, whether one number is asked for,
    // the number given in the question, and whether the answer must be whole. So 2.5 lies on the
    // second axis and is still refused.
    const Case cases[] = {
        {{"power", 0.0, 1.0, true, 9.0, false},
         0.85,
         {R"({"t":"answer","value":-0.01})", R"({"t":"answer","value":1.5})", R"({"t":"answer","value":"0.5"})",
          R"({"t":"answer","centre":0.5,"spread":0.1})", R"({"t":"answer","value":1e999})"}},
        {{"confidence", 0.0, 100.0, true, 100.0, true},
         7.0,
         {R"({"t":"answer","value":2.5})", R"({"t":"answer","value":101})", R"({"t":"answer","value":-1})",
          R"({"t":"answer"})"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question.demo);
        ClassSession s(c.question, "123456");
        const int a = s.Connect();
        int64_t now = 0;
        const json joined = json::parse(s.Receive(a, Join("123456", "a"), now += 1000).message);
        EXPECT_TRUE(joined["one"].get<bool>());
        EXPECT_EQ(joined["given"].get<double>(), c.question.given);
        EXPECT_EQ(joined["whole"].get<bool>(), c.question.whole);
        for (const std::string& m : c.refused) {
            const std::string why = Why(s.Receive(a, m, now += 1000));
            EXPECT_TRUE(why == "axis" || why == "format") << m << ": " << why;
        }
        // The refusals left nothing behind, so the same student can still give a good answer next.
        EXPECT_TRUE(s.Answers().empty());
        const json accepted =
            json::parse(s.Receive(a, json{{"t", "answer"}, {"value", c.good}}.dump(), now += 1000).message);
        EXPECT_EQ(accepted["t"], "accepted");
        EXPECT_EQ(accepted["value"].get<double>(), c.good);
        // The axis's own ends are on it, for another student.
        const int b = s.Connect();
        s.Receive(b, Join("123456", "b"), now += 1000);
        EXPECT_EQ(Why(s.Receive(b, json{{"t", "answer"}, {"value", c.question.hi}}.dump(), now += 1000)), "accepted");
        ASSERT_EQ(s.Answers().size(), 2u);
        // A single value is stored as the centre with a spread of 0, so both kinds of question
        // share one answer type.
        EXPECT_EQ(s.Answers()[0].centre, c.good);
        EXPECT_EQ(s.Answers()[0].spread, 0.0);

        const std::string csv = core::ClassCsv(s.Answers(), false, true);
        // rfind from position 0 tests for a prefix: the file must begin with this one-column
        // header.
        EXPECT_EQ(csv.rfind("value\n", 0), 0u) << csv;
        std::string error;
        // Starts at the opposite of the expected result, so the reader has to set it; the
        // two-column check further down starts from true for the same reason.
        bool one = false;
        const auto back = core::ReadClassCsv(csv, &error, &one);
        ASSERT_TRUE(back) << error;
        EXPECT_TRUE(one);
        ASSERT_EQ(back->size(), 2u);
        EXPECT_EQ((*back)[0].centre, c.good);
    }
    // A session of two numbers tells the page so, and takes no "value".
    ClassSession two({"central-limit", -2.0, 2.0}, "123456");
    const int a = two.Connect();
    EXPECT_FALSE(json::parse(two.Receive(a, Join("123456", "a"), 0).message)["one"].get<bool>());
    EXPECT_EQ(Why(two.Receive(a, R"({"t":"answer","value":0.5})", 1000)), "format");
    std::string error;
    bool one = true;
    ASSERT_TRUE(core::ReadClassCsv("centre,spread\n1,2\n", &error, &one));
    EXPECT_FALSE(one);
    // A value with a second field, a word for a number, a mixture of both kinds of header, and a
    // row without the nickname its header promises.
    for (const char* bad : {"value\n1,2\n", "value\nx\n", "value,centre\n1,2\n", "value,nickname\n1\n"}) {
        EXPECT_FALSE(core::ReadClassCsv(bad, &error)) << bad;
    }
    const auto named = core::ReadClassCsv("value,nickname\n0.5,Mia K\n", &error, &one);
    ASSERT_TRUE(named) << error;
    EXPECT_EQ((*named)[0].nickname, "Mia K");
}

// Draws a class into a bitmap in memory and checks pixels, using three distinct colours so that a
// student's mark, the class's mark and the background can be told apart.
TEST(ClassPredictions, EveryStudentHasAMarkAndTheClassALargerOne) {
    const gfx::Color ground = gfx::RGB(200, 200, 200), student = gfx::RGB(0, 0, 255), whole = gfx::RGB(255, 0, 0);
    gfx::Bitmap bmp(400, 200, ground);
    gfx::Surface dc(bmp, {400, 200});
    core::ClassLayout l;
    // Values 0 to 10 over x 50 to 350.
    l.prediction.scale = {50, 0.0, 10.0 / 300.0, 50, 350};
    l.prediction.markTop = 150;
    l.prediction.markBottom = 190;
    l.prediction.spreadY = 170;
    l.bandTop = 20;
    l.bandBottom = 140;
    l.studentColour = student;
    l.classColour = whole;
    std::vector<core::ClassPrediction> ps;
    // A value v lies at x = 50 + 30v, so these sixty run from x 110 in steps of 3 pixels.
    for (int i = 0; i < 60; ++i) ps.push_back({2.0 + 0.1 * i, 0.5, ""});
    // Unclamped, -3 would fall at x = -40, outside the bitmap.
    ps.push_back({-3.0, 1.0, ""});  // off the axis: at its edge
    const std::vector<gfx::Point> marks = core::DrawClassPredictions(dc, l, ps);
    ASSERT_EQ(marks.size(), ps.size());
    std::set<std::pair<int, int>> places;
    for (size_t i = 0; i < marks.size(); ++i) {
        EXPECT_EQ(bmp.At(marks[i].x, marks[i].y), student) << i;
        EXPECT_GE(marks[i].y, l.bandTop);
        EXPECT_LT(marks[i].y, l.bandBottom);
        places.insert({marks[i].x, marks[i].y});
    }
    // A set drops duplicates, so equal sizes mean that no two marks share a position.
    EXPECT_EQ(places.size(), ps.size());
    EXPECT_EQ(marks.back().x, 50);
    // The class's mean, in its colour down the single prediction's mark, below the band.
    const core::ClassSummary sum = core::Summarise(ps);
    const int cx = l.prediction.scale.XOf(sum.centre);
    for (int y : {l.prediction.markTop + 1, 160, 185}) EXPECT_EQ(bmp.At(cx, y), whole) << y;
    // The class's mark must stay out of the students' band; the column just left of its centre is
    // checked over the band's full height.
    for (int y = l.bandTop; y < l.bandBottom; ++y) EXPECT_NE(bmp.At(cx - 1, y), whole) << y;
    // One pixel inside the right-hand end of the class's spread line.
    EXPECT_EQ(bmp.At(l.prediction.scale.XOf(sum.centre + sum.spread) - 1, l.prediction.spreadY), whole);
}

}  // namespace
