#pragma once
#include "fw/dialog.h"

namespace app {

// The About box, dialog resource 100: no members, no handlers.
class CAboutBox : public fw::Dialog {
public:
    CAboutBox();
    bool OnInitDialog() override;
};

}  // namespace app
