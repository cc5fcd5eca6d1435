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

// The size of the playing song.
struct SongLength {
    uint64_t dots = 0;    // one pass from its start to where it loops, in retrace clock dots
    uint32_t orders = 0;  // order positions
};

// The playing song's length; false when no song plays.
bool songLength(SongLength* length);

}  // namespace host
