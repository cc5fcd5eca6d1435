// The kaleidoscope: sixteen textured slices fanned about the screen's centre, each cutting a turning
// triangle out of one picture, the disc turning and breathing; the frame is darkened, drawn over and
// smoothed each pass, so everything that moves leaves fading trails.
#include "effects/kaleidoscope.h"

#include <cmath>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/effects.h"
#include "gfx/memory.h"
#include "gfx/rasterizer.h"
#include "gfx/tables.h"
#include "platform/platform.h"

namespace {

// One slice: its triangle, filled anew each pass, then its texture angle (256ths of a turn).
struct KaleidoscopeSlice {
    TexturedTriangle triangle;
    uint8_t textureAngle;  // 0 at program start; even slices turn one way a retrace, odd ones the other
};

// The sixteen slices; slice k spans disc angles kaleidoscopePhase + 16k to + 16k + 16.
KaleidoscopeSlice kaleidoscopeTriangles[16];
// The disc's angle in 256ths of a turn; 0 at program start.
uint8_t kaleidoscopePhase = 0;
// Drives the disc's swinging speed: 2, 4, ..., 628, 2, ...; 0 at program start.
uint16_t kaleidoscopeSwing = 0;

// An angle in 256ths of a turn in radians; 3.14159 is the show's own constant, not the full pi.
double radians(int32_t angle) {
    return angle * 3.14159 * 0.0078125;
}

// Waits until two retraces have passed since the last catchUpFrames: at most one pass per two.
void waitSecondRetrace() {
    while (frameCount < lastFrame + 2) waitNextFrame();
}

}  // namespace

void darkenTrails(uint8_t* frame) {
    for (uint32_t i = 0; i < 64000; ++i) {
        int8_t darker = static_cast<int8_t>(frame[i] - 10);  // 138..255 wrap to negative bytes
        frame[i] = darker < 0 ? 0 : static_cast<uint8_t>(darker);
    }
}

void smoothTrails(uint8_t* frame) {
    // A recurrence: each result is read back by the next offset and by the one a row later.
    for (uint32_t p = 321; p <= 63678; ++p) {
        frame[p] = static_cast<uint8_t>((frame[p - 320] + frame[p - 1] + frame[p + 1] + frame[p + 320]) / 4);
    }
}

float discScale(uint8_t mark) {
    return static_cast<float>(std::sin(radians(mark)) * 2.0 + 2.5);
}

void placeSlice(TexturedTriangle& slice, uint8_t textureAngle, uint8_t phase, float scale) {
    int32_t r1 = static_cast<int32_t>(std::cos(radians(textureAngle)) * 2.0) + 60;  // 59 to 62
    int32_t r2 = static_cast<int32_t>(r1 * 0.8);                                    // 47 to 49
    uint8_t next = static_cast<uint8_t>(phase + 16);
    // Table value times the 32-bit scale: exact in double, then truncated toward zero.
    double s = scale;
    slice.x0 = 160, slice.y0 = 100;
    slice.x1 = static_cast<int32_t>(cosTable80[phase] * s) + 160;
    slice.y1 = static_cast<int32_t>(sinTable64[phase] * s) + 100;
    slice.x2 = static_cast<int32_t>(cosTable80[next] * s) + 160;
    slice.y2 = static_cast<int32_t>(sinTable64[next] * s) + 100;
    // Texture corners a third of a turn apart (85 steps, plain integers: no wrap needed for cos and sin).
    int32_t* corners[3][2] = {
        {&slice.texU0, &slice.texV0}, {&slice.texU1, &slice.texV1}, {&slice.texU2, &slice.texV2}};
    for (int32_t j = 0; j < 3; ++j) {
        double a = radians(textureAngle + 85 * j);
        *corners[j][0] = static_cast<int32_t>(std::cos(a) * r1) + 128;
        *corners[j][1] = static_cast<int32_t>(std::sin(a) * r2) + 128;
    }
}

void kaleidoscopeEffect() {
    copyBlock(dataBlock8, workImage, static_cast<uint32_t>(imageBlockBytes(256, 256)), 0);
    // Brighter by 10 steps, colour 0 excepted.
    for (uint32_t i = kImagePaletteOffset + 3; i < kImagePixelsOffset; ++i) {
        uint32_t raised = workImage[i] + 10u;
        workImage[i] = static_cast<uint8_t>(raised > 63 ? 63 : raised);
    }
    copyBlock(workImage, targetPalette, kPaletteBytes, kImagePaletteOffset);
    flashWhite();
    const uint8_t* texture = workImage + kImagePixelsOffset;

    for (;;) {
        if (keyPressed()) return;
        if (songPosition.position >= 20) return;  // the position of the previous pass's poll
        pollSongPosition();
        catchUpFrames();
        for (uint32_t i = 0; i < elapsedFrames; ++i) {
            for (int k = 0; k < 16; k += 2) ++kaleidoscopeTriangles[k].textureAngle;
            for (int k = 1; k < 16; k += 2) --kaleidoscopeTriangles[k].textureAngle;
        }
        uint32_t position = songPosition.position;
        uint32_t row = songPosition.row;
        // Level-triggered: renewed on every pass while the row lasts.
        if (row == 8 || row == 24 || row == 40 || row == 56) flashSoft();
        if (position == 19 && row == 56) fadeOutSlow();

        darkenTrails(mainFrame);
        uint8_t mark = kaleidoscopePhase;
        float scale = discScale(mark);
        for (KaleidoscopeSlice& slice : kaleidoscopeTriangles) {
            placeSlice(slice.triangle, slice.textureAngle, kaleidoscopePhase, scale);
            drawTexturedTriangle(slice.triangle, mainFrame, texture);
            kaleidoscopePhase = static_cast<uint8_t>(kaleidoscopePhase + 16);  // back at mark after 16
        }
        kaleidoscopeSwing = static_cast<uint16_t>(kaleidoscopeSwing + 2);
        if (kaleidoscopeSwing > 628) kaleidoscopeSwing -= 628;
        // The disc turns by -3 to +7 steps a pass (not a retrace).
        int32_t turn = 2 + static_cast<int32_t>(std::cos(kaleidoscopeSwing * 0.009) * 6.0);
        kaleidoscopePhase = static_cast<uint8_t>(mark + turn);  // modulo 256
        smoothTrails(mainFrame);
        copyBlock(mainFrame, videoMemory, 64000, 0);
        waitSecondRetrace();
    }
}
