// The warped picture on a rotating square: the diamond at the start angles, and a run through positions
// 35 and 36 on the headless machine: the warp on the screen with its late drops, the maps switched at
// 36:0, the turning square, the fade at row 49 and the cleared screen on leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effect_machine.h"
#include "effects/effects.h"
#include "effects/rotating_square.h"
#include "gfx/tables.h"
#include "gfx/warp.h"
#include "platform/platform.h"
#include "platform/retrace.h"

namespace {

std::vector<int> screenCorners(const TexturedTriangle& t) {
    return {t.x0, t.y0, t.x1, t.y1, t.x2, t.y2};
}

TEST(RotatingSquare, StartAnglesGiveADiamondWithEveryTipOffScreen) {
    buildScreenTables();
    const uint8_t angles[4] = {0, 64, 128, 192};
    placeSquare(angles);
    // Corner 0 right, 1 below, 2 left, 3 above: 5 * 50 columns and 5 * 45 rows from the centre.
    EXPECT_EQ(screenCorners(quadTriangleA), (std::vector<int>{410, 100, 160, 325, -90, 100}));
    EXPECT_EQ(screenCorners(quadTriangleB), (std::vector<int>{410, 100, -90, 100, 160, -125}));
    // The texture corners are the tables' and stay so.
    EXPECT_EQ((std::vector<int>{quadTriangleA.texU1, quadTriangleA.texV2, quadTriangleB.texU2,
                                quadTriangleB.texV2}),
              (std::vector<int>{255, 239, 0, 239}));
    // Truncation toward zero of table values times five: angle 16 has cos 46 and sin 17.
    EXPECT_EQ(squareCorner(16).x, 160 + 230);
    EXPECT_EQ(squareCorner(16).y, 100 + 85);
    EXPECT_EQ(squareCorner(160).x, 160 - 175);
    EXPECT_EQ(squareCorner(160).y, 100 - 155);
}

// What a retrace saw.
struct Sample {
    uint32_t position, row;
    int pictureRow;     // where the warped picture starts (position 35)
    bool topRowsKept;   // rows 0 to 7 still hold what the previous effect left
    bool cornersBlack;  // the four screen corners hold colour 0
    bool centreDrawn;   // the screen's centre holds a picture pixel
    bool changed;       // the screen differs from the previous retrace's
    int32_t cornerX;    // quadTriangleA's vertex 0 (the square's corner 0)
    uint8_t brightest;  // the largest component of currentPalette
    bool textureMaps;   // warpMaps holds dataBlock25
};

TEST(RotatingSquare, WarpOnTheScreenThenTheTurningSquareThenBlack) {
    ASSERT_TRUE(effecttest::startEffectMachine(35, 37));
    for (uint32_t i = 0; i < kPaletteBytes; ++i) dataBlock2[kImagePaletteOffset + i] = (i * 5) % 41;
    for (uint32_t i = 0; i < 65536; ++i) dataBlock2[kImagePixelsOffset + i] = 1 + (i * 11) % 250;
    for (uint32_t i = 0; i < 128000; ++i) dataBlock24[i] = static_cast<uint8_t>(i * 3 + i / 320);
    for (uint32_t i = 0; i < kWarpMapsBytes; ++i) dataBlock25[i] = static_cast<uint8_t>(i / 256 + i % 7);
    std::memset(videoMemory, 0x33, 64000);  // what the greetings left
    warpScreenOffset = 3200;                // the effect starts from 2560 whatever was left
    std::vector<Sample> samples;
    std::vector<uint8_t> previous(videoMemory, videoMemory + 64000);
    effecttest::everyRetrace([&] {
        Sample s{
            songPosition.position, songPosition.row, 0, true, true, false, false, quadTriangleA.x0, 0, false};
        for (int i = 0; i < 2560; ++i) s.topRowsKept = s.topRowsKept && videoMemory[i] == 0x33;
        s.pictureRow = effecttest::firstPictureRow();
        for (int corner : {0, 319, 63680, 63999}) s.cornersBlack = s.cornersBlack && videoMemory[corner] == 0;
        s.centreDrawn = videoMemory[100 * 320 + 160] != 0;
        s.changed = std::memcmp(previous.data(), videoMemory, 64000) != 0;
        previous.assign(videoMemory, videoMemory + 64000);
        s.brightest = *std::max_element(currentPalette, currentPalette + 768);
        s.textureMaps = std::memcmp(warpMaps, dataBlock25, kWarpMapsBytes) == 0;
        samples.push_back(s);
    });

    rotatingSquareEffect();

    EXPECT_EQ(songPosition.position, 37u);
    EXPECT_TRUE(std::all_of(videoMemory, videoMemory + 64000, [](uint8_t b) { return b == 0; }));
    ASSERT_GT(samples.size(), 400u);

    int presents = 0, lowest = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (i > 0) {
            ASSERT_FALSE(s.changed && samples[i - 1].changed) << "one pass in two retraces, at " << i;
            presents += s.changed;
        }
        if (s.position == 35) {
            ASSERT_TRUE(s.topRowsKept) << s.row;
            ASSERT_FALSE(s.textureMaps) << s.row;
            ASSERT_EQ(s.cornerX, 410) << "the square stands still during position 35";
            lowest = std::max(lowest, s.pictureRow);
        }
    }
    EXPECT_GT(presents, static_cast<int>(samples.size()) / 3);
    // Row 0 of position 35 drops the picture after drawing it: the first picture is at row 8. A drop is
    // seen a pass later, less that pass's climb of two retraces: row 14.
    auto first35 = std::find_if(samples.begin(), samples.end(),
                                [](const Sample& s) { return s.position == 35 && s.pictureRow < 200; });
    ASSERT_NE(first35, samples.end());
    EXPECT_EQ(first35->pictureRow, 8);
    EXPECT_EQ(lowest, 14);
    for (uint32_t row : {28u, 32u, 36u}) {
        bool dropped = std::any_of(samples.begin(), samples.end(), [&](const Sample& s) {
            return s.position == 35 && (s.row == row || s.row == row + 1) && s.pictureRow == 14;
        });
        EXPECT_TRUE(dropped) << row;
    }
    for (const Sample& s : samples) {
        if (s.position != 35 || s.row < 8 || s.row > 27) continue;
        ASSERT_EQ(s.pictureRow, 8) << s.row;
    }

    // Position 36: the texture maps from row 0 on, the square drawn over black and turning.
    std::vector<const Sample*> in36;
    for (const Sample& s : samples) {
        if (s.position == 36) in36.push_back(&s);
    }
    ASSERT_GT(in36.size(), 200u);
    for (const Sample* s : in36) ASSERT_TRUE(s->textureMaps) << s->row;
    // The first square presented (rows 0 to 7 overwritten) is the diamond of the start angles: it leaves
    // the screen's corners black and covers the centre.
    auto drawn = std::find_if(in36.begin(), in36.end(), [](const Sample* s) { return !s->topRowsKept; });
    ASSERT_NE(drawn, in36.end());
    const Sample* firstDrawn = *drawn;
    EXPECT_TRUE(firstDrawn->cornersBlack);
    EXPECT_TRUE(firstDrawn->centreDrawn);
    std::vector<int32_t> xs;
    for (const Sample* s : in36) xs.push_back(s->cornerX);
    EXPECT_GT(std::set<int32_t>(xs.begin(), xs.end()).size(), 20u) << "corner 0 moves round";
    // Bright until row 49, black well before the end after it.
    for (const Sample* s : in36) {
        if (s->row >= 44 && s->row <= 48) {
            ASSERT_GE(s->brightest, 39) << s->row;
        } else if (s->row >= 62) {
            ASSERT_EQ(s->brightest, 0) << s->row;
        }
    }
    effecttest::stopEffectMachine();
}

}  // namespace
