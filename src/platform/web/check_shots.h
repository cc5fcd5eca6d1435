// The page's check mode: the frame shown when the song first reaches each asked place is handed to the
// page (which hashes it), the same frame that the native headless screenshot of that place holds.
#pragma once

#include <vector>

#include "platform/song_triggers.h"

namespace host::web {

// Registers the places with the retrace clock (after retraceInit). With `endAfterLast`, the run ends
// (status 0) once every place has been seen.
void installCheckShots(const std::vector<SongPlace>& places, bool endAfterLast);

}  // namespace host::web
