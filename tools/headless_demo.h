#pragma once
#include <memory>
#include <vector>

#include "app/catalogue.h"
#include "backends/headless/headless_platform.h"
#include "fw/app.h"
#include "gfx/geometry.h"
#include "gfx/surface.h"

namespace tools {

// A headless program with one demonstration type, set up as the desktop program sets up
// its windows: the program's accelerators, and the main frame's fonts and brushes for a
// client area of the page's size. The platform is made by the caller (tests bring their
// own kinds) and must outlive this.
class HeadlessDemo {
public:
    HeadlessDemo(headless::HeadlessPlatform& platform, const app::CatalogueEntry& entry, gfx::Size page);
    HeadlessDemo(const HeadlessDemo&) = delete;
    HeadlessDemo& operator=(const HeadlessDemo&) = delete;

    headless::HeadlessPlatform& Platform() const { return platform_; }
    fw::App& App() { return app_; }
    // Every text drawn in the windows opened here, in order.
    std::vector<gfx::TextRecord>& Texts() { return texts_; }
    // Whether windows opened from now on keep that log (a run may draw megabytes of text).
    void LogTexts(bool on) { logTexts_ = on; }

    // A new window of the demonstration, drawing into the text log; null when it could not
    // be created.
    fw::Frame* Open();
    // The window opened last, while it is still open.
    fw::Frame* Window() const { return app_.FindFrame(window_); }

private:
    // What the desktop program's own commands do here: Exit ends the program.
    class ProgramCommands : public fw::CommandTarget {
    public:
        explicit ProgramCommands(fw::App& app) : app_(app) {}
        bool OnCommand(int id) override;
        bool OnUpdateCommand(int id, fw::CmdUI& ui) override;

    private:
        fw::App& app_;
    };

    headless::HeadlessPlatform& platform_;
    // The type and the log outlive the windows, which go with the app.
    std::unique_ptr<fw::DocTemplate> template_;
    std::vector<gfx::TextRecord> texts_;
    fw::App app_;
    ProgramCommands commands_{app_};
    fw::WindowId window_ = 0;
    bool logTexts_ = true;
};

}  // namespace tools
