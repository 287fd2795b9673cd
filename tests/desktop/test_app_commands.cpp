// The application's commands in a shell other than the desktop's windows, as a browser page
// has them: what the shell cannot do stays disabled, Exit is the shell's, and each file the
// user saves is handed to the shell once written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "app/kivo_app.h"
#include "backends/headless/headless_platform.h"
#include "core/frame_resources.h"
#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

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
    void OpenFileDialog(const std::string&, const std::vector<app::FileFilter>&, FileChosen done) override {
        done(std::nullopt);
    }
    // Answered at once with the name proposed, in the scratch folder.
    void SaveFileDialog(const std::string&, const std::vector<app::FileFilter>&, const std::string& proposedName,
                        FileChosen done) override {
        done((kivo::testing::ScratchFolder() / proposedName).string());
    }
    void FileSaved(const std::string& path) override { saved.push_back(path); }
    void CopyToClipboard(const gfx::Bitmap&, const std::string&) override {}
    void PrintPicture(const gfx::Bitmap&, const std::vector<std::string>&, bool, PrintToFile) override {}

    std::vector<std::string> calls, saved;

private:
    bool arranges_;
};

struct Program {
    headless::HeadlessPlatform platform{0, gfx::Size{1024, 700}};
    fw::App app{platform};
    RecordingShell shell;
    app::CKivoApp kivo{app, shell};
    explicit Program(bool arranges) : shell(arranges) {
        core::InstallResources(core::FrameResources::Create(96, gfx::Size{1024, 700}));
        kivo.InitCommands();
    }
};

TEST(AppCommands, WhatTheShellCannotArrangeIsDisabledAndDoesNothing) {
    const int arranging[] = {fw::ID_CONTEXT_HELP,   fw::ID_VIEW_TOOLBAR,     fw::ID_VIEW_STATUS_BAR,
                             fw::ID_WINDOW_CASCADE, fw::ID_WINDOW_TILE_HORZ, resources::ID_VIEW_FULL_SCREEN};
    for (bool arranges : {false, true}) {
        Program p(arranges);
        for (int id : arranging) {
            EXPECT_EQ(p.app.UpdateCommand(id, fw::kMainWindow).enabled, arranges) << id;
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
    EXPECT_FALSE(p.app.IsQuitting());
}

TEST(AppCommands, EachFileSavedIsHandedToTheShellOnceWritten) {
    Program p(false);
    const app::CatalogueEntry& entry = *app::FindByRenderName("regression");
    fw::Frame* frame = nullptr;
    for (const auto& t : p.kivo.Templates()) {
        if (t->ResourceId() == entry.resourceId) frame = p.app.OpenNew(*t);
    }
    ASSERT_NE(frame, nullptr);
    p.app.PumpPending();
    const fw::WindowId id = frame->Id();

    p.app.ExecuteCommand(resources::ID_SAVE_PICTURE, id);
    ASSERT_EQ(p.shell.saved.size(), 1u);
    const fs::path picture = p.shell.saved[0];
    EXPECT_EQ(picture.extension(), ".png");
    std::ifstream in(picture, std::ios::binary);
    std::string magic(8, '\0');
    in.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");

    // Save names the untitled window for its file; saving again writes back to that file.
    p.app.ExecuteCommand(fw::ID_FILE_SAVE, id);
    ASSERT_EQ(p.shell.saved.size(), 2u);
    const fs::path document = p.shell.saved[1];
    EXPECT_EQ(document.extension(), ".reg");
    EXPECT_EQ(fs::file_size(document), 0u);
    EXPECT_EQ(frame->Title(), document.filename().string());
    p.app.ExecuteCommand(fw::ID_FILE_SAVE, id);
    EXPECT_EQ(p.shell.saved, (std::vector<std::string>{picture.string(), document.string(), document.string()}));
}

}  // namespace
