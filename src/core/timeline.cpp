// The effect timeline and its loop.
#include "core/timeline.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/fader.h"
#include "effects/effects.h"
#include "platform/music.h"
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

const TimelineEntry* partEntry(const TimelineEntry* timeline, uint32_t order, int step) {
    // The first entry of each part, in order.
    std::vector<const TimelineEntry*> parts;
    for (const TimelineEntry* entry = timeline; entry->routine != nullptr; ++entry) {
        if (parts.empty() || parts.back()->position != entry->position) parts.push_back(entry);
    }
    if (parts.empty()) return nullptr;
    // The part the song is in: -1 before the first.
    int current = -1;
    while (current + 1 < static_cast<int>(parts.size()) && parts[current + 1]->position <= order) ++current;
    int target = std::max(current + step, 0);
    return target < static_cast<int>(parts.size()) ? parts[target] : nullptr;
}

namespace {

// Takes the viewer's skip: the song moves to the part's order; the part's first entry, or null when there
// is no such part.
const TimelineEntry* skipPart(const TimelineEntry* timeline, int step) {
    const TimelineEntry* part = partEntry(timeline, songPosition.position, step);
    if (part == nullptr) return nullptr;
    traceEvent("skip",
               ",\"step\":" + std::to_string(step) + ",\"position\":" + std::to_string(part->position));
    int error = musicSetPosition(part->position);
    if (error != 0) musicError(error);
    return part;
}

}  // namespace

void runTimeline(const TimelineEntry* timeline) {
    runTimelineFrom(timeline, timeline->position);
}

void runTimelineFrom(const TimelineEntry* timeline, uint32_t startOrder) {
    const TimelineEntry* first = entriesCovering(timeline, startOrder);
    const TimelineEntry* entry = first;
    allowPartSteps(true);
    for (;;) {
        if (keyPressed()) {
            int step = takePartStep();
            if (step == 0) break;  // a key: it stays for the exit prompt
            const TimelineEntry* part = skipPart(timeline, step);
            // The song now starts the part at its own order: the part's entries fire from there.
            if (part != nullptr) entry = first = part, startOrder = part->position;
            continue;
        }
        if (entry->routine == nullptr) break;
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
    allowPartSteps(false);
}
