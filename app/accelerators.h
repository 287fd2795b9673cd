#pragma once
#include <vector>

#include "fw/app.h"

namespace app {

// The application-wide accelerator table. Keys whose commands have no handler are
// listed too: they do nothing, and they do not reach the demonstration as keys.
std::vector<fw::Accelerator> KivoAccelerators();

}  // namespace app
