#include "resources/dialog_sets.h"

namespace resources {

void AddAnovaDialogs(std::map<int, fw::DialogTemplate>& /*t*/) {}

}  // namespace resources
