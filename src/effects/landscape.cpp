// Positions 12 to 15: a low flight over the plasma landscape, drawn by a column ray caster, shown through
// a trail that follows the rendered frame by one colour index a frame, with two cut-out figures pasted on
// the beats. The camera and the trail live for the whole run; the tables are built on entry.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "core/precision.h"
#include "effects/effects.h"
#include "effects/landscape.h"
#include "gfx/blits.h"
#include "gfx/memory.h"
#include "gfx/plasma.h"
#include "platform/platform.h"

uint8_t stepTowardTable[65536];
int32_t rayStepX[2048];
int32_t rayStepY[2048];

namespace {

using Fixed16 = int32_t;  // signed 16.16: heights along a ray
using Map824 = uint32_t;  // unsigned 8.24: map cells; the top byte addresses the map, sums wrap around it

// The camera: map position, 127.0 in both at program start and never reset (the effect runs once a run).
Map824 cameraX = 0x7F000000;
Map824 cameraY = 0x7F000000;
// Direction index (2048 a turn) of the leftmost screen column; 0 on entry.
uint32_t viewAngle = 0;
// The landscape as rendered this frame.
uint8_t terrainBuffer[64000];
// The landscape as shown: all 0 at program start, never cleared; figures never enter it.
uint8_t trailBuffer[64000] = {};

constexpr Fixed16 kCameraHeight = 0x12C0000;  // 300.0, above any height a byte can give
constexpr Fixed16 kBottomSlope = -0x25800;    // row 199 looks down by 2.34375 height units a step
constexpr uint32_t kStepLength = 0x300;       // distance units a step; also the slope change per row
constexpr uint32_t kMaxDistance = 0x2EE00;    // 250 steps: at most 249 are tested

// The two figures: source rectangle in dataBlock10's pixels and place on the frame.
struct Figure {
    int32_t left, top, width, height, toLeft, toTop;
};
constexpr Figure kFigureA = {79, 21, 113, 158, 103, 21};
constexpr Figure kFigureB = {193, 3, 120, 196, 98, 1};

void pasteFigure(const Figure& f, uint8_t* frame) {
    blitTransparent(f.width, f.height, dataBlock10 + kImagePixelsOffset + f.top * 320 + f.left,
                    frame + f.toTop * 320 + f.toLeft);
}

// One frame: the camera moves, the view is cast and the trail follows it into workImage.
void drawLandscapeFrame() {
    fillDwords(terrainBuffer, 16000, 0);
    viewAngle = (viewAngle + 4) & 2047;
    cameraX += 0x1000000;  // one cell
    cameraY += 0x700000;   // 0.4375 cell
    castTerrain(terrainBuffer, cameraX, cameraY, viewAngle);
    blendTrail(trailBuffer, terrainBuffer, workImage);
}

}  // namespace

void buildLandscapeTables() {
    for (uint32_t a = 0; a < 256; ++a) {
        for (uint32_t b = 0; b < 256; ++b) {
            stepTowardTable[a * 256 + b] = static_cast<uint8_t>(b > a ? a + 1 : b < a ? a - 1 : a);
        }
    }
    // From here on the show computes at extended precision (long double is the x87 format on our host).
    extendedPrecision = true;
    constexpr long double pi = std::numbers::pi_v<long double>;
    for (int32_t e = 0; e < 2048; ++e) {
        const long double angle = 2.0L * pi * e / 2048.0L;
        // llrint rounds to nearest with ties to even, the rounding mode in force.
        rayStepX[e] = static_cast<int32_t>(std::llrint(8323072.0L * std::sin(angle)));
        rayStepY[e] = static_cast<int32_t>(std::llrint(8323072.0L * std::cos(angle)));
    }
}

void castTerrain(uint8_t* target, uint32_t camX, uint32_t camY, uint32_t angle) {
    // A ray tests cells k = 0 to 248 and moves on once (k + 1) steps would reach kMaxDistance. At cell k
    // (distance d = k * kStepLength) with n rows drawn, its slope is s = kBottomSlope + n * kStepLength and
    // its height h = kCameraHeight + k * kBottomSlope + n * k * kStepLength, whatever order its steps
    // (h += s) and rows (h += d, s += kStepLength) came in. The cell hides row n, which is then drawn, while
    // h + s <= terrain: so cell k leaves n at least (terrain - kCameraHeight - (k + 1) * (kBottomSlope -
    // kStepLength)) / ((k + 1) * kStepLength), rounded down, and the column is the same as drawing row by
    // row. Counted this way no decision waits for the one before; every value fits 32 bits.
    constexpr int32_t kCells = static_cast<int32_t>(kMaxDistance / kStepLength) - 1;  // 249
    constexpr int32_t kStep = static_cast<int32_t>(kStepLength);
    // Where each run of rows starts (row count drawn before it), the shade of the cell that drew it;
    // -1 for rows inside a run, which take the shade of the run.
    int16_t runShade[kCells + 1];
    for (int32_t c = 0; c < 320; ++c) {
        const uint32_t e = (angle + static_cast<uint32_t>(c)) & 2047;
        const Map824 dx = static_cast<Map824>(rayStepX[e]);  // a negative step wraps the same way
        const Map824 dy = static_cast<Map824>(rayStepY[e]);
        Map824 x = camX;
        Map824 y = camY;
        int32_t rows = 0;  // rows drawn up from 199
        std::fill(std::begin(runShade), std::end(runShade), int16_t{-1});
        for (int32_t k = 0; k < kCells; ++k) {
            const uint32_t cell = ((y >> 24) << 8) | (x >> 24);
            const Fixed16 terrain = static_cast<Fixed16>(plasmaMap[cell]) << 16;
            // Rounded toward zero, which is down wherever the count can exceed `rows` (>= 0).
            const int32_t hidden =
                (terrain - kCameraHeight - (k + 1) * (kBottomSlope - kStep)) / ((k + 1) * kStep);
            // Written at every cell; the last write before `rows` moves on is the cell that moved it.
            runShade[rows] = plasmaShadeMap[cell];
            rows = std::max(rows, hidden);
            x += dx;
            y += dy;
        }
        // Even a height of 255 stays 45.0 below the camera, so at most 185 rows are drawn (row >= 15).
        uint8_t* pixel = target + 199 * 320 + c;
        int32_t shade = 0;
        for (int32_t n = 0; n < rows; ++n, pixel -= 320) {
            shade = runShade[n] >= 0 ? runShade[n] : shade;
            *pixel = static_cast<uint8_t>(shade);
        }
    }
}

void blendTrail(uint8_t* trail, const uint8_t* terrain, uint8_t* shown) {
    for (uint32_t i = 0; i < 64000; ++i) {
        const uint8_t v = stepTowardTable[(uint32_t{trail[i]} << 8) | terrain[i]];
        trail[i] = v;
        shown[i] = v;
    }
}

void landscapeEvents(uint32_t p, uint32_t r, uint8_t* frame) {
    if (r == 7 || r == 8 || r == 9 || r == 39 || r == 40 || r == 41) pasteFigure(kFigureA, frame);
    if (r == 23 || r == 24 || r == 25) pasteFigure(kFigureB, frame);
    if ((r == 55 || r == 56) && p != 15) pasteFigure(kFigureB, frame);
    if (r == 57) {
        if (p == 15) {
            fadeOutSlow();
        } else {
            pasteFigure(kFigureB, frame);
        }
    }
    if (p == 14 && r == 0) flashFade(63, 15);
}

void landscapeEffect() {
    copyBlock(dataBlock10, spareImage, static_cast<uint32_t>(kDataBlockBytes[9]), 0);
    copyBlock(spareImage + kImagePaletteOffset, targetPalette, kPaletteBytes, 0);
    setVideoMode(0x13);  // again: clears the screen and reloads the default colours
    buildLandscapeTables();
    viewAngle = 0;
    flashWhite();

    // Passes come back to back (the host paces them at one a retrace); each is one frame.
    for (;;) {
        if (keyPressed()) break;
        if (songPosition.position >= 16) break;
        pollSongPosition();
        drawLandscapeFrame();
        landscapeEvents(songPosition.position, songPosition.row, workImage);
        copyBlock(workImage, videoMemory, 64000, 0);
    }
    fillDwords(videoMemory, 16000, 0);
}
