#pragma once
#include <vector>

#include "fw/dialog.h"

namespace resources {

// Dialog resource numbers.
enum DialogId : int {
    IDD_ABOUTBOX = 100,
    IDD_ALPHA = 123,
    IDD_POWER = 127,
    IDD_NEWTYPEDLG = 30721,   // the framework's "New" list
};

// Controls of the "New" list.
enum NewTypeControl : int { IDC_NEWTYPE_LIST = 100, IDC_NEWTYPE_HELP = 57669 };

// The dialog template of a resource number; an empty template for an unknown number.
const fw::DialogTemplate& GetDialogTemplate(int resourceId);
// Every resource number that has a template, in ascending order.
std::vector<int> DialogResourceIds();

}  // namespace resources
