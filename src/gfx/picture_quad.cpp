// The spinning picture quad and the caption schedule shared by the poem, the credits and the greetings.
#include "gfx/picture_quad.h"

#include <cmath>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "core/precision.h"
#include "gfx/memory.h"
#include "gfx/rasterizer.h"
#include "gfx/tables.h"

namespace {

// The show's own constants: pi to five decimals (not the full value) and 1/128.
constexpr double kPi5 = 3.14159;
constexpr double kHalfTurnInverse = 0.0078125;

// First and count of the picture's own palette entries.
constexpr uint32_t kPictureColourFirst = 16;
constexpr uint32_t kPictureColourCount = 5;

}  // namespace

float quadScale(uint8_t angle) {
    if (extendedPrecision) {
        long double a = angle * static_cast<long double>(kPi5) * kHalfTurnInverse;
        return static_cast<float>(std::sin(a) + 3.0L);
    }
    return static_cast<float>(std::sin(angle * kPi5 * kHalfTurnInverse) + 3.0);
}

QuadCorners pictureQuadCorners(uint8_t angle) {
    float s = quadScale(angle);
    QuadCorners corners;
    for (int k = 0; k < 4; ++k) {
        uint8_t i = static_cast<uint8_t>(angle + 64 * k);  // wraps by design
        // Integer table entry times a float: exact in double, then truncated toward zero.
        corners.x[k] = static_cast<int32_t>(cosTable50[i] * static_cast<double>(s)) + 160;
        corners.y[k] = static_cast<int32_t>(sinTable45[i] * static_cast<double>(s)) + 100;
    }
    return corners;
}

void drawPictureQuad(uint8_t* destination, TexturedTriangle triangleA, TexturedTriangle triangleB,
                     uint8_t angle) {
    QuadCorners c = pictureQuadCorners(angle);
    triangleA.x0 = c.x[0], triangleA.y0 = c.y[0];
    triangleA.x1 = c.x[1], triangleA.y1 = c.y[1];
    triangleA.x2 = c.x[2], triangleA.y2 = c.y[2];
    triangleB.x0 = c.x[0], triangleB.y0 = c.y[0];
    triangleB.x1 = c.x[2], triangleB.y1 = c.y[2];
    triangleB.x2 = c.x[3], triangleB.y2 = c.y[3];
    const uint8_t* texture = dataBlock7 + kImagePixelsOffset;
    drawTexturedTriangle(triangleA, destination, texture);
    drawTexturedTriangle(triangleB, destination, texture);
}

bool captionReached(const CaptionEntry& entry) {
    return songPosition.position > entry.position ||
           (songPosition.position == entry.position && songPosition.row >= entry.row);
}

bool captionsEnded(const CaptionEntry* table, int32_t currentLine) {
    return table[currentLine + 1].text == nullptr;
}

void advanceCaption(const CaptionEntry* table, int32_t& currentLine) {
    if (captionReached(table[currentLine + 1])) ++currentLine;
}

void takePictureColours() {
    copyBlock(dataBlock7, targetPalette + 3 * kPictureColourFirst, 3 * kPictureColourCount,
              kImagePaletteOffset + 3 * kPictureColourFirst);
}
