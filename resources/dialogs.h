#pragma once
#include <vector>

#include "fw/dialog.h"
#include "resources/ids.h"

namespace resources {

// The dialog template of a resource number; an empty template for an unknown number.
const fw::DialogTemplate& GetDialogTemplate(int resourceId);
// Every resource number that has a template, in ascending order.
std::vector<int> DialogResourceIds();

}  // namespace resources
