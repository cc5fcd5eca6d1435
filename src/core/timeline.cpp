// The effect timeline and its loop.
#include "core/timeline.h"

#include <string>

#include "core/clock.h"
#include "core/fader.h"
#include "effects/effects.h"
#include "platform/platform.h"
#include "platform/trace.h"

const TimelineEntry effectTimeline[16] = {
    {0, 0, poemEffect, "poemEffect"},
    {4, 0, bandRevealEffect, "bandRevealEffect"},
    {6, 0, blobFieldEffect, "blobFieldEffect"},
    {10, 0, creditsEffect, "creditsEffect"},
    {12, 0, landscapeEffect, "landscapeEffect"},
    {16, 0, kaleidoscopeEffect, "kaleidoscopeEffect"},
    {20, 0, warpedScrollEffect, "warpedScrollEffect"},
    {22, 0, storyboardEffect, "storyboardEffect"},
    {29, 0, flashWhite, "flashWhite"},
    {29, 0, warpedPicturesEffect, "warpedPicturesEffect"},
    {33, 0, greetingsEffect, "greetingsEffect"},
    {35, 0, flashWhite, "flashWhite"},
    {35, 0, rotatingSquareEffect, "rotatingSquareEffect"},
    {37, 0, bumpSphereEffect, "bumpSphereEffect"},
    {41, 0, endPictureEffect, "endPictureEffect"},
    {1000, 0, nullptr, nullptr},  // terminator; its position is never compared
};

uint32_t timelineStartOrder = 0;

const TimelineEntry* entriesCovering(const TimelineEntry* timeline, uint32_t order) {
    const TimelineEntry* covering = timeline;
    for (const TimelineEntry* entry = timeline; entry->routine != nullptr && entry->position <= order;
         ++entry) {
        if (entry->position != covering->position) covering = entry;
    }
    return covering;
}

void runTimeline(const TimelineEntry* timeline) {
    runTimelineFrom(timeline, timeline->position);
}

void runTimelineFrom(const TimelineEntry* first, uint32_t startOrder) {
    const TimelineEntry* entry = first;
    for (;;) {
        if (keyPressed()) return;  // the key stays for the exit prompt
        if (entry->routine == nullptr) return;
        // A seek's first entries fire where the song was started, inside their stretch.
        uint32_t position = entry->position == first->position ? startOrder : entry->position;
        // The test runs before the poll: the first entry fires on the first pass, against the zero position.
        if (songPosition.position == position && songPosition.row >= entry->row) {
            std::string routine = std::string(",\"routine\":\"") + entry->name + "\"";
            traceEvent("enter", routine);
            entry->routine();
            traceEvent("leave", routine);
            ++entry;
        }
        pollSongPosition();
    }
}
