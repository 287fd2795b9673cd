#pragma once
#include "fw/dialog.h"

namespace resources {

// Dialog resource numbers.
enum DialogId : int {
    IDD_ABOUTBOX = 100,
    IDD_ALPHA = 123,
    IDD_POWER = 127,
};

// The dialog template of a resource number; an empty template for an unknown number.
const fw::DialogTemplate& GetDialogTemplate(int resourceId);

}  // namespace resources
