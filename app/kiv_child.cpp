#include "app/kiv_child.h"

namespace app {

namespace {
// Shared by all child frames: the MDI client's size at the most recent child creation.
int16_t g_nClientWidth = 0;
int16_t g_nClientHeight = 0;
}  // namespace

gfx::Rect CKivChild::OnCreate(const gfx::Rect& mdiClient) {
    g_nClientWidth = int16_t(mdiClient.right - mdiClient.left + 1);
    g_nClientHeight = int16_t(mdiClient.bottom - mdiClient.top + 1);
    return mdiClient;
}

gfx::Size CKivChild::GetMinTrackSize() { return gfx::Size{g_nClientWidth / 5, g_nClientHeight / 5}; }

gfx::Size CKivChild::RecordedClientSize() { return gfx::Size{g_nClientWidth, g_nClientHeight}; }

}  // namespace app
