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

// The order position the show starts from: 0 in the show's own run; the program's main sets it for
// --start (the song then starts at that order and the timeline at the entries that cover it).
extern uint32_t timelineStartOrder;

// The entries of `timeline` whose stretch covers `order`: the first entry at the last position at or before
// `order` (so a flash that opens an effect comes with it).
const TimelineEntry* entriesCovering(const TimelineEntry* timeline, uint32_t order);

// The viewer's skip: the first entry of the part `step` parts on (back when negative) from the part the
// song is in at order `order`. A part is the entries that share one position; the song is in the last part
// at or before its order. Before the first part goes back to it; null past the last part.
const TimelineEntry* partEntry(const TimelineEntry* timeline, uint32_t order, int step);

// Follows the song through a timeline (effectTimeline in the show) until a key is waiting or the
// terminator is reached. Each pass: key test, terminator test, fire entry k when songPosition is at its
// place, then poll the song. A skip asked for by the viewer (takePartStep) ends the running entry, moves
// the song to the part's order and goes on from the part's first entry.
void runTimeline(const TimelineEntry* timeline);

// runTimeline on a song started at `startOrder` (a seek): the entries covering `startOrder`
// (entriesCovering) fire once the song is polled there, the later ones at their own places. With
// `startOrder` equal to the first entry's position this is runTimeline.
void runTimelineFrom(const TimelineEntry* timeline, uint32_t startOrder);
