// The closing picture: one full-screen picture with a white flash, held for the rest of the song.
#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/effects.h"
#include "gfx/memory.h"
#include "platform/platform.h"

void endPictureEffect() {
    copyBlock(dataBlock9 + kImagePaletteOffset, targetPalette, 768, 0);
    // Straight to the screen: until the next retrace it shows in the colours the last effect left.
    copyBlock(dataBlock9, videoMemory, 64000, kImagePixelsOffset);
    flashFade(63, 15);
    if (songPosition.position < 41) return;
    for (;;) {
        if (keyPressed()) return;
        pollSongPosition();
        if (songPosition.position < 41) return;
    }
}
