// The default ball tables and height picture as the bump-mapped ball draws them: which texels the ball
// reads, whether the texture turns steadily, and whether a flat height map shows any line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/data_layout.h"
#include "data_file.h"
#include "effects/bump_sphere.h"

namespace {

// Radii across the pulse: smallest, middle, largest.
constexpr int32_t kRadii[] = {81, 120, 159};

// The ball's counters after `t` retraces: i and j rise, d falls, all from 0, as the effect steps them.
struct Counters {
    uint8_t i, d, j;
};
Counters countersAt(int t) {
    return {static_cast<uint8_t>(t), static_cast<uint8_t>(-t), static_cast<uint8_t>(t)};
}

// True when screen row y of a ball of this radius is wide enough to show its 128 columns at no more than
// about two texels a pixel.
bool wideRow(int32_t radius, int y) {
    int32_t offset = y - 100;
    return offset > -radius && offset < radius && ballHalfWidth(radius, offset) >= 48;
}

class BallData : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(defaultDataFile().size(), kDataFileBytes) << "korvex.dat missing or of the wrong size";
        loadSphereTables(defaultDataFile().data() + dataBlockOffset(27),
                         defaultDataFile().data() + dataBlockOffset(28));
        for (int n = 0; n < 65536; ++n) {
            columns[n] = static_cast<uint8_t>(n & 0xFF);
            rows[n] = static_cast<uint8_t>(n >> 8);
        }
    }
    // Texel column and row read at every pixel of the ball (outside it: column 0, row 0 in `rowOut`
    // marked by `inside` false).
    void readTexels(Counters c, int32_t radius) {
        std::fill(std::begin(columnOut), std::end(columnOut), 0);
        std::fill(std::begin(rowOut), std::end(rowOut), 0);
        std::fill(std::begin(inside), std::end(inside), 0);
        drawBall(columnOut, columns, c.i, c.d, c.j, radius);
        drawBall(rowOut, rows, c.i, c.d, c.j, radius);
        // A texture of all ones marks the ball's pixels.
        static uint8_t ones[65536];
        std::memset(ones, 1, sizeof ones);
        drawBall(inside, ones, c.i, c.d, c.j, radius);
    }
    uint8_t columns[65536], rows[65536];
    uint8_t columnOut[64000], rowOut[64000], inside[64000];
};

TEST_F(BallData, NeverReadsTheRowsBuiltFromTheHeaderNorWrapsPastTheTexture) {
    // Texture rows 0 to 3 are lit from the block's header and palette bytes (a grey ramp): reading them
    // draws a line across the ball. Row 255 would mean an index of 65280 or more plus a carry, past the end.
    for (int32_t radius : kRadii) {
        for (int t = 0; t < 256; ++t) {
            readTexels(countersAt(t), radius);
            for (int p = 0; p < 64000; ++p) {
                if (!inside[p]) continue;
                ASSERT_GE(rowOut[p], 4) << "radius " << radius << " t " << t << " pixel " << p;
            }
        }
    }
}

TEST_F(BallData, EachScreenRowReadsOneTextureRowAndTheTextureTurnsOneColumnARetrace) {
    for (int32_t radius : kRadii) {
        for (int t = 0; t < 256; t += 5) {
            readTexels(countersAt(t), radius);
            for (int y = 0; y < 200; ++y) {
                int lowest = 256, highest = -1;
                for (int x = 0; x < 320; ++x) {
                    if (!inside[y * 320 + x]) continue;
                    lowest = std::min(lowest, int{rowOut[y * 320 + x]});
                    highest = std::max(highest, int{rowOut[y * 320 + x]});
                    // Columns run on across the row by at most a few texels a pixel, wrapping at 256
                    // (near the poles a row is short and 128 columns crowd into it).
                    if (x > 0 && inside[y * 320 + x - 1] && wideRow(radius, y)) {
                        int step = (columnOut[y * 320 + x] - columnOut[y * 320 + x - 1] + 256) & 0xFF;
                        ASSERT_LE(step, 8) << "radius " << radius << " t " << t << " at " << x << "," << y;
                    }
                }
                // One texture row, or two neighbours where the column wraps into the next row.
                if (highest >= 0) {
                    ASSERT_LE(highest - lowest, 1) << "radius " << radius << " t " << t << " row " << y;
                }
            }
            // Rows run down the ball: the top of the ball reads rows above its bottom.
            int top = 100 - std::min(radius - 2, 99), bottom = 100 + std::min(radius - 2, 99);
            EXPECT_LT(rowOut[top * 320 + 160], rowOut[bottom * 320 + 160]) << radius;
        }
        // The middle pixel's column moves on by one texel a retrace: the ball turns steadily.
        for (int t = 0; t < 256; t += 17) {
            readTexels(countersAt(t), radius);
            uint8_t now = columnOut[100 * 320 + 160];
            readTexels(countersAt(t + 1), radius);
            EXPECT_EQ(static_cast<uint8_t>(columnOut[100 * 320 + 160] - now), 1)
                << "radius " << radius << " t " << t;
        }
    }
}

TEST_F(BallData, AFlatHeightMapShowsNoLineInAnyFrame) {
    // The effect's own height map: the block with its palette area overwritten by a grey ramp; here its
    // pixels are flat, so every step of more than a few levels between neighbours is a seam. The light spot
    // falls by about half a level a texel and a pixel spans at most a few texels (4 levels at most with
    // the default tables); the rows lit from the header drew steps of up to 54.
    std::vector<uint8_t> heights(defaultDataFile().begin() + dataBlockOffset(5),
                                 defaultDataFile().begin() + dataBlockOffset(6));
    for (int c = 0; c < 256; ++c) std::memset(heights.data() + kImagePaletteOffset + c * 3, c, 3);
    std::memset(heights.data() + kImagePixelsOffset, 100, heights.size() - kImagePixelsOffset);
    buildLightTable();
    std::vector<uint8_t> texture(65536), frame(64000);
    for (int32_t radius : kRadii) {
        for (int t = 0; t < 256; t += 3) {
            for (uint16_t light : {uint16_t{0}, uint16_t{99 * 256 + 117}, uint16_t{156 * 256 + 140}}) {
                buildBumpTexture(heights.data(), light, texture.data());
                std::fill(frame.begin(), frame.end(), 0);
                Counters c = countersAt(t);
                drawBall(frame.data(), texture.data(), c.i, c.d, c.j, radius);
                readTexels(c, radius);
                for (int y = 1; y < 200; ++y) {
                    for (int x = 1; x < 320; ++x) {
                        int p = y * 320 + x;
                        if (!inside[p] || !wideRow(radius, y) || !wideRow(radius, y - 1)) continue;
                        for (int q : {p - 1, p - 320}) {
                            if (!inside[q]) continue;
                            ASSERT_LE(std::abs(frame[p] - frame[q]), 6)
                                << "radius " << radius << " t " << t << " light " << light << " at " << x
                                << "," << y;
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
