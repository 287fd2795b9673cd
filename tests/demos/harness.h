#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app/catalogue.h"
#include "backends/headless/headless_platform.h"
#include "fw/app.h"
#include "fw/keys.h"
#include "tools/headless_demo.h"

namespace testutil {

// One demonstration window driven in-process: the platform is scriptable, and the test
// pumps messages itself.
template <typename Platform = headless::HeadlessPlatform>
class Harness {
public:
    explicit Harness(const std::string& demo, gfx::Size page = {1024, 700}, int64_t time = 1000)
        : platform(time, page), demo_(platform, *app::FindByRenderName(demo), page) {}
    fw::Frame* Open() { return demo_.Open(); }
    // Dispatches what is pending and lets the runs go on (the virtual clock jumping to
    // what they wait for) until no run is left, without waiting once they have ended.
    void Pump() {
        app.PumpPending();
        while (app.HasRuns() && !app.IsQuitting()) {
            app.WaitMessage();
            app.PumpPending();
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

private:
    tools::HeadlessDemo demo_;

public:
    fw::App& app = demo_.App();
    std::vector<gfx::TextRecord>& texts = demo_.Texts();
};

// A platform that releases Esc after a number of message checks, as a student would
// while a histogram grows at full speed.
class EscPlatform : public headless::HeadlessPlatform {
public:
    using HeadlessPlatform::HeadlessPlatform;
    int escAfter = -1;
    void Poll() override {
        HeadlessPlatform::Poll();
        if (escAfter >= 0 && escAfter-- == 0) {
            fw::Msg up;
            up.type = fw::MsgType::KeyUp;
            up.window = fw::App::Get().ActiveFrame()->Id();
            up.key = fw::Key::Escape;
            fw::App::Get().Post(up);
        }
    }
};

// Pearson's statistic of histogram counts against expected counts, over groups of
// `group` neighbouring columns with at least 5 expected; *groups receives how many.
template <typename Expected>
double ChiSquare(const std::vector<int64_t>& counts, Expected expected, int group, int* groups) {
    double chi2 = 0, e = 0, o = 0;
    *groups = 0;
    for (size_t i = 0; i < counts.size(); ++i) {
        e += expected(int(i));
        o += double(counts[i]);
        if ((i + 1) % size_t(group) == 0 || i + 1 == counts.size()) {
            if (e >= 5) {
                chi2 += (o - e) * (o - e) / e;
                ++*groups;
            }
            e = o = 0;
        }
    }
    return chi2;
}

}  // namespace testutil
