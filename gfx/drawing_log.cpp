/*
 * Records drawing operations and plays them back on a bitmap, which may have another size. An
 * operation names its state, string or brush by index into side vectors, so Clear empties those
 * together with the operation count. Once kMaxOps is reached, complete_ turns false and further
 * operations are dropped until Clear.
 */
#include "gfx/drawing_log.h"

#include "gfx/surface.h"

namespace gfx {

DrawingLog::Op& DrawingLog::NewOp() {
    // Blocks outlive Clear, so a new one is added just when the count reaches what is allocated:
    // with 16384 operations a block, operation 16384 goes to block 1, slot 0.
    if (opCount_ == blocks_.size() * kBlockOps) blocks_.push_back(std::make_unique_for_overwrite<Op[]>(kBlockOps));
    Op& op = blocks_[opCount_ / kBlockOps][opCount_ % kBlockOps];
    ++opCount_;
    return op;
}

void DrawingLog::Clear() {
    opCount_ = 0;
    states_.clear();
    texts_.clear();
    brushes_.clear();
    ++epoch_;
    complete_ = true;
}

uint32_t DrawingLog::AddState(const DrawState& state) {
    states_.push_back(state);
    return uint32_t(states_.size() - 1);
}

void DrawingLog::Add(Kind kind, int a, int b, int c, int d, Color color, uint32_t state) {
    if (!complete_) return;
    if (opCount_ >= kMaxOps) {
        complete_ = false;
        return;
    }
    NewOp() = Op{kind, a, b, c, d, color, state, 0};
}

void DrawingLog::AddText(int x, int y, std::string text, uint32_t state) {
    if (!complete_) return;
    texts_.push_back(std::move(text));
    Add(Kind::Text, x, y, 0, 0, Color{}, state);
    // Add may have hit the limit and stored nothing; LastOp would then be an older operation,
    // whose index must stay.
    if (complete_) LastOp().extra = uint32_t(texts_.size() - 1);
}

void DrawingLog::AddFillRect(const Rect& r, const Brush& brush, uint32_t state) {
    if (!complete_) return;
    brushes_.push_back(brush);
    Add(Kind::FillRect, r.left, r.top, r.right, r.bottom, Color{}, state);
    if (complete_) LastOp().extra = uint32_t(brushes_.size() - 1);
}

void DrawingLog::Replay(Bitmap& target, Size page) const {
    target.Fill(RGB(255, 255, 255));
    Surface dc(target, page);
    // Stands for no state yet, so the first operation sets up the surface; later ones do so just
    // where the index changes.
    uint32_t applied = UINT32_MAX;
    for (size_t i = 0; i < opCount_; ++i) {
        const Op& op = blocks_[i / kBlockOps][i % kBlockOps];
        if (op.state != applied) {
            const DrawState& s = states_[op.state];
            dc.SelectPen(s.pen);
            dc.SelectBrush(s.brush);
            dc.SelectFont(s.font);
            dc.SetTextColor(s.textColor);
            dc.SetBkColor(s.bkColor);
            dc.SetBkMode(s.bkMode);
            if (s.clip) dc.SetClipRect(*s.clip);
            else dc.ClearClip();
            applied = op.state;
        }
        switch (op.kind) {
            case Kind::Pixel: dc.SetPixel(op.a, op.b, op.color); break;
            case Kind::Line:
                dc.MoveTo(op.a, op.b);
                dc.LineTo(op.c, op.d);
                break;
            case Kind::Rectangle: dc.Rectangle(op.a, op.b, op.c, op.d); break;
            case Kind::Ellipse: dc.Ellipse(op.a, op.b, op.c, op.d); break;
            case Kind::FillRect: dc.FillRect(Rect{op.a, op.b, op.c, op.d}, brushes_[op.extra]); break;
            case Kind::FloodFill: dc.FloodFill(op.a, op.b, op.color); break;
            // TextOut translates before the string is logged, so replay must not translate it
            // again.
            case Kind::Text: dc.TextOutAsIs(op.a, op.b, texts_[op.extra]); break;
        }
    }
}

}  // namespace gfx
