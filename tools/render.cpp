#include "tools/render.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/accelerators.h"
#include "app/catalogue.h"
#include "backends/headless/headless_platform.h"
#include "core/frame_resources.h"
#include "fw/app.h"
#include "fw/keys.h"
#include "gfx/gif_writer.h"
#include "tools/movie.h"

namespace tools {

namespace {

class JsonWriter : public fw::FieldWriter {
public:
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    void Int(std::string_view name, int64_t value) override { json[std::string(name)] = value; }
    void Real(std::string_view name, double value) override { json[std::string(name)] = Finite(value); }
    void Text(std::string_view name, std::string_view value) override {
        json[std::string(name)] = std::string(value);
    }
    void IntArray(std::string_view name, std::span<const int64_t> values) override {
        json[std::string(name)] = std::vector<int64_t>(values.begin(), values.end());
    }
    void RealArray(std::string_view name, std::span<const double> values) override {
        auto& a = json[std::string(name)] = nlohmann::ordered_json::array();
        for (double v : values) a.push_back(Finite(v));
    }
    void Null(std::string_view name) override { json[std::string(name)] = nullptr; }

private:
    // JSON has no infinities: they are written as null.
    static nlohmann::ordered_json Finite(double v) {
        if (std::isfinite(v)) return v;
        return nullptr;
    }
};

bool ParseInt(const std::string& s, long long* out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

bool ParseSize(const std::string& text, gfx::Size* out) {
    size_t x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    if (!ParseInt(text.substr(0, x), &w) || !ParseInt(text.substr(x + 1), &h)) return false;
    if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
    *out = gfx::Size{int(w), int(h)};
    return true;
}

bool ParseKeyName(const std::string& name, int* vk, int* scan) {
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
        *vk = name[0];
        *scan = fw::PcScanCode(*vk);
        return true;
    }
    if (name.size() == 3 && name.rfind("kp", 0) == 0 && name[2] >= '0' && name[2] <= '9') {
        *vk = fw::VK_NUMPAD0 + (name[2] - '0');
        *scan = fw::PcScanCode(*vk, true);
        return true;
    }
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        *vk = std::toupper(static_cast<unsigned char>(name[0]));
        *scan = fw::PcScanCode(*vk);
        return true;
    }
    static const std::pair<const char*, int> named[] = {
        {"esc", fw::VK_ESCAPE}, {"f1", fw::VK_F1}, {"space", fw::VK_SPACE},
        {"enter", fw::VK_RETURN}, {"numlock", fw::VK_NUMLOCK},
    };
    for (const auto& [n, v] : named) {
        if (name == n) {
            *vk = v;
            *scan = fw::PcScanCode(v);
            return true;
        }
    }
    return false;
}

bool ParseEvents(const std::string& text, std::vector<ScriptEvent>* out, std::string* error) {
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        *error = "events line " + std::to_string(lineNo) + ": " + what + ": " + line;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream words(line);
        std::string atText, action;
        if (!(words >> atText) || atText[0] == '#') continue;
        long long at = 0;
        if (!ParseInt(atText, &at) || at < 0 || at > 0x7FFFFFFF) return fail("bad time");
        if (!(words >> action)) return fail("no action");
        ScriptEvent ev;
        ev.at = uint32_t(at);
        std::vector<std::string> args;
        for (std::string w; words >> w;) args.push_back(w);
        if (action == "key") {
            ev.kind = ScriptEvent::Kind::Key;
            if (args.size() != 1 || !ParseKeyName(args[0], &ev.vk, &ev.scan)) return fail("unknown key");
        } else if (action == "click" || action == "rclick") {
            ev.kind = action == "click" ? ScriptEvent::Kind::Click : ScriptEvent::Kind::RightClick;
            long long x = 0, y = 0;
            if (args.size() != 2 || !ParseInt(args[0], &x) || !ParseInt(args[1], &y) || std::llabs(x) > 32767 ||
                std::llabs(y) > 32767) {
                return fail("a click needs X Y");
            }
            ev.pt = gfx::Point{int(x), int(y)};
        } else if (action == "command") {
            ev.kind = ScriptEvent::Kind::Command;
            long long id = 0;
            if (args.size() != 1 || !ParseInt(args[0], &id) || id < 0 || id > 65535) return fail("bad command");
            ev.command = int(id);
        } else if (action == "dialog") {
            if (args.empty() || (args[0] != "ok" && args[0] != "cancel")) return fail("dialog ok|cancel");
            ev.kind = args[0] == "ok" ? ScriptEvent::Kind::DialogOk : ScriptEvent::Kind::DialogCancel;
            for (size_t i = 1; i < args.size(); ++i) {
                size_t eq = args[i].find('=');
                if (eq == std::string::npos || eq == 0) return fail("dialog fields are MEMBER=VALUE");
                ev.members.emplace_back(args[i].substr(0, eq), args[i].substr(eq + 1));
            }
        } else {
            return fail("unknown action");
        }
        out->push_back(std::move(ev));
    }
    return true;
}

std::vector<std::pair<std::string, bool>> DemoNames() {
    std::vector<std::pair<std::string, bool>> names;
    for (const auto& e : app::Catalogue()) names.emplace_back(e.renderName, bool(e.makeDocument));
    return names;
}

std::string TextsTsv(const std::vector<gfx::TextRecord>& texts) {
    std::string out;
    for (const auto& t : texts) {
        out += std::to_string(t.x) + "\t" + std::to_string(t.y) + "\t" + std::to_string(t.color.r) + "," +
               std::to_string(t.color.g) + "," + std::to_string(t.color.b) + "\t" + t.text + "\n";
    }
    return out;
}

RenderResult Render(const RenderRequest& request) {
    RenderResult result;
    const app::CatalogueEntry* entry = app::FindByRenderName(request.demo);
    if (entry == nullptr) {
        result.status = RenderResult::Usage;
        result.message = "unknown demonstration '" + request.demo + "' (see --list)";
        return result;
    }
    if (!entry->makeDocument) {
        result.status = RenderResult::Usage;
        result.message = "the demonstration '" + request.demo + "' is not built yet";
        return result;
    }

    const gfx::Size window = request.window.value_or(request.page);
    std::unique_ptr<fw::DocTemplate> tmpl = app::MakeTemplate(*entry);
    std::vector<gfx::TextRecord> texts;
    headless::HeadlessPlatform platform(request.time, window);
    fw::App application(platform);
    application.SetAccelerators(app::KivoAccelerators());
    core::InstallMainFrame(core::FrameResources::Create(96, request.page));

    headless::HeadlessPlatform::DialogAnswer first;
    first.ok = !request.cancel;
    first.members = request.sets;
    platform.AddDialogAnswer(first);
    for (int a : request.answers) platform.AddMessageBoxAnswer(a);
    for (const auto& ev : request.events) {
        fw::Msg m;
        m.window = headless::HeadlessPlatform::kActiveWindow;
        switch (ev.kind) {
            case ScriptEvent::Kind::Key: platform.AddKey(ev.at, ev.vk, ev.scan); continue;
            case ScriptEvent::Kind::DialogOk:
            case ScriptEvent::Kind::DialogCancel: {
                headless::HeadlessPlatform::DialogAnswer answer;
                answer.ok = ev.kind == ScriptEvent::Kind::DialogOk;
                answer.members = ev.members;
                platform.AddDialogAnswer(answer);
                continue;
            }
            case ScriptEvent::Kind::Click:
            case ScriptEvent::Kind::RightClick: {
                bool left = ev.kind == ScriptEvent::Kind::Click;
                m.type = left ? fw::MsgType::LButtonDown : fw::MsgType::RButtonDown;
                m.pt = ev.pt;
                platform.AddEvent(ev.at, m);
                m.type = left ? fw::MsgType::LButtonUp : fw::MsgType::RButtonUp;
                platform.AddEvent(ev.at, m);
                continue;
            }
            case ScriptEvent::Kind::Command:
                m.type = fw::MsgType::Command;
                m.wParam = ev.command;
                platform.AddEvent(ev.at, m);
                continue;
        }
    }

    fw::WindowId windowId = 0;
    bool taken = false;
    auto snapshot = [&] {
        if (taken) return;
        fw::Frame* frame = application.FindFrame(windowId);
        if (frame == nullptr) return;
        taken = true;
        result.picture = frame->GetView().Bitmap();
        result.texts = texts;
        JsonWriter writer;
        frame->GetDocument().DescribeState(writer);
        result.stateJson = writer.json.dump(2) + "\n";
    };
    // The movie: frames as the screen showed them, written as they come.
    gfx::GifWriter gif;
    std::unique_ptr<MovieRecorder> recorder;
    bool movieOk = true;
    std::string movieError;
    if (!request.movie.empty()) {
        if (!gif.Open(request.movie, window.cx, window.cy, &movieError)) {
            result.status = RenderResult::Usage;
            result.message = movieError;
            return result;
        }
        recorder = std::make_unique<MovieRecorder>(gif, request.fps);
        platform.onRefresh = [&] {
            fw::Frame* frame = application.FindFrame(windowId);
            if (frame != nullptr && movieOk) movieOk = recorder->Show(platform.TickCount(), frame->GetView().Bitmap());
        };
    }
    if (request.until) platform.AddCall(*request.until, [&] { application.PostQuitMessage(0); });

    platform.onStuck = [&](bool) { snapshot(); };
    platform.onFrameDestroyed = [&](fw::Frame&) { snapshot(); };

    fw::Frame* frame = application.OpenNew(*tmpl);
    if (frame == nullptr) {
        result.status = RenderResult::Usage;
        result.message = "the demonstration's window could not be created";
        return result;
    }
    windowId = frame->Id();
    frame->GetView().SetTextLog(&texts);
    application.Run();
    snapshot();
    result.endTime = platform.TickCount();
    if (recorder) {
        if (taken) movieOk = movieOk && recorder->Finish(result.endTime, result.picture);
        if (!movieOk || !gif.Close(&movieError)) {
            result.status = RenderResult::Usage;
            result.message = movieError.empty() ? "cannot write " + request.movie : movieError;
            return result;
        }
        result.movieFrames = gif.FramesWritten();
        result.movieCentiseconds = gif.TotalCentiseconds();
    }

    result.help = platform.helpLog;
    result.messageBoxes = platform.messageBoxLog;
    result.dialogsShown = platform.dialogsShown;
    for (const auto& p : platform.problems) {
        if (p.rfind("the dialog has no field", 0) == 0) {
            result.status = RenderResult::Usage;
            result.message = p;
            return result;
        }
    }
    if (!taken) {
        result.status = RenderResult::Usage;
        result.message = "the window was closed before anything could be captured";
        return result;
    }
    if (platform.waiting()) {
        result.status = RenderResult::Waiting;
        result.message = platform.problems.empty() ? "the demonstration is still waiting for input"
                                                   : platform.problems.back();
    }
    return result;
}

}  // namespace tools
