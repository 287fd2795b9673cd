#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "tools/render.h"
#include "tools/script.h"

namespace testutil {

inline tools::RenderResult RenderDemo(const std::string& demo, std::vector<std::pair<std::string, std::string>> sets,
                                      gfx::Size page = {640, 442}, std::optional<gfx::Size> window = std::nullopt) {
    tools::RenderRequest r;
    r.demo = demo;
    r.page = page;
    r.window = window;
    r.time = 1000;
    r.sets = std::move(sets);
    return tools::Render(r);
}

// A key pressed at `at` ms of the virtual clock, by its events-file name.
inline tools::ScriptEvent KeyEvent(uint32_t at, const char* name) {
    tools::ScriptEvent e;
    e.at = at;
    e.kind = tools::ScriptEvent::Kind::Key;
    tools::ParseKeyName(name, &e.key);
    return e;
}

// The texts drawn, in order.
inline std::vector<std::string> Texts(const tools::RenderResult& r) {
    std::vector<std::string> out;
    for (const auto& t : r.texts) out.push_back(t.text);
    return out;
}

// The texts drawn, in order, without the teaching aids' caption (its one slanted line).
inline std::vector<std::string> TextsBesideCaption(const tools::RenderResult& r) {
    std::vector<std::string> out;
    for (const auto& t : r.texts) {
        if (!t.font.italic) out.push_back(t.text);
    }
    return out;
}

inline const gfx::TextRecord* FindText(const tools::RenderResult& r, const std::string& text) {
    for (const auto& t : r.texts) {
        if (t.text == text) return &t;
    }
    return nullptr;
}

// Colour of the device pixel at the top-left of a logical pixel's block.
inline gfx::Color At(const tools::RenderResult& r, gfx::Size page, int x, int y) {
    const gfx::Bitmap& b = r.picture;
    int dx = int(int64_t(x) * b.Width() / page.cx), dy = int(int64_t(y) * b.Height() / page.cy);
    return b.At(dx, dy);
}

}  // namespace testutil
