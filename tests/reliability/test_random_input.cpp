// Every demonstration driven by a student who presses, clicks and answers at random.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "demos/harness.h"
#include "fw/dialog.h"
#include "fw/keys.h"

namespace {

// A document's whole-number fields, by name.
class IntFields : public fw::FieldWriter {
public:
    std::map<std::string, int64_t> ints;
    void Int(std::string_view name, int64_t v) override { ints[std::string(name)] = v; }
    void Real(std::string_view, double) override {}
    void Text(std::string_view, std::string_view) override {}
    void IntArray(std::string_view, std::span<const int64_t>) override {}
    void RealArray(std::string_view, std::span<const double>) override {}
    void Null(std::string_view) override {}
    bool Has(const std::string& name) const { return ints.contains(name); }
    bool Set(const std::string& name) const { return Has(name) && ints.at(name) != 0; }
};

// The states a demonstration's window can be in, as its flags tell them: each flag 0 or
// 1; a hint only while no settings are taken; finished or stopped only once the settings
// were taken, and never both.
void ExpectAStateTheWindowCanBeIn(const fw::Document& doc) {
    IntFields f;
    doc.DescribeState(f);
    for (const auto& [name, v] : f.ints) {
        if (name.rfind("m_b", 0) == 0) EXPECT_TRUE(v == 0 || v == 1) << name << " = " << v;
    }
    EXPECT_FALSE(f.Set("m_bShowPrompt") && f.Set("m_bParamsSet"));
    if (f.Has("m_bParamsSet")) {
        EXPECT_FALSE(f.Set("m_bDone") && !f.Set("m_bParamsSet"));
        EXPECT_FALSE(f.Set("m_bStopped") && !f.Set("m_bParamsSet"));
    }
    EXPECT_FALSE(f.Set("m_bDone") && f.Set("m_bStopped"));
}

// What a student might type into a dialog's field.
const char* const kEntries[] = {"1",     "2",    "3",           "5",     "10",   "0",   "-1", "20",
                                "100",   "1000", "10000",       "50000", "0.5",  "2.5", "",   "abc",
                                "1e999", " 7 ",  "99999999999", "-0",    "0x10", "1,5"};

struct Student {
    explicit Student(uint32_t seed) : rng(seed) {}
    std::mt19937 rng;
    int Pick(int n) { return int(rng() % uint32_t(n)); }

    void DriveDialog(fw::Dialog& d) {
        const std::vector<std::string> members = d.MemberNames();
        for (int attempt = 0; attempt < 4 && !d.IsEnded(); ++attempt) {
            if (Pick(6) == 0) {
                d.Click(fw::IDCANCEL);
                return;
            }
            for (const auto& m : members) {
                if (Pick(2) == 0) continue;
                // Radio groups take an index; edits take anything.
                if (!d.SetMember(m, kEntries[Pick(int(std::size(kEntries)))])) d.SetMember(m, std::to_string(Pick(4)));
            }
            if (Pick(8) == 0) d.Help();
            d.Click(fw::IDOK);
        }
        if (!d.IsEnded()) d.Click(fw::IDCANCEL);
    }
};

using enum fw::Key;
const fw::Key kKeys[] = {Digit0, Digit1, Digit2, Digit5,  Digit9, Numpad0, Numpad4, Numpad9, Escape,
                         F1,     Space,  Enter,  NumLock, A,      Z,       Left,    F2};
const int kCommands[] = {32775, 32775, 32773, 32774, fw::ID_HELP, fw::ID_FILE_NEW, fw::ID_HELP_INDEX, 57643};

void DriveAtRandom(const std::string& demo, uint32_t seed, int events) {
    SCOPED_TRACE("demo " + demo + ", seed " + std::to_string(seed));
    Student student(seed);
    const gfx::Size page = student.Pick(2) ? gfx::Size{1024, 700} : gfx::Size{640, 442};
    testutil::Harness<> h(demo, page, 1000 + seed * 37);
    h.platform.dialogDriver = [&](fw::Dialog& d) { student.DriveDialog(d); };
    h.platform.boxDriver = [&](const std::string&) { return student.Pick(2) ? fw::IDYES : fw::IDNO; };
    h.Open();
    std::vector<fw::Frame*> opened;
    uint32_t at = 0;
    for (int i = 0; i < events; ++i) {
        at += uint32_t(student.Pick(400));
        fw::Msg m;
        m.window = headless::HeadlessPlatform::kActiveWindow;
        switch (student.Pick(20)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6: {
                h.platform.AddKey(at, kKeys[student.Pick(int(std::size(kKeys)))]);
                break;
            }
            case 7:
            case 8:
            case 9:
            case 10:
            case 11: {
                // Anywhere, also outside the page.
                m.type = student.Pick(4) ? fw::MsgType::LButtonDown : fw::MsgType::RButtonDown;
                m.pt = gfx::Point{student.Pick(page.cx + 100) - 50, student.Pick(page.cy + 100) - 50};
                h.platform.AddEvent(at, m);
                m.type = m.type == fw::MsgType::LButtonDown ? fw::MsgType::LButtonUp : fw::MsgType::RButtonUp;
                h.platform.AddEvent(at + uint32_t(student.Pick(200)), m);
                break;
            }
            case 12:
            case 13:
            case 14:
                m.type = fw::MsgType::Command;
                m.wParam = kCommands[student.Pick(int(std::size(kCommands)))];
                h.platform.AddEvent(at, m);
                break;
            case 15:
            case 16: {
                // Resize the active window, down to a few pixels.
                const gfx::Size size{1 + student.Pick(1500), 1 + student.Pick(1000)};
                h.platform.AddCall(at, [&h, size] {
                    if (fw::Frame* f = h.app.ActiveFrame()) {
                        f->GetView().SetClientSize(size);
                        f->GetView().Invalidate(false);
                    }
                });
                break;
            }
            case 17:
                // Another window of the same type, perhaps during a run.
                h.platform.AddCall(at, [&h] {
                    if (h.app.Frames().size() < 4) h.Open();
                });
                break;
            case 18:
                if (student.Pick(3) == 0) {
                    m.type = fw::MsgType::Close;
                    h.platform.AddEvent(at, m);
                }
                break;
            default:
                h.platform.AddCall(at, [&h] {
                    // Coming back to a window repaints it.
                    if (fw::Frame* f = h.app.ActiveFrame()) f->GetView().Invalidate(true);
                });
                break;
        }
    }
    h.Run();
    for (const auto& f : h.app.Frames()) {
        SCOPED_TRACE("window " + f->Title());
        ExpectAStateTheWindowCanBeIn(f->GetDocument());
        fw::View& view = f->GetView();
        EXPECT_EQ(view.PaintDepth(), 0);
        if (view.RunInProgress()) continue;
        // A window whose run is over paints a whole picture, the same at every paint,
        // unless the paint asks for settings or starts a run again. Painted at once: the
        // end of the script may have left the program quitting, which dispatches nothing.
        const int dialogs = h.platform.dialogsShown;
        auto repaint = [&] {
            view.Invalidate(true);
            view.UpdateWindow();
            h.app.PumpPending();
            return !view.IsInvalid() && !view.RunInProgress() && h.platform.dialogsShown == dialogs;
        };
        if (!repaint()) continue;
        const gfx::Bitmap first = view.Bitmap();
        if (!repaint()) continue;
        EXPECT_TRUE(view.Bitmap() == first) << "a second paint draws something else";
        ExpectAStateTheWindowCanBeIn(f->GetDocument());
    }
    // Closing every window ends every run, stopped where it stood.
    h.app.CloseAllFrames();
    h.app.PumpPending();
    EXPECT_TRUE(h.app.Frames().empty());
    EXPECT_FALSE(h.app.HasRuns());
}

class RandomInput : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomInput, NoCrashNoHangWhateverTheStudentDoes) {
    for (uint32_t seed : {1u, 2u, 3u}) DriveAtRandom(GetParam(), seed, 1500);
}

std::vector<std::string> Demos() {
    std::vector<std::string> names;
    for (const auto& e : app::Catalogue()) names.push_back(e.renderName);
    return names;
}

INSTANTIATE_TEST_SUITE_P(Demos, RandomInput, ::testing::ValuesIn(Demos()), [](const auto& info) {
    std::string n = info.param;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

}  // namespace
