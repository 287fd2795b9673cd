#include "resources/dialog_sets.h"

namespace resources {

void AddCorrelationDialogs(std::map<int, fw::DialogTemplate>& /*t*/) {}

}  // namespace resources
