#include "tools/headless_demo.h"

#include "app/accelerators.h"
#include "core/frame_resources.h"

namespace tools {

HeadlessDemo::HeadlessDemo(headless::HeadlessPlatform& platform, const app::CatalogueEntry& entry, gfx::Size page)
    : platform_(platform), template_(app::MakeTemplate(entry)), app_(platform) {
    app_.SetAccelerators(app::KivoAccelerators());
    core::InstallMainFrame(core::FrameResources::Create(96, page));
}

fw::Frame* HeadlessDemo::Open() {
    fw::Frame* frame = app_.OpenNew(*template_);
    if (frame == nullptr) return nullptr;
    window_ = frame->Id();
    if (logTexts_) frame->GetView().SetTextLog(&texts_);
    return frame;
}

}  // namespace tools
