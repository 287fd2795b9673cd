#include "fw/view.h"

#include <algorithm>

#include <cassert>

#include "fw/app.h"
#include "fw/i18n.h"
#include "fw/run.h"

namespace fw {

View::View() : bitmap_(1, 1) {}

// The run goes first: its coroutine may still hold the run surface.
View::~View() { run_.reset(); }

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

std::string View::SpokenDescription() const {
    const EnglishTexts english;
    return Description();
}

void View::Announce(const std::string& text) const {
    if (App::Exists()) App::Get().GetPlatform().Announce(id_, text);
}

void View::AnnouncePassing(const std::string& text) const {
    if (App::Exists()) App::Get().GetPlatform().AnnouncePassing(id_, text);
}

bool View::MustStop() const {
    if (!App::Exists()) return true;
    App& app = App::Get();
    if (app.IsQuitting()) return true;
    const Frame* frame = app.FindFrame(id_);
    return frame == nullptr || frame->IsClosing();
}

bool View::KeepsDrawingLog() const { return App::Exists() && App::Get().GetPlatform().WindowsMayResize(); }

namespace {
gfx::Color g_startingInk = gfx::RGB(0, 0, 0);
}

void View::SetStartingInk(gfx::Color ink) { g_startingInk = ink; }

void View::StartDrawing(gfx::Surface& dc) {
    dc.SelectPen(gfx::Pen::Solid(g_startingInk));
    dc.SetTextColor(g_startingInk);
}

gfx::Surface& View::NewRunSurface() {
    runSurface_.emplace(bitmap_, page_);
    StartDrawing(*runSurface_);
    runSurface_->SetTextLog(textLog_);
    if (KeepsDrawingLog()) runSurface_->SetDrawingLog(&drawing_);
    return *runSurface_;
}

bool View::StartRun(Task<> body) {
    if (run_ || !App::Exists()) return false;
    NewRunSurface();
    run_ = std::make_unique<Run>(id_, std::move(body));
    Begin();
    return true;
}

bool View::StartRun(const std::function<Task<>(gfx::Surface&)>& paint) {
    if (run_ || !App::Exists()) return false;
    run_ = std::make_unique<Run>(id_, paint(NewRunSurface()));
    Begin();
    return true;
}

void View::Begin() {
    // From a paint the run starts at the loop's next turn, so that no run executes inside
    // a paint; from a command or a key it starts at once, up to its first wait.
    if (paintDepth_ > 0) App::Get().MakeReady(*run_);
    else App::Get().ResumeRun(*run_);
}

void DrawNow(Task<> paint) {
    paint.GetHandle().resume();
    // A paint that waited here would hold the loop: only a run may wait.
    assert(paint.Done());
}

bool View::RunInProgress() const { return run_ != nullptr; }

bool View::RunWaitsForKey() const { return run_ != nullptr && run_->WaitsForKey(); }

std::string View::KeyHint() const { return RunWaitsForKey() ? "Press any key to go on" : ""; }

gfx::Surface& View::RunSurface() { return runSurface_ ? *runSurface_ : NewRunSurface(); }

void View::SetTextLog(std::vector<gfx::TextRecord>* log) {
    textLog_ = log;
    if (runSurface_) runSurface_->SetTextLog(log);
}

void View::SetClientSize(gfx::Size device) {
    int w = device.cx > 0 ? device.cx : 1, h = device.cy > 0 ? device.cy : 1;
    if (w == bitmap_.Width() && h == bitmap_.Height()) return;
    if (!run_) {
        // The paint that follows draws the window afresh.
        bitmap_.Resize(w, h);
    } else if (KeepsDrawingLog() && drawing_.Complete()) {
        // Mid-run: everything the run has drawn so far, drawn again at the new size; the
        // run goes on at the new scale.
        bitmap_.Resize(w, h);
        drawing_.Replay(bitmap_, page_);
    } else {
        // A run that has drawn more than the log keeps: its picture stretched to the size.
        bitmap_ = bitmap_.Scaled(w, h);
    }
    if (runSurface_) runSurface_->TargetResized();
    MarkChanged();
}

gfx::Bitmap View::PictureAt(gfx::Size device) const {
    const int w = std::max(device.cx, 1), h = std::max(device.cy, 1);
    if (w == bitmap_.Width() && h == bitmap_.Height()) return bitmap_;
    if (KeepsDrawingLog() && drawing_.Complete()) {
        gfx::Bitmap picture(w, h);
        drawing_.Replay(picture, page_);
        return picture;
    }
    return bitmap_.Scaled(w, h);
}

void View::OnEraseBackground() {
    bitmap_.Fill(gfx::RGB(255, 255, 255));
    drawing_.Clear();
}

void View::DoPaint() {
    // Validate first, as the original platform's paint start does: a request that
    // arrives while this paint runs asks for another one.
    bool erase = erase_;
    invalid_ = false;
    erase_ = false;
    // The run draws its own screen; the bitmap already shows it.
    if (run_) return;
    if (erase) OnEraseBackground();
    ++paintDepth_;
    MarkChanged();
    {
        gfx::Surface dc(bitmap_, page_);
        StartDrawing(dc);
        dc.SetTextLog(textLog_);
        if (KeepsDrawingLog()) dc.SetDrawingLog(&drawing_);
        OnDraw(dc);
    }
    --paintDepth_;
    MarkChanged();
    if (App::Exists()) App::Get().PaintFinished(*this);
}

}  // namespace fw
