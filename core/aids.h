#pragma once

namespace core {

// View > Teaching Aids: the extra numbers and words a teacher asks for. Off, every picture
// is drawn exactly as without them.
// On when the drawing run started with them on, or, outside a run, when they are on now.
bool TeachingAids();
bool CurrentTeachingAids();
void UseTeachingAids(bool on);

}  // namespace core
