// The kaleidoscope: the trails' darkening and in-place smoothing, the slices' geometry, and a run through
// positions 16 to 19 on the headless machine (pacing, flashes, the fade at the end).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effect_machine.h"
#include "effects/effects.h"
#include "effects/kaleidoscope.h"
#include "gfx/tables.h"
#include "platform/platform.h"
#include "platform/retrace.h"

namespace {

TEST(KaleidoscopeTrails, DarkeningDropsTenStepsAndClearsBelowTenAndAbove137) {
    const std::map<int, int> cases = {{0, 0},     {9, 0},   {10, 0},  {11, 1}, {100, 90},
                                      {137, 127}, {138, 0}, {200, 0}, {255, 0}};
    std::vector<uint8_t> frame(64000);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
    darkenTrails(frame.data());
    for (size_t i = 0; i < frame.size(); ++i) {
        int b = static_cast<uint8_t>(i);
        ASSERT_EQ(frame[i], (b >= 10 && b <= 137) ? b - 10 : 0) << "byte " << b;
    }
    for (auto [before, after] : cases) {
        std::vector<uint8_t> one(64000, static_cast<uint8_t>(before));
        darkenTrails(one.data());
        EXPECT_EQ(one[0], after) << before;
        EXPECT_EQ(one[63999], after) << before;
    }
}

TEST(KaleidoscopeTrails, SmoothingReadsNeighboursAlreadySmoothedAboveAndLeft) {
    // One bright pixel at offset 1000 (row 3, column 40). Each result is written before the next offset
    // is taken, so the bright value spreads right and down through results, not up or left.
    std::vector<uint8_t> frame(64000, 0);
    frame[1000] = 255;
    smoothTrails(frame.data());
    const std::map<int, int> expected = {
        {680, 63},  {681, 15},  {682, 3},               // row 2: 1000 is below 680
        {999, 63},  {1000, 31}, {1001, 11}, {1002, 3},  // row 3: 1000 reads 680 and 999
        {1319, 15}, {1320, 11}, {1321, 5},  {1322, 2},  // row 4
        {1639, 3},  {1640, 3},  {1641, 2},  {1642, 1},  // row 5
    };
    for (int p = 0; p < 64000; ++p) {
        auto it = expected.find(p);
        ASSERT_EQ(frame[p], it == expected.end() ? 0 : it->second) << "offset " << p;
    }
}

TEST(KaleidoscopeTrails, SmoothingLeavesTheEdgesAndWrapsAtRowEnds) {
    std::vector<uint8_t> frame(64000, 100);
    std::fill(frame.begin(), frame.begin() + 320, 40);  // row 0
    std::fill(frame.end() - 320, frame.end(), 40);      // row 199
    frame[320] = 0;                                     // first column of row 1
    frame[63679] = 0;                                   // last column of row 198
    std::vector<uint8_t> before = frame;
    smoothTrails(frame.data());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 321, frame.begin())) << "row 0 and offset 320";
    EXPECT_TRUE(std::equal(before.end() - 321, before.end(), frame.end() - 321)) << "offset 63679, row 199";
    // Offset 321 takes its left neighbour from offset 320: (40 + 0 + 100 + 100) / 4.
    EXPECT_EQ(frame[321], 60);
    // The last column of a row takes its right neighbour from the next row's first column (offset 640).
    frame.assign(64000, 0);
    frame[640] = 200;
    smoothTrails(frame.data());
    EXPECT_EQ(frame[639], 50);
}

TEST(KaleidoscopeSlices, SliceZeroAtPhaseZeroAndTheTextureCornerAtAngleZero) {
    buildScreenTables();
    buildKaleidoscopeTables();
    float scale = discScale(0);
    EXPECT_EQ(scale, 2.5f);
    EXPECT_EQ(discScale(64), 4.5f);
    EXPECT_EQ(discScale(192), 0.5f);
    TexturedTriangle slice{};
    placeSlice(slice, 0, 0, scale);
    // The centre, then the rim at angles 0 and 16 times 2.5: cosTable80[16] = 73, sinTable64[16] = 24.
    EXPECT_EQ((std::vector<int>{slice.x0, slice.y0, slice.x1, slice.y1, slice.x2, slice.y2}),
              (std::vector<int>{160, 100, 360, 100, 160 + 182, 100 + 60}));
    // Texture angle 0: r1 = 62, r2 = 49; corner 0 at (190, 128), corners 1 and 2 a third of a turn on.
    EXPECT_EQ(slice.texU0, 190);
    EXPECT_EQ(slice.texV0, 128);
    // Angles 85 and 170 steps: cos * 62 = -30.56 and -31.87, sin * 49 = 42.63 and -42.03, truncated
    // toward zero.
    EXPECT_EQ((std::vector<int>{slice.texU1, slice.texV1, slice.texU2, slice.texV2}),
              (std::vector<int>{128 - 30, 128 + 42, 128 - 31, 128 - 42}));
    // Every texture corner stays inside 66..190 at every angle, whatever the phase and scale.
    for (int a = 0; a < 256; ++a) {
        placeSlice(slice, static_cast<uint8_t>(a), static_cast<uint8_t>(a * 3),
                   discScale(static_cast<uint8_t>(a)));
        for (int v : {slice.texU0, slice.texV0, slice.texU1, slice.texV1, slice.texU2, slice.texV2}) {
            ASSERT_GE(v, 66) << a;
            ASSERT_LE(v, 190) << a;
        }
    }
}

// What a retrace saw.
struct Sample {
    uint32_t position, row;
    uint8_t brightest;  // the largest component of currentPalette
    bool changed;       // the screen differs from the previous retrace's
};

TEST(KaleidoscopeRun, TwoRetracesAPassFlashesOnTheBeatAndFadesToBlackAtTheEnd) {
    ASSERT_TRUE(effecttest::startEffectMachine(16, 20));
    // A picture with components up to 30, so that the brightened palette reaches 40 at most.
    for (uint32_t i = 0; i < kPaletteBytes; ++i) dataBlock8[kImagePaletteOffset + i] = i % 31;
    for (uint32_t i = 0; i < 65536; ++i) dataBlock8[kImagePixelsOffset + i] = 1 + (i * 7 + i / 256) % 200;
    std::vector<Sample> samples;
    std::vector<uint8_t> previous(videoMemory, videoMemory + 64000);
    effecttest::everyRetrace([&] {
        bool changed = std::memcmp(previous.data(), videoMemory, 64000) != 0;
        previous.assign(videoMemory, videoMemory + 64000);
        samples.push_back({songPosition.position, songPosition.row,
                           *std::max_element(currentPalette, currentPalette + 768), changed});
    });

    kaleidoscopeEffect();

    EXPECT_EQ(songPosition.position, 20u);
    // Colour 0 kept, the others raised by 10.
    const uint8_t* palette = dataBlock8 + kImagePaletteOffset;
    for (int i = 0; i < 768; ++i) ASSERT_EQ(targetPalette[i], i < 3 ? palette[i] : palette[i] + 10) << i;
    // At most one present in two retraces, and the picture keeps moving.
    int presents = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        ASSERT_FALSE(samples[i].changed && samples[i - 1].changed) << "retrace " << i;
        presents += samples[i].changed;
    }
    EXPECT_GT(presents, static_cast<int>(samples.size()) / 3);
    // The soft flash on rows 8, 24, 40 and 56 of every position, over a palette of at most 40.
    for (uint32_t position = 16; position <= 19; ++position) {
        for (uint32_t row : {8u, 24u, 40u, 56u}) {
            // 53: on row 56 of position 19 the fade to black starts from the flash.
            bool flashed = std::any_of(samples.begin(), samples.end(), [&](const Sample& s) {
                return s.position == position && s.row == row && s.brightest >= 53;
            });
            EXPECT_TRUE(flashed) << position << ":" << row;
        }
        for (const Sample& s : samples) {
            if (s.position != position || s.row < 14 || s.row > 22) continue;
            ASSERT_LE(s.brightest, 40) << position << ":" << s.row;
        }
    }
    // From row 56 of position 19 the palette fades to black over 40 retraces.
    for (int i = 0; i < 40; ++i) host::retraceSleepNext();
    EXPECT_EQ(*std::max_element(currentPalette, currentPalette + 768), 0);
    effecttest::stopEffectMachine();
}

}  // namespace
