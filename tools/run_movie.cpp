#include "tools/run_movie.h"

namespace tools {

bool MovieRecorder::EmitUntil(uint64_t until) {
    if (!hasShown_) return true;
    // Samples k with k * 1000 / fps < until, in one frame of their summed length.
    uint64_t last = next_;
    while (last * 1000 < until * uint64_t(fps_)) ++last;
    if (last == next_) return true;
    const int64_t cs = Centiseconds(last) - Centiseconds(next_);
    next_ = last;
    return cs <= 0 || gif_.AddFrame(shown_, int(cs));
}

bool MovieRecorder::Show(uint32_t now, const gfx::Bitmap& screen) {
    if (!EmitUntil(now)) return false;
    shown_ = screen;
    hasShown_ = true;
    return true;
}

bool MovieRecorder::Finish(uint32_t end, const gfx::Bitmap& screen) {
    if (!Show(end, screen)) return false;
    // The last screen closes the movie for one sample, wherever the run ended.
    const int64_t cs = Centiseconds(next_ + 1) - Centiseconds(next_);
    ++next_;
    return gif_.AddFrame(shown_, int(cs > 0 ? cs : 1));
}

RunMovie::~RunMovie() {
    if (demo_ != nullptr) demo_->Platform().onRefresh = nullptr;
}

bool RunMovie::Start(HeadlessDemo& demo, const std::string& path, gfx::Size size, int fps, std::string* error) {
    if (!gif_.Open(path, size.cx, size.cy, error)) return false;
    demo_ = &demo;
    path_ = path;
    recorder_.emplace(gif_, fps);
    demo.Platform().onRefresh = [this] {
        fw::Frame* frame = demo_->Window();
        if (frame != nullptr && ok_) ok_ = recorder_->Show(demo_->Platform().TickCount(), frame->GetView().Bitmap());
    };
    return true;
}

std::unique_ptr<gfx::OutputFile> RunMovie::Finish(uint32_t end, const gfx::Bitmap* last, std::string* error) {
    if (last != nullptr) ok_ = ok_ && recorder_->Finish(end, *last);
    // After a frame that could not be written the file is dropped, with the writer's reason.
    std::string closeError;
    std::unique_ptr<gfx::OutputFile> done = gif_.Finish(&closeError);
    if (!ok_) done.reset();
    if (done == nullptr) *error = closeError.empty() ? "cannot write " + path_ : closeError;
    return done;
}

}  // namespace tools
