// The blob field's pieces: the two constant palettes, the flash and the decay, and a drawn page (the dip
// at a blob's very centre, line y carrying channel y mod 3, the lower half the upper turned by 180 degrees).
#include <gtest/gtest.h>

#include <cstring>

#include "effects/blob_field.h"
#include "effects/planar_mode.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/vga_ports.h"

namespace {

using host::display;

// Palette entry `index` of a palette as red, green, blue.
std::vector<int> entry(const uint8_t* palette, int index) {
    return {palette[3 * index], palette[3 * index + 1], palette[3 * index + 2]};
}

TEST(BlobPalettes, TellingEntries) {
    struct Case {
        const char* palette;
        int index;
        std::vector<int> rgb;
    };
    const Case cases[] = {
        {"cmy", 0, {0, 0, 0}},           // every ramp starts black
        {"cmy", 1, {0, 3, 3}},           // ramp 0: red slow, green and blue fast (cyan)
        {"cmy", 6, {0, 10, 10}},         // F0 and F1 part here: 10 and 11
        {"cmy", 85 + 6, {11, 0, 11}},    // ramp 1: green slow (magenta)
        {"cmy", 170 + 10, {16, 16, 1}},  // ramp 2: blue slow (yellow)
        {"cmy", 66, {46, 62, 62}},       // F0 reaches 63 at entry 67, F1 and F2 at 68
        {"cmy", 67, {47, 63, 63}},       {"cmy", 85 + 67, {62, 47, 62}}, {"cmy", 85 + 68, {63, 49, 63}},
        {"cmy", 170 + 67, {62, 62, 47}}, {"cmy", 84, {63, 63, 63}},  // each ramp ends white
        {"cmy", 169, {63, 63, 63}},      {"cmy", 254, {63, 63, 63}},     {"cmy", 255, {0, 0, 0}},
        {"rgb", 0, {0, 0, 0}},           {"rgb", 3, {2, 0, 0}},  // floor(3e / 4)
        {"rgb", 84, {63, 0, 0}},         {"rgb", 85 + 2, {0, 1, 0}},     {"rgb", 169, {0, 63, 0}},
        {"rgb", 170 + 5, {0, 0, 3}},     {"rgb", 254, {0, 0, 63}},       {"rgb", 255, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const uint8_t* palette = c.palette[0] == 'c' ? cmyRampPalette.data() : rgbRampPalette.data();
        EXPECT_EQ(entry(palette, c.index), c.rgb) << c.palette << " entry " << c.index;
    }
}

TEST(BlobPalettes, FlashThenDecayToTheBase) {
    std::memcpy(blobBasePalette, rgbRampPalette.data(), 768);
    std::memset(blobPalette, 0, 768);
    blobPalette[0] = 40;  // entry 0 is neither flashed nor decayed
    std::memset(display.dac, 7, 768);
    whiteOutFrom(1);
    EXPECT_EQ(display.dac[0], 7) << "entry 0 is not sent";
    for (int i = 3; i < 768; ++i) ASSERT_EQ(display.dac[i], 63) << "sent at once: " << i;

    // Red of entry 84 has base 63 and stays; green of entry 84 has base 0: 63 - 3n reaches 0 in 21 frames.
    const int red84 = 3 * 84;
    const int green84 = 3 * 84 + 1;
    const int red40 = 3 * 40;  // base 30
    for (int frame = 1; frame <= 21; ++frame) {
        decayBlobPalette();
        EXPECT_EQ(blobPalette[green84], 63 - 3 * frame) << frame;
        EXPECT_EQ(blobPalette[red84], 63);
        EXPECT_EQ(blobPalette[red40], std::max(30, 63 - 3 * frame)) << frame;
    }
    decayBlobPalette();
    EXPECT_EQ(blobPalette[green84], 0);
    EXPECT_EQ(blobPalette[0], 40);

    // A component below its base jumps up to it at once.
    std::memset(blobPalette, 0, 768);
    decayBlobPalette();
    EXPECT_EQ(std::memcmp(blobPalette + 3, blobBasePalette + 3, 765), 0);
}

// A drawn page read back from plane 0 (mask 15 writes all four alike).
class BlobPage : public ::testing::Test {
  protected:
    void SetUp() override {
        setMode256x480();
        setPlaneMask(15);
        fillVideoWindow(0, 0, 65536);
    }
    static uint8_t at(uint32_t page, int line, int column) {
        return display.planes[0][page + 64 * line + column];
    }
    // A layout with only blob 1 near the field (the others too far to count) and level 0 = f1 >> 8.
    static BlobLayout oneBlob(int32_t p, int32_t q) {
        BlobLayout layout{};
        layout.p[0] = p;
        layout.q[0] = q;
        for (int j = 1; j < 4; ++j) layout.p[j] = layout.q[j] = -4000;
        layout.wA = 1;
        return layout;
    }
};

TEST_F(BlobPage, TheVeryCentreOfABlobIsADip) {
    // Blob 1 on the half-cell point of cell (5, 10): d = 0 there gives 10000, less than the cells beside
    // it (d = 4: 22500) and above and below it (d = 8: 11250).
    drawBlobField(oneBlob(10, 20), kPlanarPage0);
    int line = 12 * 5;  // a channel 0 line of cell row 5
    EXPECT_EQ(at(kPlanarPage0, line, 10), 10000 >> 8);
    EXPECT_EQ(at(kPlanarPage0, line, 9), 84) << "22500 >> 8 is lowered to 84";
    EXPECT_EQ(at(kPlanarPage0, line, 11), 84);
    EXPECT_EQ(at(kPlanarPage0, line + 12, 10), 11250 >> 8);
    EXPECT_EQ(at(kPlanarPage0, line - 12, 10), 11250 >> 8);

    // Between two cells (d = 1 for both) the strength is 90000 each.
    BlobLayout between = oneBlob(10, 21);
    between.wA = 0;
    between.wC = 1;  // level 2 = f1 >> 8 on the channel 2 lines
    drawBlobField(between, kPlanarPage0);
    EXPECT_EQ(at(kPlanarPage0, line + 2, 10), 170 + 84);
    EXPECT_EQ(at(kPlanarPage0, line + 2, 11), 170 + 84);
    EXPECT_EQ(at(kPlanarPage0, line + 2, 12), 170 + (90000 / 9 >> 8));
}

TEST_F(BlobPage, LinesCarryTheirChannelAndTheLowerHalfIsTheUpperTurned) {
    resetBlobPhases();
    BlobLayout layout{};
    for (int frame = 0; frame < 37; ++frame) layout = advanceBlobPhases();
    drawBlobField(layout, kPlanarPage1);

    int distinct = 0;
    for (int y = 0; y < 480; ++y) {
        for (int b = 0; b < 64; ++b) {
            uint8_t colour = at(kPlanarPage1, y, b);
            ASSERT_GE(colour, 85 * (y % 3)) << y << " " << b;
            ASSERT_LE(colour, 85 * (y % 3) + 84) << y << " " << b;
            if (y < 240) {
                // The point reflection of byte o is byte 30719 - o: the same cell, channel 2 - (y mod 3),
                // which the upper half carries on line y - (y mod 3) + (2 - y mod 3) of the cell row.
                uint32_t o = 64 * y + b;
                int sameCellLine = y - y % 3 + (2 - y % 3);
                ASSERT_EQ(display.planes[0][kPlanarPage1 + 30719 - o], at(kPlanarPage1, sameCellLine, b))
                    << y;
                if (b > 0 && colour != at(kPlanarPage1, y, b - 1)) ++distinct;
            }
            for (int plane = 1; plane < 4; ++plane) {
                ASSERT_EQ(display.planes[plane][kPlanarPage1 + 64 * y + b], colour)
                    << "mask 15: four equal pixels";
            }
        }
    }
    EXPECT_GT(distinct, 100) << "the field is not flat";
    for (uint32_t o = 0; o < 30720; ++o)
        ASSERT_EQ(display.planes[0][kPlanarPage0 + o], 0) << "page 0 untouched";
}

}  // namespace
