// The lookup tables' telling rows and the memory primitives' 4-byte units.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/memory.h"
#include "gfx/tables.h"

namespace {

// Each test builds the tables itself rather than relying on another test. A period is 256 indices:
// the expected rows peak at index 64 and cross zero at 128. Truncation toward zero shows at the
// ends. At index 16, 45·sin(22.5°) = 17.22 gives 17. At index 255, 45·sin(358.6°) = −1.10 gives −1
// where flooring would give −2, and 50·cos(−1.4°) = 49.98 gives 49.
TEST(Tables, TellingRowsTruncateTowardZero) {
    buildScreenTables();
    buildKaleidoscopeTables();
    const int index[] = {0, 1, 2, 16, 32, 64, 96, 127, 128, 160, 192, 224, 255};
    const int sin45[] = {0, 1, 2, 17, 31, 45, 31, 1, 0, -31, -45, -31, -1};
    const int cos50[] = {50, 49, 49, 46, 35, 0, -35, -49, -50, -35, 0, 35, 49};
    const int sin64[] = {0, 1, 3, 24, 45, 64, 45, 1, 0, -45, -64, -45, -1};
    const int cos80[] = {80, 79, 79, 73, 56, 0, -56, -79, -80, -56, 0, 56, 79};
    for (int k = 0; k < 13; ++k) {
        int i = index[k];
        EXPECT_EQ(sinTable45[i], sin45[k]) << i;
        EXPECT_EQ(cosTable50[i], cos50[k]) << i;
        EXPECT_EQ(sinTable64[i], sin64[k]) << i;
        EXPECT_EQ(cosTable80[i], cos80[k]) << i;
    }
    // Row offsets are y·320, so row 199 starts at 199·320 = 63680.
    EXPECT_EQ(rowOffsetTable[0], 0);
    EXPECT_EQ(rowOffsetTable[199], 63680);
}

// The two triangles split the texture along the diagonal from (0,0) to (255,239). A holds the
// top-right corner and B the bottom-left, so together they cover columns 0 to 255 and rows 0 to
// 239.
TEST(Tables, QuadTextureCornersCoverRowsZeroTo239) {
    buildScreenTables();
    const TexturedTriangle& a = quadTriangleA;
    const TexturedTriangle& b = quadTriangleB;
    EXPECT_EQ((std::vector<int>{a.texU0, a.texV0, a.texU1, a.texV1, a.texU2, a.texV2}),
              (std::vector<int>{0, 0, 255, 0, 255, 239}));
    EXPECT_EQ((std::vector<int>{b.texU0, b.texV0, b.texU1, b.texV1, b.texU2, b.texV2}),
              (std::vector<int>{0, 0, 255, 239, 0, 239}));
}

// A buffer of 0xEE with a guard on both sides.
std::vector<uint8_t> guarded(size_t size) {
    // The whole vector starts as 0xEE, so any byte the routine under test leaves alone keeps that
    // value and shows as untouched.
    return std::vector<uint8_t>(size, 0xEE);
}

// Only whole 4-byte units from `from` are written, (to − from)/4 of them, and a tail shorter than
// four bytes is left alone. For {3, 14}, 11 bytes give 2 units, so 8 bytes are written. For {100,
// 167}, 67 bytes give 16 units, 64 bytes.
TEST(Memory, RangesMoveWholeUnitsAndLeaveTheirTails) {
    struct Case {
        uint32_t from, to;
        uint32_t touched;  // bytes written from `from` on
    };
    const Case cases[] = {{12160, 26560, 14400}, {0, 4, 4},  {1, 8, 4},
                          {10, 17, 4},           {3, 14, 8}, {100, 103 + 64, 64}};
    for (const Case& c : cases) {
        std::vector<uint8_t> src(65536);
        // Since 13 is odd, i·13 + 1 takes all 256 byte values before repeating, so a copy shifted
        // by any amount under 256 would be caught.
        for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 13 + 1);
        auto copied = guarded(65536);
        auto filled = guarded(65536);
        copyRange(src.data(), copied.data(), c.from, c.to);
        fillRange(filled.data(), c.from, c.to, 0x5A);
        for (uint32_t i = 0; i < 65536; ++i) {
            bool inside = i >= c.from && i < c.from + c.touched;
            ASSERT_EQ(copied[i], inside ? src[i] : 0xEE) << c.from << ".." << c.to << " at " << i;
            ASSERT_EQ(filled[i], inside ? 0x5A : 0xEE) << c.from << ".." << c.to << " at " << i;
        }
    }
}

// 12160 = 38·320 and 26560 = 83·320, so the 14400 bytes are rows 38 through 82 with the end
// exclusive. Checking the first and last byte of every row catches a row gained or lost at either
// end.
TEST(Memory, CopyRangeOfRows38To82CopiesExactly45Rows) {
    std::vector<uint8_t> src(64000, 7);
    auto dst = guarded(64000);
    copyRange(src.data(), dst.data(), 12160, 26560);
    for (int row = 0; row < 200; ++row) {
        bool copied = row >= 38 && row <= 82;
        EXPECT_EQ(dst[row * 320], copied ? 7 : 0xEE) << row;
        EXPECT_EQ(dst[row * 320 + 319], copied ? 7 : 0xEE) << row;
    }
}

// The count is in 4-byte units: 16000 units clear 64000 bytes, and the rest of the 65536-byte
// buffer must keep 0xEE.
TEST(Memory, FillDwordsClearsExactly64000Bytes) {
    auto frame = guarded(65536);
    fillDwords(frame.data(), 16000, 0);
    for (size_t i = 0; i < 64000; ++i) ASSERT_EQ(frame[i], 0) << i;
    for (size_t i = 64000; i < 65536; ++i) ASSERT_EQ(frame[i], 0xEE) << i;
    // One unit at offset 8 lands as bytes 1, 2, 3, 4, low byte first. Bytes 7 and 12 stay 0 from
    // the clear above.
    fillDwords(frame.data() + 8, 1, 0x04030201);
    EXPECT_EQ((std::vector<uint8_t>(frame.begin() + 7, frame.begin() + 13)),
              (std::vector<uint8_t>{0, 1, 2, 3, 4, 0}));
}

// The last argument is the source offset: screen byte 0 takes block byte 778, and 64000 bytes are
// copied. The 64004-byte screen gives byte 64000 room to show it was not written.
TEST(Memory, CopyBlockTakesItsSourceOffset) {
    std::vector<uint8_t> block(778 + 64000);
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i);
    auto screen = guarded(64004);
    copyBlock(block.data(), screen.data(), 64000, 778);
    EXPECT_EQ(screen[0], static_cast<uint8_t>(778));
    EXPECT_EQ(screen[63999], static_cast<uint8_t>(778 + 63999));
    EXPECT_EQ(screen[64000], 0xEE);
}

}  // namespace
