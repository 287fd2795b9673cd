#pragma once
// Helpers for the Correlation and Regression scenarios: the random source written out
// again to derive expected data, scripted input, the plot layout read back from the
// axis labels, and the grey line found in the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "demos/harness.h"
#include "fw/app.h"
#include "fw/keys.h"
#include "fw/message.h"
#include "tools/render.h"

namespace corrtest {

constexpr gfx::Color kLineGrey = gfx::RGB(80, 80, 80);
constexpr gfx::Color kBlack = gfx::RGB(0, 0, 0);

// The generator from its definition, seeded as a new document seeds it.
struct Lcg {
    uint32_t seed;
    explicit Lcg(int64_t t) : seed(uint32_t(uint16_t((t % 256) * 255))) {}
    int Next() {
        seed = seed * 214013u + 2531011u;
        return int((seed >> 16) & 0x7FFF);
    }
    double Uniform() { return Next() / 32767.0; }
};

inline tools::ScriptEvent KeyEvent(uint32_t at, fw::Key key) {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Key;
    e.key = key;
    return e;
}

inline tools::ScriptEvent NamedKey(uint32_t at, const std::string& name) {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Key;
    EXPECT_TRUE(tools::ParseKeyName(name, &e.key)) << name;
    return e;
}

inline tools::ScriptEvent ClickEvent(uint32_t at, int x, int y, bool right = false) {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = right ? tools::ScriptEvent::Kind::RightClick : tools::ScriptEvent::Kind::Click;
    e.pt = gfx::Point{x, y};
    return e;
}

struct Scenario {
    explicit Scenario(std::string d, gfx::Size p = {1024, 700}, std::optional<gfx::Size> w = std::nullopt,
                      int64_t t = 1000)
        : demo(std::move(d)), page(p), window(w), time(t) {}

    std::string demo;
    gfx::Size page{1024, 700};
    std::optional<gfx::Size> window;
    int64_t time = 1000;
    std::vector<std::pair<std::string, std::string>> sets;
    bool cancel = false;
    std::vector<tools::ScriptEvent> events;

    tools::RenderResult Go() const {
        tools::RenderRequest r;
        r.demo = demo;
        r.page = page;
        r.window = window;
        r.time = time;
        r.sets = sets;
        r.cancel = cancel;
        r.events = events;
        return tools::Render(r);
    }
};

inline nlohmann::json State(const tools::RenderResult& r) { return nlohmann::json::parse(r.stateJson); }

inline std::vector<double> Reals(const nlohmann::json& a) { return a.get<std::vector<double>>(); }

// Texts drawn in a colour, in drawing order.
inline std::vector<gfx::TextRecord> InColour(const std::vector<gfx::TextRecord>& texts, gfx::Color c) {
    std::vector<gfx::TextRecord> out;
    for (const auto& t : texts) {
        if (t.color == c) out.push_back(t);
    }
    return out;
}

inline std::vector<gfx::TextRecord> Starting(const std::vector<gfx::TextRecord>& texts, const std::string& prefix) {
    std::vector<gfx::TextRecord> out;
    for (const auto& t : texts) {
        if (t.text.rfind(prefix, 0) == 0) out.push_back(t);
    }
    return out;
}

// The page layout, with the character height and width read from the bottom axis
// labels ("-5" at (2 x width, H - 1 - h)).
struct Geometry {
    int W = 0, H = 0, h = 0, unit = 0;
    int PH = 0, x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    static Geometry FromTexts(const std::vector<gfx::TextRecord>& texts, gfx::Size page) {
        Geometry g;
        g.W = page.cx;
        g.H = page.cy;
        for (const auto& t : texts) {
            if (t.text == "-5" && t.x > 0) {
                g.h = g.H - 1 - t.y;
                g.unit = t.x / 2;
                break;
            }
        }
        EXPECT_GT(g.h, 0) << "no bottom label -5";
        g.PH = g.H - 1 - g.h;
        g.x0 = 2 * g.unit;
        g.x1 = g.W - 1 - g.unit;
        g.y0 = 2 * g.h - g.h / 2;
        g.y1 = g.PH - g.h / 2;
        return g;
    }
    // Data -> page, without rounding: the plot span -5..5 squeezed into the inner rectangle.
    double PageX(double x) const { return x0 + (x1 - x0) * (x + 5.0) / 10.0; }
    double PageY(double y) const { return y0 + double(y1 - y0) * PH * (5.0 - y) / (10.0 * (H - 1)); }
    double DataX(double px) const { return (px - x0) * 10.0 / (x1 - x0) - 5.0; }
    double DataY(double py) const { return 5.0 - (py - y0) * 10.0 * (H - 1) / (double(y1 - y0) * PH); }
};

// The pixels of the line pen, away from the columns of `skipX` (data x values whose
// deviation segments share the pen), at scale 1.
struct GreyLine {
    std::vector<gfx::Point> pixels;
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

inline GreyLine FindGreyLine(const gfx::Bitmap& b, const Geometry& g, const std::vector<double>& skipX = {}) {
    GreyLine out;
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            if (b.At(x, y) != kLineGrey) continue;
            bool skip = false;
            for (double sx : skipX) skip = skip || std::abs(x - g.PageX(sx)) < 2.5;
            if (skip) continue;
            out.pixels.push_back({x, y});
            out.minX = std::min(out.minX, x);
            out.maxX = std::max(out.maxX, x);
            out.minY = std::min(out.minY, y);
            out.maxY = std::max(out.maxY, y);
        }
    }
    return out;
}

// Largest distance, in page pixels, of the found pixels from the data line y = b x + c.
inline double WorstDistance(const GreyLine& line, const Geometry& g, double b, double c) {
    const double ax = g.PageX(-1.0), ay = g.PageY(-b + c), bx = g.PageX(1.0), by = g.PageY(b + c);
    const double len = std::hypot(bx - ax, by - ay);
    double worst = 0.0;
    for (const gfx::Point& p : line.pixels) {
        worst = std::max(worst, std::abs((bx - ax) * (ay - p.y) - (ax - p.x) * (by - ay)) / len);
    }
    return worst;
}

// Least squares of y on x: slope and intercept.
inline std::pair<double, double> LeastSquares(const std::vector<double>& x, const std::vector<double>& y) {
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
    mx /= double(x.size());
    my /= double(y.size());
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < x.size(); ++i) sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx);
    const double b = sxy / sxx;
    return {b, my - b * mx};
}

inline double Pearson(const std::vector<double>& x, const std::vector<double>& y) {
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i) mx += x[i], my += y[i];
    mx /= double(x.size());
    my /= double(y.size());
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        sxy += (x[i] - mx) * (y[i] - my);
        sxx += (x[i] - mx) * (x[i] - mx);
        syy += (y[i] - my) * (y[i] - my);
    }
    return sxy / std::sqrt(sxx * syy);
}

// The number after "NAME = " in a text.
inline double ValueOf(const std::string& text) { return std::atof(text.substr(text.find('=') + 1).c_str()); }

// Input posted straight to a harness window (scale 1: device = logical).
inline void PostClick(fw::App& app, fw::WindowId id, int x, int y, bool right = false) {
    fw::Msg m;
    m.window = id;
    m.pt = gfx::Point{x, y};
    m.type = right ? fw::MsgType::RButtonDown : fw::MsgType::LButtonDown;
    app.Post(m);
    m.type = right ? fw::MsgType::RButtonUp : fw::MsgType::LButtonUp;
    app.Post(m);
}

inline void PostKey(fw::App& app, fw::WindowId id, fw::Key key) {
    fw::Msg m;
    m.window = id;
    m.key = key;
    m.type = fw::MsgType::KeyDown;
    app.Post(m);
    m.type = fw::MsgType::KeyUp;
    app.Post(m);
}

}  // namespace corrtest
