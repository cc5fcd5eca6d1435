// The effect timeline: which routine starts at which place of the song, and the loop that follows it.
#pragma once

#include <cstdint>

// One row of the timeline.
struct TimelineEntry {
    uint32_t position;  // song order position at which the entry fires
    uint32_t row;       // pattern row from which on it fires (0 in every entry)
    void (*routine)();  // what to run; null in the terminator
    const char* name;   // the routine's name, for the trace
};

// The 15 entries and the terminator, in firing order.
extern const TimelineEntry effectTimeline[16];

// Follows the song through a timeline (effectTimeline in the show) until a key is waiting or the
// terminator is reached. Each pass: key test, terminator test, fire entry k when songPosition is at its
// place, then poll the song.
void runTimeline(const TimelineEntry* timeline);
