#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "fw/app.h"

namespace app {

// The name proposed for a window's picture or data: the demonstration's render name and the
// values of its settings, "binomial-0.3.png".
std::string SuggestedFileName(const fw::Frame& frame, const std::string& extension);
// A printed page's heading: the demonstration, its settings, the date of `calendarSeconds`.
std::vector<std::string> PrintHeading(const fw::Frame& frame, int64_t calendarSeconds);

}  // namespace app
