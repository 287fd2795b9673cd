#include "resources/dialog_sets.h"

namespace resources {

void AddSamplingDialogs(std::map<int, fw::DialogTemplate>& /*t*/) {}

}  // namespace resources
