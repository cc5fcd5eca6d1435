// The warped picture on a rotating square: during order position 35 the warp drawn straight to the screen,
// dropping on accent rows; at position 36 the warp rendered into a texture and mapped onto a square far
// larger than the screen that turns about its centre, fading to black near the end.
#include "effects/rotating_square.h"

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/effects.h"
#include "gfx/memory.h"
#include "gfx/rasterizer.h"
#include "gfx/tables.h"
#include "gfx/warp.h"
#include "platform/platform.h"

namespace {

// The square's four corner angles in 256ths of a turn: 0, 64, 128, 192 on entry, turning one step a
// retrace during position 36.
uint8_t cornerAngles[4];

// The warp's per-retrace scroll: one texel column right and one row down.
constexpr uint16_t kScrollStep = 257;

bool accentRow(uint32_t row) {
    return row == 28 || row == 32 || row == 36;
}

// Waits until two retraces have passed since the last catchUpFrames: at most one pass per two.
void waitSecondRetrace() {
    while (frameCount < lastFrame + 2) waitNextFrame();
}

// Stores a corner into a triangle's screen vertex.
void setVertex(int32_t& x, int32_t& y, SquareCorner corner) {
    x = corner.x;
    y = corner.y;
}

}  // namespace

SquareCorner squareCorner(uint8_t angle) {
    // The products are small integers times 5.0: exact, so truncation is plain integer arithmetic.
    return {cosTable50[angle] * 5 + 160, sinTable45[angle] * 5 + 100};
}

void placeSquare(const uint8_t angles[4]) {
    SquareCorner c[4];
    for (int k = 0; k < 4; ++k) c[k] = squareCorner(angles[k]);
    // The shared records: their texture corners stay as the tables set them.
    setVertex(quadTriangleA.x0, quadTriangleA.y0, c[0]);
    setVertex(quadTriangleA.x1, quadTriangleA.y1, c[1]);
    setVertex(quadTriangleA.x2, quadTriangleA.y2, c[2]);
    setVertex(quadTriangleB.x0, quadTriangleB.y0, c[0]);
    setVertex(quadTriangleB.x1, quadTriangleB.y1, c[2]);
    setVertex(quadTriangleB.x2, quadTriangleB.y2, c[3]);
}

void rotatingSquareEffect() {
    cornerAngles[0] = 0, cornerAngles[1] = 64, cornerAngles[2] = 128, cornerAngles[3] = 192;
    copyBlock(dataBlock24, warpMaps, 128000, 0);
    copyBlock(dataBlock2, workImage, static_cast<uint32_t>(imageBlockBytes(256, 256)), 0);
    copyBlock(workImage, targetPalette, kPaletteBytes, kImagePaletteOffset);
    warpScreenOffset = 2560;
    flashWhite();
    // The screen is not cleared: rows 0 to 7 keep what the greetings left there during position 35.

    for (;;) {
        if (keyPressed()) break;
        if (songPosition.position >= 37) break;  // the position of the previous pass's poll
        pollSongPosition();
        uint32_t position = songPosition.position;
        uint32_t row = songPosition.row;
        // Level-triggered: renewed on every pass while the row lasts.
        if (row == 0) {
            flashWhite();
            if (position == 36) copyBlock(dataBlock25, warpMaps, kWarpMapsBytes, 0);  // texture layout
        }
        if (accentRow(row)) flashSoft();
        catchUpFrames();
        for (uint32_t i = 0; i < elapsedFrames; ++i) {
            if (position == 36) {
                for (uint8_t& angle : cornerAngles) ++angle;  // modulo 256
            }
            warpScroll = static_cast<uint16_t>(warpScroll + kScrollStep);  // wraps modulo 65536
            if (warpScreenOffset > 2560) warpScreenOffset -= 320;
        }
        placeSquare(cornerAngles);
        if (position == 35) {
            warpToScreen();
            // After drawing: the drop shows from the next pass on.
            if (row == 0 || accentRow(row)) warpScreenOffset = 5120;
        } else if (position == 36) {
            warpToTexture();
            fillDwords(spareFrame, 16000, 0);
            drawTexturedTriangle(quadTriangleA, spareFrame, mainFrame);
            drawTexturedTriangle(quadTriangleB, spareFrame, mainFrame);
            copyBlock(spareFrame, videoMemory, 64000, 0);
            if (row == 49) fadeOutSlow();
        }
        waitSecondRetrace();
    }
    fillDwords(videoMemory, 16000, 0);
}
