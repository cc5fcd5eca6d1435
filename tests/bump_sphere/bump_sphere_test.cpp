// The bump-mapped ball's tables, texture and outline.
#include <gtest/gtest.h>

#include <vector>

#include "effects/bump_sphere.h"

namespace {

TEST(BumpSphere, LightTableIsARoundedSpot) {
    buildLightTable();
    struct Case {
        int x, y;
        uint8_t value;
    };
    const Case cases[] = {{128, 128, 63}, {129, 128, 63}, {128, 130, 62}, {1, 128, 1},   {255, 255, 0},
                          {228, 128, 15}, {128, 0, 1},    {0, 0, 0},      {128, 193, 31}};
    // (128, 193) is 65 away: 63 * 65 / 130 = 31.5 exactly, which goes to the even 32.
    for (const Case& c : cases) EXPECT_EQ(lightTableAt(c.x, c.y), c.value) << c.x << "," << c.y;
}

TEST(BumpSphere, FlatHeightMapGivesThePlainSpotMovedByTheLight) {
    buildLightTable();
    std::vector<uint8_t> heights(66314, 77);
    std::vector<uint8_t> texture(65536, 0xEE);
    const uint16_t light = 99 * 256 + 117;  // the first pass's light position
    buildBumpTexture(heights.data(), light, texture.data());
    for (int y = 0; y <= 254; ++y) {
        for (int x = 0; x <= 254; ++x) {
            uint16_t index = static_cast<uint16_t>(y * 256 + x + light);
            ASSERT_EQ(texture[y * 256 + x], lightTableAt(index & 255, index >> 8)) << x << "," << y;
        }
        ASSERT_EQ(texture[y * 256 + 255], texture[y * 256 + 254]) << y;
    }
    for (int x = 0; x < 256; ++x) ASSERT_EQ(texture[255 * 256 + x], texture[254 * 256 + x]) << x;
}

TEST(BumpSphere, SlopesDisplaceTheLookUpWithRowsOf255Bytes) {
    buildLightTable();
    // One raised byte at source index 300: it is texel (45, 1) of the texture, since source rows are 255
    // bytes apart; its left and upper neighbours see a negative slope.
    std::vector<uint8_t> heights(66314, 10);
    heights[300] = 14;
    std::vector<uint8_t> texture(65536);
    buildBumpTexture(heights.data(), 0, texture.data());
    auto expect = [&](int x, int y, int a, int b) {
        uint16_t index = static_cast<uint16_t>(b * 256 + a + y * 256 + x);
        EXPECT_EQ(texture[y * 256 + x], lightTableAt(index & 255, index >> 8)) << x << "," << y;
    };
    expect(45, 1, 4, 4);    // h - right = 4, h - below = 4
    expect(44, 1, 252, 0);  // the left neighbour: 10 - 14 wraps to 252
    expect(45, 0, 0, 0);    // s = 45 reads s + 256 = 301, not 300: the texel above sees no slope...
    expect(44, 0, 0, 252);  // ...but the one before it does, through the 255/256 mismatch
}

TEST(BumpSphere, RadiusAndWidths) {
    EXPECT_EQ(ballRadius(128), 120);
    EXPECT_EQ(ballRadius(64), 159);
    EXPECT_EQ(ballRadius(192), 81);
    struct Case {
        int r, y, w;
    };
    // Roots that are multiples of 20 land just under a whole number: (82, 18) has root 80 and width 91.
    const Case cases[] = {{82, 18, 91},  {120, 0, 137}, {100, 0, 114},
                          {100, 60, 91}, {81, 80, 14},  {81, 0, 93}};
    for (const Case& c : cases) EXPECT_EQ(ballHalfWidth(c.r, c.y), c.w) << c.r << "," << c.y;
}

// Draws the ball with a texture of colour 5 and identity tables; returns the frame.
std::vector<uint8_t> drawnBall(int radius) {
    std::vector<uint8_t> shape(65792 * 4, 0);
    for (int n = 0; n < 256; ++n) shape[n * 4] = static_cast<uint8_t>(n);
    std::vector<uint8_t> remap(65792 * 2);
    for (int n = 0; n < 65792; ++n) {
        remap[n * 2] = static_cast<uint8_t>(n & 255);
        remap[n * 2 + 1] = static_cast<uint8_t>((n >> 8) & 255);
    }
    loadSphereTables(shape.data(), remap.data());
    std::vector<uint8_t> texture(65536, 5);
    std::vector<uint8_t> frame(64000, 0);
    drawBall(frame.data(), texture.data(), 0, 0, 0, radius);
    return frame;
}

TEST(BumpSphere, BallOutlineAtRadius120And81) {
    auto big = drawnBall(120);
    for (int row = 0; row < 200; ++row)
        EXPECT_EQ(big[row * 320 + 160], 5) << "R 120 draws every row: " << row;
    EXPECT_EQ(big[100 * 320 + 22], 0);
    EXPECT_EQ(big[100 * 320 + 23], 5);
    EXPECT_EQ(big[100 * 320 + 296], 5);
    EXPECT_EQ(big[100 * 320 + 297], 0);

    auto small = drawnBall(81);
    for (int row = 0; row < 200; ++row) {
        EXPECT_EQ(small[row * 320 + 160], row >= 20 && row <= 180 ? 5 : 0)
            << "R 81 spans rows 20 to 180: " << row;
    }
}

TEST(BumpSphere, ShapeValuesOutsideTheirRangeStayInsideTheTables) {
    // A data file may hold anything: huge and negative shape values are held to 0..255 and the remapping
    // table's largest values wrap within the texture, so drawing reads nothing outside its buffers.
    std::vector<uint8_t> shape(65792 * 4, 0xFF);               // -1 everywhere
    for (int n = 0; n < 256; n += 2) shape[n * 4 + 3] = 0x7F;  // 0x7FFFFFFF
    std::vector<uint8_t> remap(65792 * 2, 0xFF);
    loadSphereTables(shape.data(), remap.data());
    std::vector<uint8_t> texture(65536, 9);
    std::vector<uint8_t> frame(64000, 0);
    drawBall(frame.data(), texture.data(), 255, 255, 255, 159);
    EXPECT_EQ(frame[100 * 320 + 160], 9);
}

}  // namespace
