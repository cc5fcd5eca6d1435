// The warped picture scroll: a picture flowing through the screen warp, one texel column and row a
// retrace, dropping 8 rows with a soft flash on accent rows and climbing back a row a retrace.
#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/effects.h"
#include "gfx/memory.h"
#include "gfx/warp.h"
#include "platform/platform.h"

namespace {

// The warp's per-retrace scroll: one texel column right and one row down.
constexpr uint16_t kScrollStep = 257;

bool accentRow(uint32_t row) {
    return row == 28 || row == 32 || row == 36;
}

}  // namespace

void warpedScrollEffect() {
    copyBlock(dataBlock2, workImage, static_cast<uint32_t>(imageBlockBytes(256, 256)), 0);
    copyBlock(workImage, targetPalette, kPaletteBytes, kImagePaletteOffset);
    fillDwords(currentPalette, kPaletteBytes / 4, 0);  // the fade-in starts from black
    copyBlock(dataBlock26, warpMaps, 128000, 0);
    fillDwords(videoMemory, 16000, 0);
    fadeInSlow();

    for (;;) {
        if (keyPressed()) return;
        if (songPosition.position >= 22) return;  // the position of the previous pass's poll
        pollSongPosition();
        uint32_t position = songPosition.position;
        uint32_t row = songPosition.row;
        // Level-triggered: renewed on every pass while the row lasts.
        if ((position == 20 || position == 21) && accentRow(row)) {
            warpScreenOffset = 5120;
            flashSoft();
        }
        if (position == 21 && row == 0) flashWhite();
        catchUpFrames();
        for (uint32_t i = 0; i < elapsedFrames; ++i) {
            warpScroll = static_cast<uint16_t>(warpScroll + kScrollStep);  // wraps modulo 65536
            if (warpScreenOffset > 2560) warpScreenOffset -= 320;          // one row back up a retrace
        }
        warpToScreen();
    }
}
