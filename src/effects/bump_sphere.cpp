// The bump-mapped ball: a texture lit by bump mapping under a wandering light spot, drawn into a pulsing
// ellipse through a shape table and two passes of a remapping table, with the landscape's two figures
// pasted on the beat and soft flashes in the last two positions.
#include <cmath>
#include <cstring>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/bump_sphere.h"
#include "effects/effects.h"
#include "gfx/blits.h"
#include "gfx/memory.h"
#include "platform/platform.h"

namespace {

// The light spot: 63 at (128, 128) falling to 0 about 129 away; entry y * 256 + x. Built on entry.
uint8_t lightTable[65536];
// The shape table (dataBlock27, entries 0 to 255), clamped to 0..255 so that no data file can index
// past the remapping table. Built on entry.
int32_t sphereShape[256];
// The remapping table (dataBlock28): 65792 16-bit texture indices. Copied on entry.
uint16_t sphereRemap[65792];
// Light phases in radians, single precision as the show keeps them.
float lightPhaseX = 0.0f;
float lightPhaseY = 0.0f;
// Animation counters; 8-bit, wrapping by design.
uint8_t scrollA = 0;  // +1 a retrace
uint8_t scrollB = 0;  // -1 a retrace
uint8_t pulse = 128;  // +1 a retrace

// The rows of positions 39 and 40 that flash.
constexpr uint32_t kFlashRows39[] = {48, 50, 52, 54, 56, 60, 62};
constexpr uint32_t kFlashRows40[] = {0,  2,  4,  6,  10, 12, 14, 16, 18, 22,
                                     26, 30, 36, 42, 48, 50, 52, 56, 60, 62};

template <size_t n>
bool listed(const uint32_t (&rows)[n], uint32_t row) {
    for (uint32_t r : rows) {
        if (r == row) return true;
    }
    return false;
}

bool flashRow(uint32_t position, uint32_t row) {
    return (position == 39 && listed(kFlashRows39, row)) || (position == 40 && listed(kFlashRows40, row));
}

}  // namespace

void buildLightTable() {
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            long double distance =
                std::sqrt(static_cast<long double>((x - 128) * (x - 128) + (y - 128) * (y - 128)));
            // Nearest integer, an exact half to the even neighbour (the default rounding mode).
            auto n = static_cast<int32_t>(std::nearbyint(63.0L * distance / 130.0L));
            lightTable[y * 256 + x] = static_cast<uint8_t>(n < 63 ? 63 - n : 0);
        }
    }
}

uint8_t lightTableAt(int x, int y) {
    return lightTable[(y & 255) * 256 + (x & 255)];
}

void buildBumpTexture(const uint8_t* heights, uint16_t light, uint8_t* texture) {
    // Source rows are 255 bytes apart while the lower neighbour is read 256 bytes on, as the show does.
    uint32_t s = 0;
    for (uint32_t y = 0; y < 255; ++y) {
        uint8_t* row = texture + y * 256;
        for (uint32_t x = 0; x < 255; ++x, ++s) {
            uint8_t h = heights[s];
            uint8_t a = static_cast<uint8_t>(h - heights[s + 1]);    // mod 256
            uint8_t b = static_cast<uint8_t>(h - heights[s + 256]);  // mod 256
            // One 16-bit sum: a carry out of the low byte moves into the row.
            uint16_t index = static_cast<uint16_t>(b * 256 + a + y * 256 + x + light);
            row[x] = lightTable[index];
        }
        row[255] = row[254];
    }
    std::memcpy(texture + 255 * 256, texture + 254 * 256, 256);
}

int32_t ballHalfWidth(int32_t radius, int32_t y) {
    // 1.15 is the double just below it and the product is taken at extended precision: where the root is
    // a multiple of 20 the product lands just under a whole number, so the width is one less.
    long double root = std::sqrt(static_cast<long double>(radius * radius - y * y));
    auto w = static_cast<int32_t>(static_cast<long double>(1.15) * root);
    return w == 0 ? 1 : w;
}

int32_t ballRadius(uint8_t pulseValue) {
    // 3.14159 (as a double) is the show's own constant for pi.
    long double angle = static_cast<long double>(pulseValue) * static_cast<long double>(3.14159) * 0.0078125L;
    return 120 + static_cast<int32_t>(40.0L * std::sin(angle));
}

void drawBall(uint8_t* frame, const uint8_t* texture, uint8_t i, uint8_t d, uint8_t j, int32_t radius) {
    for (int32_t y = 1 - radius; y <= radius - 1; ++y) {
        int32_t screenRow = y + 100;
        if (screenRow < 0 || screenRow > 199) continue;
        int32_t w = ballHalfWidth(radius, y);
        int32_t rowBase = screenRow * 320 + 160;
        int32_t rowTex = sphereShape[((y + radius) * 256) / (2 * radius)] * 256;
        uint32_t step = 16777216u / static_cast<uint32_t>(2 * w);
        uint32_t u = 0;
        for (int32_t x = -w; x < w; ++x, u += step) {
            if (x + 160 < 0 || x + 160 > 319) continue;
            uint32_t k = static_cast<uint32_t>(sphereShape[u >> 16]) >> 1;
            uint32_t s0 = k + i + static_cast<uint32_t>(rowTex);
            uint32_t s1 = sphereRemap[s0] + d;
            uint32_t s2 = sphereRemap[s1] + j;
            // The remapping table can point up to 254 bytes past the 64 KB texture: such reads wrap to
            // its start.
            frame[rowBase + x] = texture[s2 & 0xFFFF];
        }
    }
}

void loadSphereTables(const uint8_t* shapeBlock, const uint8_t* remapBlock) {
    for (int n = 0; n < 256; ++n) {
        const uint8_t* p = shapeBlock + n * 4;
        auto v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                      static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
        sphereShape[n] = v < 0 ? 0 : v > 255 ? 255 : v;
    }
    for (int n = 0; n < 65792; ++n) {
        sphereRemap[n] = static_cast<uint16_t>(remapBlock[n * 2] | remapBlock[n * 2 + 1] << 8);
    }
}

namespace {

// One step of the light: the cosine is taken of the sum before it is stored back as a float.
uint16_t moveLight() {
    long double sumX = static_cast<long double>(lightPhaseX) + 0.23;
    long double sumY = static_cast<long double>(lightPhaseY) + 0.12;
    auto lx = static_cast<int32_t>(std::nearbyint(120.0L * std::cos(sumX)));
    auto ly = static_cast<int32_t>(std::nearbyint(100.0L * std::cos(sumY)));
    lightPhaseX = static_cast<float>(sumX);
    lightPhaseY = static_cast<float>(sumY);
    return static_cast<uint16_t>((ly & 255) * 256 + (lx & 255));
}

}  // namespace

void bumpSphereEffect() {
    // The ball's colours: colours 0 to 63 of the landscape picture with red from blue, green from red,
    // blue from green; the rest as they are.
    const uint8_t* picture = dataBlock10 + kImagePaletteOffset;
    for (int c = 0; c < 64; ++c) {
        targetPalette[c * 3 + 0] = picture[c * 3 + 2];
        targetPalette[c * 3 + 1] = picture[c * 3 + 0];
        targetPalette[c * 3 + 2] = picture[c * 3 + 1];
    }
    std::memcpy(targetPalette + 192, picture + 192, 768 - 192);

    // The height map, its palette area overwritten by a grey ramp (those bytes are heights too).
    std::memcpy(workImage, dataBlock5, imageBlockBytes(256, 256));
    for (int c = 0; c < 256; ++c) std::memset(workImage + kImagePaletteOffset + c * 3, c, 3);
    writeDac(0, workImage + kImagePaletteOffset, 768);

    buildLightTable();
    loadSphereTables(dataBlock27, dataBlock28);
    lightPhaseX = lightPhaseY = 0.0f;
    scrollA = scrollB = 0;
    pulse = 128;
    std::memset(currentPalette, 0, 768);
    fadeInSlow();

    uint8_t* const texture = mainFrame;
    for (;;) {
        if (keyPressed()) return;
        if (songPosition.position >= 41) return;
        pollSongPosition();
        const uint32_t row = songPosition.row;
        if (flashRow(songPosition.position, row)) flashSoft();

        catchUpFrames();
        scrollA = static_cast<uint8_t>(scrollA + elapsedFrames);
        pulse = static_cast<uint8_t>(pulse + elapsedFrames);
        scrollB = static_cast<uint8_t>(scrollB - elapsedFrames);
        int32_t radius = ballRadius(pulse);

        fillDwords(spareFrame, 16000, 0);
        buildBumpTexture(workImage, moveLight(), texture);
        drawBall(spareFrame, texture, scrollA, scrollB, scrollA, radius);

        const uint8_t* pixels = dataBlock10 + kImagePixelsOffset;
        if (row == 7 || row == 8 || row == 9 || row == 39 || row == 40 || row == 41) {
            blitClipped(pixels + 21 * 320 + 79, spareFrame, 103, 21, 320, 200, 113, 158);  // figure A
        } else if (row == 23 || row == 24 || row == 25 || row == 55 || row == 56 || row == 57) {
            blitClipped(pixels + 3 * 320 + 193, spareFrame, 100, 2, 320, 200, 120, 196);  // figure B
        }

        copyBlock(spareFrame, videoMemory, 64000, 0);
        while (frameCount < lastFrame + 2) waitNextFrame();
    }
}
