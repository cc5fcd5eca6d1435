// Positions 6 to 9: four soft blobs circling the middle of a 64x40 cell field in the planar 256x480 mode,
// each line carrying one of three colour ramps, the lower half the upper turned by 180 degrees. White
// flashes on beats decay 3 steps a frame. The retrace timer is stopped meanwhile: frameCount and fades
// stand still, and the effect paces itself by waitRetrace at the mode's 59.94 Hz.
#include "effects/blob_field.h"

#include <cmath>
#include <cstring>

#include "core/clock.h"
#include "core/fader.h"
#include "effects/effects.h"
#include "effects/planar_mode.h"
#include "platform/music.h"
#include "platform/platform.h"
#include "platform/vga_ports.h"

namespace {

// The slow curve S of the cyan, magenta and yellow ramps, entry e = 0..84.
constexpr uint8_t kSlowCurve[kRampEntries] = {
    0,  0,  0,  0,  0,  0,  0,  1,  1,  1,  1,  1,  2,  2,  2,  2,  3,  3,  3,  4,  4,  5,
    5,  6,  6,  7,  7,  8,  8,  9,  9,  10, 11, 11, 12, 13, 14, 14, 15, 16, 17, 18, 19, 19,
    20, 21, 22, 23, 24, 25, 26, 27, 28, 30, 31, 32, 33, 34, 35, 37, 38, 39, 40, 42, 43, 44,
    46, 47, 49, 50, 51, 53, 54, 56, 58, 59, 61, 62, 63, 63, 63, 63, 63, 63, 63};

// The fast curves F0, F1, F2 up to where they reach 63; they stay at 63 from there to entry 84.
constexpr uint8_t kFastCurve0[] = {0,  3,  5,  6,  8,  9,  10, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22,
                                   23, 24, 25, 25, 26, 27, 28, 29, 30, 31, 32, 33, 33, 34, 35, 36, 37,
                                   38, 38, 39, 40, 41, 42, 42, 43, 44, 45, 45, 46, 47, 48, 49, 49, 50,
                                   51, 52, 52, 53, 54, 55, 55, 56, 57, 58, 58, 59, 60, 61, 61, 62};
constexpr uint8_t kFastCurve1[] = {0,  3,  5,  6,  8,  9,  11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 22,
                                   23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 33, 34, 35, 36, 37, 38,
                                   39, 39, 40, 41, 42, 43, 43, 44, 45, 46, 46, 47, 48, 49, 49, 50, 51,
                                   52, 52, 53, 54, 54, 55, 56, 56, 57, 58, 58, 59, 60, 60, 61, 62, 62};
constexpr uint8_t kFastCurve2[] = {0,  3,  5,  6,  8,  9,  11, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22,
                                   23, 24, 24, 25, 26, 27, 28, 29, 30, 30, 31, 32, 33, 34, 35, 35, 36,
                                   37, 38, 39, 40, 41, 42, 42, 43, 44, 45, 46, 47, 48, 48, 49, 50, 51,
                                   52, 52, 53, 54, 54, 55, 56, 57, 57, 58, 58, 59, 60, 60, 61, 62, 62};
static_assert(sizeof kFastCurve0 == 67 && sizeof kFastCurve1 == 68 && sizeof kFastCurve2 == 68);

template <size_t n>
constexpr uint8_t fastCurveAt(const uint8_t (&curve)[n], int e) {
    return static_cast<size_t>(e) < n ? curve[e] : 63;
}

constexpr std::array<uint8_t, 768> makeCmyRampPalette() {
    std::array<uint8_t, 768> palette{};
    for (int k = 0; k < 3; ++k) {
        for (int e = 0; e < kRampEntries; ++e) {
            uint8_t fast = k == 0   ? fastCurveAt(kFastCurve0, e)
                           : k == 1 ? fastCurveAt(kFastCurve1, e)
                                    : fastCurveAt(kFastCurve2, e);
            for (int component = 0; component < 3; ++component) {
                palette[(85 * k + e) * 3 + component] = component == k ? kSlowCurve[e] : fast;
            }
        }
    }
    return palette;  // entry 255 stays black
}

constexpr std::array<uint8_t, 768> makeRgbRampPalette() {
    std::array<uint8_t, 768> palette{};
    for (int k = 0; k < 3; ++k) {
        for (int e = 0; e < kRampEntries; ++e)
            palette[(85 * k + e) * 3 + k] = static_cast<uint8_t>(3 * e / 4);
    }
    return palette;
}

// The show's own period of the phases: 6.29185308, not 2 pi.
constexpr double kPhasePeriod = 6.29185308;
// The show's own angle offsets of blobs 2, 3 and 4 (not pi, pi / 2 and 3 pi / 2).
constexpr double kOffsetBlob2 = 3.14592654;
constexpr double kOffsetBlob3 = 1.57296327;
constexpr double kOffsetBlob4 = 4.71888981;

// The nine phases, single-precision, set by resetBlobPhases and advanced once per drawn frame.
float orbitPhaseA;   // path wobble and radii; from 4.0, step 0.041
float orbitPhaseB;   // path wobble and radii; from 2.0, step 0.1
float orbitPhaseC;   // path wobble and radii; from 3.0, step 0.019
float weightPhaseA;  // channel weight wA; from 1.0, step 0.09
float weightPhaseB;  // channel weight wB and offset kC; from 0.5, step 0.08
float weightPhaseC;  // channel weight wC; from 4.3, step 0.07
float offsetPhaseA;  // channel offset kA; from 0.1, step 0.04
float offsetPhaseB;  // channel offset kB; from 5.0, step 0.06
float spinAngle;     // steady turn of the path; from 0.0, step 0.15

// The page the next frame shows: 0 or 1; 0 when the effect starts.
int displayPage = 0;

// Adds a phase's step (the sum in double precision, stored as a float) and wraps it into the period.
// The spin angle only ever grows, so it gets the upper test alone.
void advancePhase(float& phase, double step, bool wrapBelowZero = true) {
    phase = static_cast<float>(phase + step);
    if (phase > kPhasePeriod) phase = static_cast<float>(phase - kPhasePeriod);
    if (wrapBelowZero && phase < 0.0f) phase = static_cast<float>(phase + kPhasePeriod);
}

// Truncates toward zero to a 32-bit integer.
int32_t trunc32(double value) {
    return static_cast<int32_t>(value);
}

// The beat rows, by order position 6 to 9.
bool isBeat(uint32_t position, uint32_t row) {
    switch (position) {
        case 6:
        case 8:
            return row == 0 || row == 8 || row == 24 || row == 40 || row == 56;
        case 7:
            return row == 8 || row == 24 || row == 40 || row == 56;
        case 9:
            return row == 8 || row == 24 || row == 40 || row == 56 || row == 60;
        default:
            return false;
    }
}

// Hands a sound library error to its error routine, which ends the program.
void check(int error) {
    if (error != 0) musicError(error);
}

}  // namespace

const std::array<uint8_t, 768> cmyRampPalette = makeCmyRampPalette();
const std::array<uint8_t, 768> rgbRampPalette = makeRgbRampPalette();
uint8_t blobPalette[768] = {};
uint8_t blobBasePalette[768] = {};

void whiteOutFrom(uint32_t first) {
    std::memset(blobPalette + 3 * first, 63, 768 - 3 * first);
    writeDac(static_cast<uint8_t>(first), blobPalette + 3 * first, 768 - 3 * first);
}

void decayBlobPalette() {
    for (int i = 3; i < 768; ++i) {
        int value = blobPalette[i] - 3;
        blobPalette[i] = static_cast<uint8_t>(value > blobBasePalette[i] ? value : blobBasePalette[i]);
    }
}

void resetBlobPhases() {
    orbitPhaseA = 4.0f;
    orbitPhaseB = 2.0f;
    orbitPhaseC = 3.0f;
    weightPhaseA = 1.0f;
    weightPhaseB = 0.5f;
    weightPhaseC = 4.3f;
    offsetPhaseA = 0.1f;
    offsetPhaseB = 5.0f;
    spinAngle = 0.0f;
}

BlobLayout advanceBlobPhases() {
    advancePhase(orbitPhaseA, 0.041);
    advancePhase(orbitPhaseB, 0.1);
    advancePhase(orbitPhaseC, 0.019);
    advancePhase(weightPhaseA, 0.09);
    advancePhase(weightPhaseB, 0.08);
    advancePhase(weightPhaseC, 0.07);
    advancePhase(offsetPhaseA, 0.04);
    advancePhase(offsetPhaseB, 0.06);
    advancePhase(spinAngle, 0.15, false);

    // The path: a wobbling turn and three breathing radii (r4 only ever 0, 22 or 44, kept to 8 bits).
    double a = orbitPhaseA;
    double b = orbitPhaseB;
    double g = orbitPhaseC;
    float orbitAngle =
        static_cast<float>((std::cos(b) * 0.4 + std::sin(a) + std::sin(g) * 0.3) * 0.2 + spinAngle);
    float r1 = static_cast<float>((std::sin(a + 5) + std::cos(b - 2) + 1) * 15);
    float r2 = static_cast<float>((std::sin(g + 3) + std::cos(a - 1) + 1) * 20);
    float r3 = static_cast<float>((std::sin(b + 5) + std::cos(g - 2) + 1) * 15);
    int32_t t = trunc32(std::sin(g + 1) + std::cos(b - 1));
    uint8_t r4 = static_cast<uint8_t>(22 * (t + 1));

    // Blob centres in half-cell units around (39, 63), the middle of the screen.
    BlobLayout layout{};
    double theta = orbitAngle;
    layout.p[0] = trunc32(2 * (r1 * std::sin(theta) + 19.5));
    layout.q[0] = trunc32(2 * (r2 * std::cos(theta) + 31.5));
    layout.p[1] = trunc32(2 * (r1 * std::sin(theta + kOffsetBlob2) + 19.5));
    layout.q[1] = trunc32(2 * (r2 * std::cos(theta + kOffsetBlob2) + 31.5));
    layout.p[2] = trunc32(2 * (r3 * std::sin(theta + kOffsetBlob3) + 19.5));
    layout.q[2] = trunc32(2 * (r4 * std::cos(theta + kOffsetBlob3) + 31.5));
    layout.p[3] = trunc32(2 * (r3 * std::sin(theta + kOffsetBlob4) + 19.5));
    layout.q[3] = trunc32(2 * (r4 * std::cos(theta + kOffsetBlob4) + 31.5));

    // Colour mixing.
    layout.wA = trunc32((std::sin(static_cast<double>(weightPhaseA)) + 1) * 35);
    layout.wB = trunc32((std::sin(static_cast<double>(weightPhaseB)) + 1) * 28);
    layout.wC = trunc32((std::sin(static_cast<double>(weightPhaseC)) + 1) * 40);
    layout.kA = trunc32((std::sin(2.0 * offsetPhaseA) + 1) * 2000);
    layout.kB = trunc32((std::sin(2.0 * offsetPhaseB) + 1) * 2400);
    layout.kC = trunc32((std::sin(2.0 * weightPhaseB + 2) + 1) * 2800);
    return layout;
}

void drawBlobField(const BlobLayout& layout, uint32_t page) {
    uint8_t colours[3][64];  // one cell row: the colour of each channel in each cell column
    uint8_t mirrored[64];    // a lower-half line: a channel's colours right to left
    for (int32_t r = 0; r < 20; ++r) {
        for (int32_t c = 0; c < 64; ++c) {
            int32_t strength[4];
            for (int j = 0; j < 4; ++j) {
                int32_t dp = 2 * r - layout.p[j];
                int32_t dq = 2 * c - layout.q[j];
                int32_t d = 2 * dp * dp + dq * dq;
                strength[j] = d != 0 ? 90000 / d : 10000;  // the very centre is a small dip
            }
            int32_t f1 = strength[0] + strength[1];
            int32_t f2 = strength[2] + strength[3];
            int32_t level[3] = {(f1 * layout.wA + f2 * layout.wC + layout.kA) >> 8,
                                (f1 * layout.wB + f2 * layout.wA + layout.kB) >> 8,
                                (f1 * layout.wC + f2 * layout.wB + layout.kC) >> 8};
            for (int n = 0; n < 3; ++n) {
                colours[n][c] = static_cast<uint8_t>((level[n] > 84 ? 84 : level[n]) + 85 * n);
            }
        }
        // Line 12r + k carries channel k mod 3; its point reflection, line 479 - (12r + k), channel
        // 2 - (k mod 3) with the cells right to left: byte o of the upper half mirrors to 30719 - o.
        for (uint32_t k = 0; k < 12; ++k) {
            uint32_t upper = 768 * r + 64 * k;
            writeVideoWindow(page + upper, colours[k % 3], 64);
            const uint8_t* channel = colours[2 - k % 3];
            for (int c = 0; c < 64; ++c) mirrored[63 - c] = channel[c];
            writeVideoWindow(page + 30719 - upper - 63, mirrored, 64);
        }
    }
}

void blobFieldEffect() {
    setMode256x480();
    writeDac(0, cmyRampPalette.data(), 768);
    std::memcpy(blobBasePalette, cmyRampPalette.data(), 768);
    setPlaneMask(15);
    fillVideoWindow(0, 0, 65536);  // all four planes enabled: both pages cleared
    resetBlobPhases();
    displayPage = 0;
    // frameCount and the fader stand still until the timer is started again on leaving.
    check(musicStopTimer());

    for (;;) {
        if (keyPressed() || songPosition.position >= 10) break;
        pollSongPosition();
        if (isBeat(songPosition.position, songPosition.row)) {
            whiteOutFrom(1);
            if (songPosition.position == 8 && songPosition.row == 0) {
                std::memcpy(blobBasePalette, rgbRampPalette.data(), 768);
            }
        }
        decayBlobPalette();

        // Show the page drawn last frame from the coming retrace on, and draw into the one shown until now.
        displayPage = 1 - displayPage;
        uint32_t page;
        if (displayPage == 0) {
            setDisplayStart(static_cast<uint16_t>(kPlanarPage1));
            page = kPlanarPage0;
        } else {
            setDisplayStart(static_cast<uint16_t>(kPlanarPage0));
            page = kPlanarPage1;
        }
        BlobLayout layout = advanceBlobPhases();
        waitRetrace();
        writeDac(1, blobPalette + 3, 765);
        drawBlobField(layout, page);
    }

    // Mode 13h with its default colours, and the retrace timer as the show first started it.
    setVideoMode(0x13);
    check(musicStartTimer(screenSyncValue, frameCounterCallback, nullptr, fadeStep));
}
