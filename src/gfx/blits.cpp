// The three transparent blits: one clipping form, its screen special case, and the unclipped copy loop.
#include "gfx/blits.h"

#include "platform/platform.h"

namespace {

// The copy loop: h rows of w pixels, colour 0 skipped. Nothing is drawn when w or h is 0 or less.
void copyOpaquePixels(const uint8_t* source, int32_t sourcePitch, uint8_t* destination, int32_t w,
                      int32_t h) {
    for (int32_t row = 0; row < h; ++row) {
        for (int32_t column = 0; column < w; ++column) {
            const uint8_t pixel = source[column];
            if (pixel != 0) destination[column] = pixel;
        }
        source += sourcePitch;
        destination += 320;
    }
}

}  // namespace

void blitClipped(const uint8_t* source, uint8_t* destination, int32_t x, int32_t y, int32_t sourcePitch,
                 int32_t /*sourceHeight*/, int32_t width, int32_t height) {
    int32_t right = x + width;  // both edges before any clipping
    int32_t bottom = y + height;
    if (x > 319 || y > 199 || right < 0 || bottom < 0) return;
    if (x < 0) {
        source += -x;
        x = 0;
    }
    if (y < 0) {
        source += static_cast<int64_t>(-y) * sourcePitch;
        y = 0;
    }
    if (right > 320) right = 320;
    if (bottom > 200) bottom = 200;
    // A rectangle touching an edge from outside (right or bottom 0) passes the test and draws nothing here.
    copyOpaquePixels(source, sourcePitch, destination + y * 320 + x, right - x, bottom - y);
}

void blitClippedToScreen(const uint8_t* source, int32_t x, int32_t y, int32_t width, int32_t height) {
    blitClipped(source, videoMemory, x, y, 320, 200, width, height);
}

void blitTransparent(int32_t width, int32_t height, const uint8_t* source, uint8_t* destination) {
    copyOpaquePixels(source, 320, destination, width, height);
}
