// The song as heard, for the host's own use (headless triggers, traces, capture): the same place the
// show's play-information query answers with.
#pragma once

#include <cstdint>

namespace host {

// The place of the song as heard now; false when no song plays.
bool songPlaceHeard(uint32_t* order, uint32_t* row);

// Seconds of the playing song from the order it was started at to the end of its order list, where the
// show's end picture lets go; false when no song plays.
bool songSecondsToEnd(double* seconds);

}  // namespace host
