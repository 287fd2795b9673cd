#pragma once

namespace fw {

// What a menu item or button of one command should look like.
struct CmdUI {
    int id = 0;
    bool enabled = false;
    bool checked = false;
    void Enable(bool on = true) { enabled = on; }
    void SetCheck(bool on = true) { checked = on; }
};

}  // namespace fw
