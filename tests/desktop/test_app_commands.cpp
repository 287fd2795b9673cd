// The application's commands in a shell other than the desktop's windows, as a browser page
// has them: what the shell cannot do stays disabled, Exit is the shell's, and each file the
// user saves is handed to the shell once written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/kivo_app.h"
#include "backends/headless/headless_platform.h"
#include "core/frame_resources.h"
#include "core/drawn_shape.h"
#include "demos/inference/inference.h"
#include "demos/sampling/sampling.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the application's commands without real windows: a command given to fw::App by id reaches
// app::CKivoApp, which turns to the shell below for what a window system would do, and the tests
// read what the shell noted. Program wires these together over a headless platform; a test builds
// one, queues the dialog answers it needs, opens a window and then gives commands. The shell
// answers its file dialogs before returning, so results can be checked straight after a command.
// The lesson tests save a window and open the file in a second Program, or write files of their
// own and open those.
class RecordingShell : public app::Shell {
public:
    explicit RecordingShell(bool arranges) : arranges_(arranges) {}

    void SetDialogColours(gfx::Color, gfx::Color) override {}
    std::string ProfilePath() override { return {}; }
    bool CreateMainWindow(const std::string&) override { return true; }
    bool CreateToolBar(int, const std::vector<app::ToolButton>&) override { return true; }
    bool CreateStatusBar(int, const std::vector<int>&) override { return true; }
    int ScreenPixelsPerInchY() override { return 96; }
    gfx::Size MainClientSize() override { return {1024, 700}; }
    void AcceptDroppedFiles() override {}
    void ShowMainWindow() override {}
    bool IsBarVisible(int) override { return true; }
    // Toolbar and status bar leave the same word, since only the number of calls is compared for
    // them.
    void ShowBar(int, bool) override { calls.push_back("bar"); }
    void ActivateFrame(fw::WindowId) override {}
    void CascadeFrames() override { calls.push_back("cascade"); }
    void TileFrames() override { calls.push_back("tile"); }
    void PlaceSideBySide(fw::WindowId, fw::WindowId) override {}
    void SetFullScreen(bool) override { calls.push_back("full screen"); }
    bool IsFullScreen() override { return false; }
    void EnterContextHelpMode() override { calls.push_back("context help"); }
    bool ArrangesWindows() override { return arranges_; }
    void Exit() override { calls.push_back("exit"); }
    // Answers as a user who cancels: no path is given. Tests that open a file call
    // OpenDocumentFile directly.
    void OpenFileDialog(const std::string&, const std::vector<app::FileFilter>&, FileChosen done) override {
        done(std::nullopt);
    }
    // Answered at once with the name proposed, in the scratch folder.
    void SaveFileDialog(const std::string&, const std::vector<app::FileFilter>&, const std::string& proposedName,
                        FileChosen done) override {
        // The proposed name is used unchanged, so the extensions the tests check are the program's
        // own choice. The answer arrives before this call returns.
        done((kivo::testing::ScratchFolder() / proposedName).string());
    }
    // Repeats are kept and order is kept, so the size counts saves and the last entry is the
    // latest one.
    void FileSaved(const std::string& path) override { saved.push_back(path); }
    void CopyToClipboard(const gfx::Bitmap&, const std::string&) override {}
    void PrintPicture(const gfx::Bitmap&, const std::vector<std::string>&, bool, PrintToFile) override {}

    std::vector<std::string> calls, saved;

private:
    bool arranges_;
};

// Members are built from top to bottom and destroyed in reverse, so the platform exists before the
// app that takes it, and app and shell before kivo, which takes both. Moving kivo up would hand it
// objects not yet constructed.
struct Program {
    headless::HeadlessPlatform platform{0, gfx::Size{1024, 700}};
    fw::App app{platform};
    RecordingShell shell;
    app::CKivoApp kivo{app, shell};
    explicit Program(bool arranges) : shell(arranges) {
        // Made for the same 96 pixels per inch and 1024 by 700 that the shell and the platform
        // report, so the sizes agree wherever the program asks.
        core::InstallResources(core::FrameResources::Create(96, gfx::Size{1024, 700}));
        kivo.InitCommands();
    }
};

TEST(AppCommands, WhatTheShellCannotArrangeIsDisabledAndDoesNothing) {
    // Six commands, and with a shell that arranges windows each should leave one entry in calls:
    // two for the bars, then cascade, tile, full screen and context help.
    const int arranging[] = {fw::ID_CONTEXT_HELP,   fw::ID_VIEW_TOOLBAR,     fw::ID_VIEW_STATUS_BAR,
                             fw::ID_WINDOW_CASCADE, fw::ID_WINDOW_TILE_HORZ, resources::ID_VIEW_FULL_SCREEN};
    for (bool arranges : {false, true}) {
        // Built anew on each pass so that calls starts empty; the count below would otherwise
        // include the earlier pass.
        Program p(arranges);
        for (int id : arranging) {
            EXPECT_EQ(p.app.UpdateCommand(id, fw::kMainWindow).enabled, arranges) << id;
            // The result tells whether the command was handled. A disabled one must be turned down
            // here as well, not just shown as disabled, or a key could still reach the shell.
            EXPECT_EQ(p.app.RouteCommand(id, fw::kMainWindow), arranges) << id;
        }
        EXPECT_EQ(p.shell.calls.size(), arranges ? std::size(arranging) : 0u);
        // The rest of the main window's commands are there either way.
        for (int id : {fw::ID_FILE_NEW, fw::ID_FILE_OPEN, fw::ID_APP_ABOUT, fw::ID_APP_EXIT, fw::ID_HELP_INDEX}) {
            EXPECT_TRUE(p.app.UpdateCommand(id, fw::kMainWindow).enabled) << id;
        }
    }
}

TEST(AppCommands, ExitIsTheShells) {
    Program p(false);
    p.app.ExecuteCommand(fw::ID_APP_EXIT, fw::kMainWindow);
    EXPECT_EQ(p.shell.calls, std::vector<std::string>{"exit"});
    // The shell only notes the request and stops nothing, so the app must still be running:
    // leaving is not decided by the app itself.
    EXPECT_FALSE(p.app.IsQuitting());
}

TEST(AppCommands, EachFileSavedIsHandedToTheShellOnceWritten) {
    Program p(false);
    const app::CatalogueEntry& entry = *app::FindByRenderName("regression");
    fw::Frame* frame = nullptr;
    for (const auto& t : p.kivo.Templates()) {
        // Templates are matched by resource number, which the catalogue keeps unique, so at most
        // one window is opened.
        if (t->ResourceId() == entry.resourceId) frame = p.app.OpenNew(*t);
    }
    ASSERT_NE(frame, nullptr);
    p.app.PumpPending();
    const fw::WindowId id = frame->Id();

    // Sent to the document window's id, where Exit above went to the main window.
    p.app.ExecuteCommand(resources::ID_SAVE_PICTURE, id);
    ASSERT_EQ(p.shell.saved.size(), 1u);
    const fs::path picture = p.shell.saved[0];
    EXPECT_EQ(picture.extension(), ".png");
    std::ifstream in(picture, std::ios::binary);
    // Eight zero bytes give read room to write into. A missing or shorter file leaves zeros
    // behind, and the comparison fails instead of matching by chance.
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    // The eight-byte PNG signature. It holds a carriage return and line feeds, which is why the
    // stream is opened as binary: a text stream may translate them.
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");

    // Save names the untitled window for its file; saving again writes back to that file.
    p.app.ExecuteCommand(fw::ID_FILE_SAVE, id);
    ASSERT_EQ(p.shell.saved.size(), 2u);
    const fs::path document = p.shell.saved[1];
    EXPECT_EQ(document.extension(), ".reg");
    // A regression document is written with no content, unlike the lessons further down, so the
    // file's existence and name are what Save gives here.
    EXPECT_EQ(fs::file_size(document), 0u);
    EXPECT_EQ(frame->Title(), document.filename().string());
    p.app.ExecuteCommand(fw::ID_FILE_SAVE, id);
    // The second save adds the same path again, giving three entries for two files: the shell is
    // told of each write, not of each new file.
    EXPECT_EQ(p.shell.saved, (std::vector<std::string>{picture.string(), document.string(), document.string()}));
}


// --- Lessons ---------------------------------------------------------------------------------

fw::Frame* OpenNewOf(Program& p, const std::string& renderName) {
    // FindByRenderName gives null for a name the catalogue lacks, so callers must pass a known
    // one. A null result from this function means that no template has the entry's resource
    // number, and callers assert on it.
    const app::CatalogueEntry& entry = *app::FindByRenderName(renderName);
    for (const auto& t : p.kivo.Templates()) {
        if (t->ResourceId() == entry.resourceId) return p.app.OpenNew(*t);
    }
    return nullptr;
}

std::string ReadAll(const fs::path& path) {
    // A file that cannot be opened reads as an empty string. The empty braces stand for the
    // end-of-stream iterator.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Earlier content is replaced. The stream is a temporary that closes at the end of the statement,
// so the text is on disk before the caller opens the file.
void WriteAll(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A window set up from the class's numbers or a drawn shape and saved opens again, in a
// program started afresh at the same clock, ready to run without its dialog: the same picture
// pixel for pixel.
TEST(Lessons, ASavedLessonOpensAgainToTheSamePicture) {
    const struct {
        const char* demo;
        // Dialog fields by name, with the text typed into them. Fields left out are not set by the
        // answer.
        std::vector<std::pair<std::string, std::string>> answer;
        // Set only for a drawn shape. The students-t case has twelve heights to agree with its
        // m_nBars of 12.
        std::optional<std::vector<double>> shape;
    } cases[] = {
        {"central-limit",
         {{"m_nSamples", "1000"},
          {"m_nSampleSize", "4"},
          {"m_nShape", "4"},
          {"m_sData", "Height (cm)\n172\n181.5\n158\n166\n190\n175.25\n"}},
         std::nullopt},
        {"students-t",
         {{"m_nSamples", "1000"}, {"m_nSampleSize", "5"}, {"m_nShape", "5"}, {"m_nBars", "12"}},
         std::vector<double>{0, 1, 2, 4, 8, 10, 7, 3, 1, 0, 5, 2}},
        {"variance", {{"m_nSamples", "1000"}, {"m_nSampleSize", "6"}, {"m_nShape", "2"}}, std::nullopt},
        {"bootstrap",
         {{"m_nDataSet", "4"},
          {"m_nStatistic", "2"},
          {"m_lResamples", "300"},
          {"m_nLevel", "2"},
          {"m_sData", "Sleep (h)\n7.5\n6\n8\n5.5\n9\n6.5\n"}},
         std::nullopt},
        {"bootstrap", {{"m_nDataSet", "1"}, {"m_lResamples", "200"}}, std::nullopt},
        {"randomization",
         {{"m_nDataSet", "2"},
          {"m_nStatistic", "1"},
          {"m_nTails", "0"},
          {"m_lShuffles", "300"},
          {"m_sData", "hours\tclass\n7\tA\n8\tA\n6.5\tA\n5\tB\n6\tB\n4.5\tB\n"}},
         std::nullopt},
    };
    // Whether a window's run is over, for either kind of document.
    auto done = [](const fw::Frame* frame) {
        // The pointer cast gives null for a document of another kind, which is then taken to be a
        // sampling document without a check. A case whose document is neither kind needs a branch
        // of its own here.
        if (const auto* inference = dynamic_cast<const demos::CInferenceDoc*>(&frame->GetDocument()))
            return inference->m_bDone != 0;
        return static_cast<const demos::CSamplingDoc&>(frame->GetDocument()).m_bDone != 0;
    };
    // The shape is given as drawn, as a lesson gives it: no drawing is waited for.
    struct NoDrawing {
        // The switch outlives this test, so the destructor turns it on again, also when an ASSERT
        // leaves the test early.
        NoDrawing() { core::AskDrawing(false); }
        ~NoDrawing() { core::AskDrawing(true); }
    } noDrawing;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.demo);
        // The path and the picture are declared outside the block below because they must outlive
        // the first program, which ends with it. Only the file links the two programs.
        fs::path saved;
        gfx::Bitmap first;
        {
            Program p(false);
            // Queued before the window opens, so that it is waiting when the settings dialog is
            // shown.
            p.platform.AddDialogAnswer({true, c.answer});
            fw::Frame* frame = OpenNewOf(p, c.demo);
            ASSERT_NE(frame, nullptr);
            // The shape goes in after the window is opened and before Run, so the run samples from
            // it. The cast holds because the case with a shape is a sampling demonstration.
            if (c.shape) {
                auto& doc = static_cast<demos::CSamplingDoc&>(frame->GetDocument());
                doc.m_pShape = std::make_shared<const core::DrawnShape>(core::DrawnShape{*c.shape});
                doc.m_bShapeDrawn = 1;
            }
            p.app.Run();
            ASSERT_TRUE(done(frame));
            first = frame->GetView().Bitmap();
            p.app.ExecuteCommand(fw::ID_FILE_SAVE, frame->Id());
            ASSERT_EQ(p.shell.saved.size(), 1u);
            saved = p.shell.saved[0];
        }
        const std::string text = ReadAll(saved);
        EXPECT_NE(text.find("\"kivo-lesson\": 1"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("\"demonstration\": \"") + c.demo + "\""), std::string::npos) << text;
        // The class's data is kept with the lesson, a built-in set by its number only.
        const bool ownData = std::any_of(c.answer.begin(), c.answer.end(), [](const auto& a) { return a.first == "m_sData"; });
        // Checked both ways. The quotes are part of the search, so the setting m_nDataSet does not
        // count as a match: the second bootstrap case has that setting but no m_sData, and its
        // file must have no data key.
        EXPECT_EQ(text.find("\"data\"") != std::string::npos, ownData) << text;
        Program again(false);
        fw::Frame* reopened = again.kivo.OpenDocumentFile(saved.string());
        ASSERT_NE(reopened, nullptr) << again.kivo.LastRefusal();
        again.app.Run();
        EXPECT_EQ(again.platform.dialogsShown, 0);  // ready to run: no dialog
        EXPECT_TRUE(done(reopened));
        const gfx::Bitmap& second = reopened->GetView().Bitmap();
        // Sizes are asserted first because the loops run over the first picture's size and read
        // the second at the same coordinates.
        ASSERT_EQ(second.Width(), first.Width());
        ASSERT_EQ(second.Height(), first.Height());
        // Differences are summed, each adding one, so a mismatch gives one failure with its extent
        // instead of one for each pixel.
        long differing = 0;
        for (int y = 0; y < first.Height(); ++y)
            for (int x = 0; x < first.Width(); ++x) differing += first.At(x, y) != second.At(x, y);
        EXPECT_EQ(differing, 0);
        // Saved again from the reopened window: the same lesson.
        again.app.ExecuteCommand(fw::ID_FILE_SAVE, reopened->Id());
        // The save went back to the same path, and text was read before it. Equality is byte for
        // byte, so values such as 181.5 must come through reading and writing unchanged.
        EXPECT_EQ(ReadAll(saved), text);
    }
}

// A lesson that cannot be opened says why, and no window opens; the windows open stay as
// they were. Today's empty documents, and files of someone else's, open as they always have.
TEST(Lessons, BadLessonsAreRefusedAndNothingIsLost) {
    // A complete lesson, of which the cases use the first half: text that begins properly and
    // stops in the middle.
    const std::string good =
        "{\"kivo-lesson\": 1, \"demonstration\": \"central-limit\", \"settings\": {\"m_nSamples\": 1000, "
        "\"m_nSampleSize\": 4, \"m_nShape\": 4}, \"data\": {\"name\": \"h\", \"values\": [1, 2, 3.5]}}";
    const struct {
        const char* what;
        // A fragment to be found within the refusal, not the whole message.
        std::string text, message;
    } cases[] = {
        {"a newer version", "{\"kivo-lesson\": 2, \"demonstration\": \"central-limit\"}",
         "saved by a newer Kivo (format 2); this Kivo reads format 1"},
        {"cut short", good.substr(0, good.size() / 2), "cut short"},
        {"not JSON", "{\"kivo-lesson\": 1, oops}", "not valid JSON"},
        {"no demonstration", "{\"kivo-lesson\": 1}", "names no demonstration"},
        {"an unknown demonstration", "{\"kivo-lesson\": 1, \"demonstration\": \"tarot\"}", "does not have (tarot)"},
        {"a setting out of range",
         "{\"kivo-lesson\": 1, \"demonstration\": \"central-limit\", \"settings\": {\"m_nSampleSize\": 1000}}",
         "Please enter an integer between 1 and 100."},
        {"an unknown setting",
         "{\"kivo-lesson\": 1, \"demonstration\": \"central-limit\", \"settings\": {\"m_nColour\": 1}}",
         "m_nColour is not one of Central Limit's"},
        {"a value that is text",
         "{\"kivo-lesson\": 1, \"demonstration\": \"central-limit\", \"data\": {\"values\": [1, \"x\"]}}",
         "Value 2 of its data is not a finite number"},
        {"a single value", "{\"kivo-lesson\": 1, \"demonstration\": \"central-limit\", \"data\": {\"values\": [5]}}",
         "One value has no spread"},
        {"data asked for and missing",
         "{\"kivo-lesson\": 1, \"demonstration\": \"central-limit\", \"settings\": {\"m_nShape\": 4}}", "holds none"},
        {"a shape of too few bars", "{\"kivo-lesson\": 1, \"demonstration\": \"central-limit\", \"shape\": [1, 2, 3]}",
         "10 to 50 bars"},
        {"a number beyond a double", "{\"kivo-lesson\": 1, \"demonstration\": \"central-limit\", \"shape\": [1e99999]}",
         "a number too large to read"},
        {"a lesson of a demonstration that keeps none", "{\"kivo-lesson\": 1, \"demonstration\": \"alpha\"}",
         "keeps no lessons"},
    };
    // One program serves all the cases, so a refusal that disturbed the open window would also
    // show in the cases after it.
    Program p(false);
    p.platform.AddDialogAnswer({true, {{"m_nShape", "4"}, {"m_sData", "9\n8\n7\n"}}});
    fw::Frame* kept = OpenNewOf(p, "central-limit");
    ASSERT_NE(kept, nullptr);
    p.app.Run();
    // A reference to the live document, so later checks see its present state, while keptValues
    // below is a copy to compare with.
    const auto& keptDoc = static_cast<const demos::CSamplingDoc&>(kept->GetDocument());
    ASSERT_TRUE(keptDoc.UsesData());
    const std::vector<double> keptValues = keptDoc.m_pData->values;
    const size_t windows = p.app.Frames().size();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same file is rewritten for each case, and WriteAll leaves nothing of a longer text
        // before it.
        const fs::path path = kivo::testing::ScratchFolder() / "bad.cnt";
        WriteAll(path, c.text);
        EXPECT_EQ(p.kivo.OpenDocumentFile(path.string()), nullptr);
        EXPECT_NE(p.kivo.LastRefusal().find(c.message), std::string::npos) << p.kivo.LastRefusal();
        // The user is shown the same words that LastRefusal keeps. An empty log reads as an empty
        // string, which fails here because the refusal was just found to contain the message.
        EXPECT_EQ(p.platform.messageBoxLog.empty() ? "" : p.platform.messageBoxLog.back(), p.kivo.LastRefusal());
        EXPECT_EQ(p.app.Frames().size(), windows);
        EXPECT_EQ(keptDoc.m_pData->values, keptValues);
        // Still finished: opening a bad file must not start the kept window's run again.
        EXPECT_TRUE(keptDoc.m_bDone);
    }
}

TEST(Lessons, TodaysDocumentsOpenAsBefore) {
    // An empty file, as every document was before, and a file of other text: a new window
    // that asks for its settings. Saved, the empty file takes the lesson; the other text is
    // left alone, and the lesson saved under a name of its own.
    for (const std::string& text : {std::string(), std::string("notes of someone's\n")}) {
        // Kept apart from the scratch folder itself, where the shell's save dialog puts its
        // answers, so the saved path tells whether Save wrote back to the opened file or asked for
        // a name.
        const fs::path folder = kivo::testing::ScratchFolder() / "elsewhere";
        fs::create_directories(folder);
        const fs::path path = folder / (text.empty() ? "empty.cnt" : "notes.cnt");
        WriteAll(path, text);
        Program q(false);
        q.platform.AddDialogAnswer({true, {{"m_nSamples", "1000"}}});
        fw::Frame* frame = q.kivo.OpenDocumentFile(path.string());
        ASSERT_NE(frame, nullptr) << q.kivo.LastRefusal();
        q.app.Run();
        // Exactly one dialog: the file brings no settings, so the window has to ask, and it asks
        // once.
        EXPECT_EQ(q.platform.dialogsShown, 1);
        q.app.ExecuteCommand(fw::ID_FILE_SAVE, frame->Id());
        ASSERT_EQ(q.shell.saved.size(), 1u);
        if (text.empty()) {
            EXPECT_EQ(q.shell.saved[0], path.string());
            EXPECT_NE(ReadAll(path).find("kivo-lesson"), std::string::npos);
        } else {
            // Compared whole, since a foreign file must not change by a byte.
            EXPECT_EQ(ReadAll(path), text);
            EXPECT_NE(q.shell.saved[0], path.string());
            EXPECT_NE(ReadAll(q.shell.saved[0]).find("kivo-lesson"), std::string::npos);
        }
    }
}

}  // namespace
