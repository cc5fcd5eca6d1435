// The plasma height map as generated at start-up, and the shade rule, on maps of chosen cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "gfx/plasma.h"

namespace {

uint8_t at(int x, int y) {
    return plasmaMap[y * 256 + x];
}

// The maps as the main sequence makes them, from a fresh generator.
class GeneratedPlasma : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { buildPlasmaMaps(); }
};

TEST_F(GeneratedPlasma, FirstTwoRowsStartAsKnown) {
    const uint8_t row0[16] = {64, 48, 43, 43, 40, 46, 41, 44, 40, 38, 39, 45, 43, 49, 50, 59};
    const uint8_t row1[16] = {37, 45, 46, 38, 38, 43, 44, 39, 42, 42, 37, 39, 40, 46, 44, 51};
    for (int x = 0; x < 16; ++x) {
        EXPECT_EQ(at(x, 0), row0[x]) << "row 0, x " << x;
        EXPECT_EQ(at(x, 1), row1[x]) << "row 1, x " << x;
    }
}

TEST_F(GeneratedPlasma, NamedCells) {
    struct Case {
        int x, y;
        uint8_t value;
    };
    const Case cases[] = {
        {255, 255, 0},  // never written
        {255, 0, 4},   {0, 255, 3}, {127, 0, 13}, {127, 127, 64},
    };
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.value) << c.x << ", " << c.y;
}

TEST_F(GeneratedPlasma, CountsOfValuesAndDraws) {
    int zeros = 0, full = 0, above = 0;
    for (uint8_t v : plasmaMap) {
        zeros += v == 0;
        full += v == 64;
        above += v > 64;
    }
    EXPECT_EQ(zeros, 2);
    EXPECT_EQ(full, 1542);
    EXPECT_EQ(above, 0);

    // The generator's state after 65810 draws from 1.
    uint32_t state = 1;
    for (int i = 0; i < 65810; ++i) state = state * 1103515245u + 12345u;
    EXPECT_EQ(plasmaRandomState, state);
}

TEST_F(GeneratedPlasma, ShadesFollowTheNeighbourAbove) {
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int h = at(x, y), n = at(x, (y + 255) & 255);
            const int shade = plasmaShadeMap[y * 256 + x];
            ASSERT_LE(shade, 64);
            if (n < h) {
                ASSERT_LE(shade, std::max(0, h / 2 - 5)) << x << ", " << y;
            } else if (n > h) {
                ASSERT_GE(shade, std::min(64, h / 2 + 3)) << x << ", " << y;
            } else {
                ASSERT_EQ(shade, h / 2) << x << ", " << y;
            }
        }
    }
}

TEST(ShadePlasma, RuleOnChosenCells) {
    // Each case is one column: the cell at row y and the one above it (row 0 looks at row 255).
    struct Case {
        int y;
        uint8_t above, height, shade;
    };
    const Case cases[] = {
        {1, 19, 20, 5},   // one lower: 10 - 5
        {1, 18, 20, 0},   // two lower: 10 - 10
        {1, 10, 40, 0},   // 20 - 150, not below 0
        {1, 12, 10, 11},  // higher: 5 + 6
        {1, 60, 2, 64},   // 1 + 174, not above 64
        {1, 33, 33, 16},  // level: half, rounded down
        {0, 20, 21, 5},   // row 0 against row 255: 10 - 5
    };
    std::memset(plasmaMap, 0, sizeof plasmaMap);
    for (int x = 0; x < static_cast<int>(std::size(cases)); ++x) {
        const Case& c = cases[x];
        plasmaMap[c.y * 256 + x] = c.height;
        plasmaMap[((c.y + 255) & 255) * 256 + x] = c.above;
    }
    shadePlasma();
    for (int x = 0; x < static_cast<int>(std::size(cases)); ++x) {
        EXPECT_EQ(plasmaShadeMap[cases[x].y * 256 + x], cases[x].shade) << "case " << x;
    }
}

}  // namespace
