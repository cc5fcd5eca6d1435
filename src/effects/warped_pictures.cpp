// The warped scroll of two pictures: a picture in a palette with its channels rotated flows through the
// screen warp, dropping 8 rows on ten accent rows a pattern; from order position 31 a second picture in
// its own colours takes its place and the scroll runs backwards.
#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/effects.h"
#include "gfx/memory.h"
#include "gfx/warp.h"
#include "platform/platform.h"

namespace {

// The scroll added to warpScroll each retrace: 257 (a column right, a row down) at program start, -257
// once the second picture is in. Kept for the whole run.
int16_t warpScrollStep = 257;

bool accentRow(uint32_t row) {
    switch (row) {
        case 0:
        case 8:
        case 12:
        case 14:
        case 24:
        case 32:
        case 40:
        case 44:
        case 46:
        case 56:
            return true;
        default:
            return false;
    }
}

}  // namespace

void warpedPicturesEffect() {
    copyBlock(dataBlock1, workImage, static_cast<uint32_t>(imageBlockBytes(256, 256)), 0);
    // Channels rotated: blue shown as red, red as green, green as blue.
    const uint8_t* palette = workImage + kImagePaletteOffset;
    for (uint32_t j = 0; j < 256; ++j) {
        targetPalette[3 * j] = palette[3 * j + 2];
        targetPalette[3 * j + 1] = palette[3 * j];
        targetPalette[3 * j + 2] = palette[3 * j + 1];
    }
    copyBlock(dataBlock23, warpMaps, 128000, 0);
    fillDwords(videoMemory, 16000, 0);
    flashWhite();

    for (;;) {
        if (keyPressed()) return;
        if (songPosition.position >= 33) return;  // the position of the previous pass's poll
        pollSongPosition();
        uint32_t position = songPosition.position;
        uint32_t row = songPosition.row;
        // Level-triggered: renewed on every pass while the row lasts.
        if (accentRow(row)) {
            warpScreenOffset = 5120;
            flashSoft();
        }
        if (position == 31 && row == 0) {
            // The second picture; its white flash replaces the accent flash of the same row.
            copyBlock(dataBlock6, workImage, static_cast<uint32_t>(imageBlockBytes(256, 256)), 0);
            copyBlock(workImage, targetPalette, kPaletteBytes, kImagePaletteOffset);
            warpScrollStep = -257;
            flashWhite();
        }
        // The stamp was left by the warped picture scroll (the storyboard does not catch up), so the first
        // pass advances the scroll by every retrace since then.
        catchUpFrames();
        for (uint32_t i = 0; i < elapsedFrames; ++i) {
            warpScroll = static_cast<uint16_t>(warpScroll + warpScrollStep);  // wraps modulo 65536
            if (warpScreenOffset > 2560) warpScreenOffset -= 320;
        }
        warpToScreen();
    }
}
