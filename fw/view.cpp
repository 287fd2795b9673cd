#include "fw/view.h"

#include "fw/app.h"

namespace fw {

View::View() : bitmap_(1, 1) {}
View::~View() = default;

void View::SetScaleToFitSize(gfx::Size page) {
    page_ = gfx::Size{page.cx > 0 ? page.cx : 1, page.cy > 0 ? page.cy : 1};
}

gfx::Point View::DPtoLP(gfx::Point device) const {
    gfx::Bitmap& target = const_cast<gfx::Bitmap&>(bitmap_);
    return gfx::Surface(target, page_).DPtoLP(device);
}

void View::Invalidate(bool erase) {
    invalid_ = true;
    erase_ = erase_ || erase;
}

void View::UpdateWindow() {
    if (invalid_) DoPaint();
}

bool View::MustStop() const {
    if (!App::Exists()) return true;
    App& app = App::Get();
    if (app.IsQuitting()) return true;
    const Frame* frame = app.FindFrame(id_);
    return frame == nullptr || frame->IsClosing();
}

void View::SetClientSize(gfx::Size device) {
    int w = device.cx > 0 ? device.cx : 1, h = device.cy > 0 ? device.cy : 1;
    if (w == bitmap_.Width() && h == bitmap_.Height()) return;
    bitmap_.Resize(w, h);
    MarkChanged();
}

void View::OnEraseBackground() { bitmap_.Fill(gfx::RGB(255, 255, 255)); }

void View::DoPaint() {
    // Validate first, as the original platform's paint start does: a request that
    // arrives while this paint runs asks for another one.
    bool erase = erase_;
    invalid_ = false;
    erase_ = false;
    if (erase) OnEraseBackground();
    ++paintDepth_;
    MarkChanged();
    {
        gfx::Surface dc(bitmap_, page_);
        dc.SetTextLog(textLog_);
        OnDraw(dc);
    }
    --paintDepth_;
    MarkChanged();
    if (App::Exists()) App::Get().PaintFinished(*this);
}

}  // namespace fw
