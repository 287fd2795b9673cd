#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "gfx/font.h"
#include "gfx/geometry.h"
#include "gfx/pen.h"

namespace gfx {

enum class BkMode;

// What a surface draws with: everything an operation reads besides its arguments.
struct DrawState {
    Pen pen;
    Brush brush;
    Font font;
    Color textColor;
    Color bkColor;
    BkMode bkMode;
    std::optional<Rect> clip;  // logical
};

// Everything drawn on one bitmap since it was last covered whole, in logical terms, so
// that a window resized in the middle of a run can be drawn again at its new size.
class DrawingLog {
public:
    enum class Kind : uint8_t { Pixel, Line, Rectangle, Ellipse, FillRect, FloodFill, Text };
    struct Op {
        Kind kind;
        int a, b, c, d;
        Color color;     // Pixel: its colour; FloodFill: the boundary
        uint32_t state;  // index into the states
        uint32_t extra;  // Text: index of the string; FillRect: index of the brush
    };

    // The bitmap was covered whole: nothing before matters any more.
    void Clear();
    // Past this many operations the log gives up (and says so): a run that draws for
    // ever must not eat the memory.
    static constexpr size_t kMaxOps = size_t(1) << 22;
    bool Complete() const { return complete_; }
    // Changes whenever the log is cleared, so a surface knows its state must be added again.
    uint64_t Epoch() const { return epoch_; }

    uint32_t AddState(const DrawState& state);
    void Add(Kind kind, int a, int b, int c, int d, Color color, uint32_t state);
    void AddText(int x, int y, std::string text, uint32_t state);
    void AddFillRect(const Rect& r, const Brush& brush, uint32_t state);

    // Draws everything again on `target` (cleared to white first) showing `page`.
    void Replay(Bitmap& target, Size page) const;

private:
    // In blocks, so that a long log grows without copying what it holds; blocks stay
    // allocated across Clear for the drawing that follows.
    static constexpr size_t kBlockOps = size_t(1) << 14;
    Op& NewOp();
    Op& LastOp() { return blocks_[(opCount_ - 1) / kBlockOps][(opCount_ - 1) % kBlockOps]; }
    std::vector<std::unique_ptr<Op[]>> blocks_;
    size_t opCount_ = 0;
    std::vector<DrawState> states_;
    std::vector<std::string> texts_;
    std::vector<Brush> brushes_;
    uint64_t epoch_ = 0;
    bool complete_ = true;
};

}  // namespace gfx
