#pragma once
#include <string_view>
#include <vector>

#include "fw/dialog.h"
#include "resources/ids.h"

namespace resources {

// The dialog template of a resource number; an empty template for an unknown number.
const fw::DialogTemplate& GetDialogTemplate(int resourceId);
// Every resource number that has a template, in ascending order.
std::vector<int> DialogResourceIds();
// What the radio group starting at `firstButtonId` of a dialog chooses, as a screen reader
// names the group ("Population"), in the language in use; empty for an unknown group.
std::string_view RadioGroupName(int resourceId, int firstButtonId);

}  // namespace resources
