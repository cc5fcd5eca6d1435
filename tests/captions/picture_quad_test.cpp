// The spinning picture quad (scale, corners, which texel lands where) and the caption schedule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/loading.h"
#include "core/precision.h"
#include "gfx/picture_quad.h"
#include "gfx/tables.h"

namespace {

TEST(PictureQuad, ScaleAndCornersAtTheTellingAngles) {
    buildScreenTables();
    struct Case {
        uint8_t angle;
        float scale;
        int x[4], y[4];
    };
    const Case cases[] = {
        {0, 3.0f, {310, 160, 10, 160}, {100, 235, 100, -35}},
        {64, 4.0f, {160, -40, 160, 360}, {280, 100, -80, 100}},
        {192, 2.0f, {160, 260, 160, 60}, {10, 100, 190, 100}},
    };
    for (bool extended : {false, true}) {
        extendedPrecision = extended;
        for (const Case& c : cases) {
            EXPECT_EQ(quadScale(c.angle), c.scale) << int(c.angle);
            QuadCorners corners = pictureQuadCorners(c.angle);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(corners.x[k], c.x[k]) << int(c.angle) << " corner " << k;
                EXPECT_EQ(corners.y[k], c.y[k]) << int(c.angle) << " corner " << k;
            }
        }
    }
    extendedPrecision = false;
    // The show's constant is 3.14159, a little under pi: at angle 128 the sine is 2.65e-6, not 0.
    EXPECT_GT(quadScale(128), 3.0f);
    EXPECT_LT(quadScale(128), 3.00001f);
    // Turning on from 255 to 0 moves the corners no further than any other single step does.
    auto step = [](uint8_t from) {
        QuadCorners a = pictureQuadCorners(from), b = pictureQuadCorners(static_cast<uint8_t>(from + 1));
        int most = 0;
        for (int k = 0; k < 4; ++k)
            most = std::max(most, std::abs(a.x[k] - b.x[k]) + std::abs(a.y[k] - b.y[k]));
        return most;
    };
    int largest = 0;
    for (int angle = 0; angle < 255; ++angle) largest = std::max(largest, step(static_cast<uint8_t>(angle)));
    EXPECT_LE(step(255), largest);
}

// A picture block whose texels near the four texture corners have colours 1 to 4, 9 elsewhere in rows
// 0 to 239, and 0 (transparent) in rows 240 to 255, which the quad never shows.
class DrawnQuad : public ::testing::Test {
  protected:
    void SetUp() override {
        buildScreenTables();
        block.assign(imageBlockBytes(256, 256), 0);
        uint8_t* pixels = block.data() + kImagePixelsOffset;
        for (int v = 0; v < 256; ++v) {
            for (int u = 0; u < 256; ++u) {
                uint8_t colour = v >= 240 ? 77 : 9;
                bool left = u < 16, right = u >= 240, top = v < 16, bottom = v >= 224 && v < 240;
                if (left && top) colour = 1;
                if (right && top) colour = 2;
                if (right && bottom) colour = 3;
                if (left && bottom) colour = 4;
                pixels[v * 256 + u] = colour;
            }
        }
        dataBlock7 = block.data();
        frame.assign(65536, 0);
    }
    void TearDown() override { dataBlock7 = nullptr; }
    uint8_t at(int x, int y) const { return frame[y * 320 + x]; }

    std::vector<uint8_t> block;
    std::vector<uint8_t> frame;
};

TEST_F(DrawnQuad, TexelCornersLandOnTheirScreenCornersAndRows240OnNeverShow) {
    TexturedTriangle a = quadTriangleA, b = quadTriangleB;
    drawPictureQuad(frame.data(), quadTriangleA, quadTriangleB, 192);
    // Corners (160, 10), (260, 100), (160, 190), (60, 100): a little inside each, its corner's colour.
    EXPECT_EQ(at(160, 13), 1);
    EXPECT_EQ(at(255, 100), 2);
    EXPECT_EQ(at(160, 186), 3);
    EXPECT_EQ(at(64, 100), 4);
    EXPECT_EQ(at(160, 100), 9);
    int top = 200, bottom = -1, left = 320, right = -1;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (at(x, y) == 0) continue;
            ASSERT_NE(at(x, y), 77) << x << "," << y;
            top = std::min(top, y), bottom = std::max(bottom, y);
            left = std::min(left, x), right = std::max(right, x);
        }
    }
    // Rows below the top corner (its own row is a zero-width span) to the row above the bottom corner.
    EXPECT_EQ(top, 11);
    EXPECT_EQ(bottom, 189);
    EXPECT_GE(left, 60);
    EXPECT_LE(right, 259);
    // The shared records are copied, never changed.
    EXPECT_EQ(std::memcmp(&a, &quadTriangleA, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&b, &quadTriangleB, sizeof b), 0);
}

TEST_F(DrawnQuad, AtAngle64ThePictureCoversTheMiddleAndMissesTheScreenCorners) {
    drawPictureQuad(frame.data(), quadTriangleA, quadTriangleB, 64);
    // Texel (0, 0) at the bottom corner (160, 280): off screen; the centre shows the picture's middle.
    EXPECT_EQ(at(160, 100), 9);
    for (int x = 0; x < 320; x += 4) EXPECT_NE(at(x, 100), 0) << x;  // -40..359 across the middle row
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(318, 199), 0);
    EXPECT_EQ(std::count(frame.begin() + 64000, frame.end(), 0), 1536);
}

TEST(Captions, ReachedByPositionThenRowComparedUnsigned) {
    const CaptionEntry entry{0, 0, 10, 32, "x"};
    struct Case {
        uint32_t position, row;
        bool reached;
    };
    const Case cases[] = {{9, 63, false}, {10, 31, false}, {10, 32, true},
                          {10, 40, true}, {11, 0, true},   {0x80000000u, 0, true}};
    for (const Case& c : cases) {
        songPosition = {c.position, c.row};
        EXPECT_EQ(captionReached(entry), c.reached) << c.position << ":" << c.row;
    }
    songPosition = {0, 0};
    EXPECT_TRUE(captionReached(CaptionEntry{0, 0, 0, 0, "x"}));
}

TEST(Captions, EntriesWithOneTimeBecomeCurrentOnePerFrame) {
    const CaptionEntry table[] = {
        {0, 0, 10, 60, "a"}, {0, 0, 10, 62, ""}, {0, 0, 10, 62, "b"},
        {0, 0, 10, 62, "c"}, {0, 0, 11, 0, "d"}, {0, 0, 0, 0, nullptr},
    };
    int32_t line = -1;
    songPosition = {10, 59};
    advanceCaption(table, line);
    EXPECT_EQ(line, -1);
    // The song jumps well past four entries: they still come one a frame, in order.
    songPosition = {10, 62};
    std::vector<int32_t> seen;
    for (int frame = 0; frame < 5; ++frame) {
        advanceCaption(table, line);
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 3}));
    EXPECT_FALSE(captionsEnded(table, line));
    songPosition = {11, 0};
    advanceCaption(table, line);
    EXPECT_EQ(line, 4);
    EXPECT_TRUE(captionsEnded(table, line));
    const CaptionEntry empty[] = {{0, 0, 0, 0, nullptr}};
    EXPECT_TRUE(captionsEnded(empty, -1));
    songPosition = {0, 0};
}

}  // namespace
