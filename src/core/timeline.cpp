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

const TimelineEntry* firstEntryFrom(const TimelineEntry* timeline, uint32_t order) {
    const TimelineEntry* entry = timeline;
    while (entry->routine != nullptr && entry->position < order) ++entry;
    return entry;
}

void runTimeline(const TimelineEntry* timeline) {
    const TimelineEntry* entry = timeline;
    for (;;) {
        if (keyPressed()) return;  // the key stays for the exit prompt
        if (entry->routine == nullptr) return;
        // The test runs before the poll: the first entry fires on the first pass, against the zero position.
        if (songPosition.position == entry->position && songPosition.row >= entry->row) {
            std::string routine = std::string(",\"routine\":\"") + entry->name + "\"";
            traceEvent("enter", routine);
            entry->routine();
            traceEvent("leave", routine);
            ++entry;
        }
        pollSongPosition();
    }
}
