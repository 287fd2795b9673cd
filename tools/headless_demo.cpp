/*
 * Wires one app to the program's accelerators, a command target that handles only Exit, and
 * resources sized to the page, then opens windows of a single template and remembers the newest by
 * its id rather than by a pointer.
 */
#include "tools/headless_demo.h"

#include "app/accelerators.h"
#include "core/frame_resources.h"
#include "fw/cmd_ui.h"
#include "resources/ids.h"

namespace tools {

HeadlessDemo::HeadlessDemo(headless::HeadlessPlatform& platform, const app::CatalogueEntry& entry, gfx::Size page)
    : platform_(platform), template_(app::MakeTemplate(entry)), app_(platform) {
    app_.SetAccelerators(app::KivoAccelerators());
    app_.SetMainTarget(&commands_);
    app_.SetMainHelpTopic(resources::kHelpMainWindow);
    core::InstallResources(core::FrameResources::Create(96, page));
}

bool HeadlessDemo::ProgramCommands::OnCommand(int id) {
    if (id != resources::ID_APP_EXIT) return false;
    app_.PostQuitMessage(0);
    return true;
}

bool HeadlessDemo::ProgramCommands::OnUpdateCommand(int id, fw::CmdUI& ui) {
    if (id != resources::ID_APP_EXIT) return false;
    ui.Enable();
    return true;
}

fw::Frame* HeadlessDemo::Open() {
    fw::Frame* frame = app_.OpenNew(*template_);
    // A failed open leaves window_ alone, so Window goes on finding the one opened before.
    if (frame == nullptr) return nullptr;
    window_ = frame->Id();
    if (logTexts_) frame->GetView().SetTextLog(&texts_);
    return frame;
}

}  // namespace tools
