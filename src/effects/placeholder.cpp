// The stand-in for effects that are not built yet: a black screen for the effect's stretch of the song.
#include "core/clock.h"
#include "effects/effects.h"
#include "gfx/memory.h"
#include "platform/platform.h"

void placeholderEffect(uint32_t first, uint32_t last) {
    fillDwords(videoMemory, 16000, 0);
    for (;;) {
        if (keyPressed()) return;
        if (songPosition.position < first || songPosition.position > last) return;
        pollSongPosition();
    }
}
