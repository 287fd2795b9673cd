#include "resources/dialog_sets.h"

namespace resources {

void AddSpinnerDialogs(std::map<int, fw::DialogTemplate>& /*t*/) {}

}  // namespace resources
