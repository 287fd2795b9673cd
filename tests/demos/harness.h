#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/accelerators.h"
#include "app/catalogue.h"
#include "backends/headless/headless_platform.h"
#include "core/frame_resources.h"
#include "fw/app.h"

namespace testutil {

// One demonstration window driven in-process: the platform is scriptable, and the test
// pumps messages itself.
template <typename Platform = headless::HeadlessPlatform>
class Harness {
public:
    explicit Harness(const std::string& demo, gfx::Size page = {1024, 700}, int64_t time = 1000)
        : platform(time, page), app(platform), page_(page), demo_(demo) {
        app.SetAccelerators(app::KivoAccelerators());
        core::InstallMainFrame(core::FrameResources::Create(96, page));
        tmpl_ = app::MakeTemplate(*app::FindByRenderName(demo));
    }
    fw::Frame* Open() {
        fw::Frame* f = app.OpenNew(*tmpl_);
        f->GetView().SetTextLog(&texts);
        return f;
    }
    // Dispatches what is pending, without waiting.
    void Pump() {
        fw::Msg m;
        while (app.PeekMessage(m) && m.type != fw::MsgType::Quit) {
            if (!app.TranslateMessage(m)) app.DispatchMessage(m);
        }
    }
    // Runs the program until the script has run out.
    void Run() { app.Run(); }
    std::vector<std::string> TextsLike(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& t : texts) {
            if (t.text.rfind(prefix, 0) == 0) out.push_back(t.text);
        }
        return out;
    }

    Platform platform;
    fw::App app;
    std::vector<gfx::TextRecord> texts;

private:
    gfx::Size page_;
    std::string demo_;
    std::unique_ptr<fw::DocTemplate> tmpl_;
};

}  // namespace testutil
