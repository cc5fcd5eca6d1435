// The song as heard, for the host's own use (headless triggers, traces, capture): the same place the
// show's play-information query answers with.
#pragma once

#include <cstdint>

namespace host {

// The place of the song as heard now; false when no song plays.
bool songPlaceHeard(uint32_t* order, uint32_t* row);

}  // namespace host
