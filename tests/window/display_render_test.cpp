// The picture of the emulated display: default palettes, text cells through the attribute mapping and the
// DAC, the font's telling glyphs, the cursor, and mode 13h through the DAC.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>

#include "platform/display.h"

namespace host {
namespace {

using Rgb = std::array<int, 3>;

Rgb dacColour(const uint8_t* dac, int index) {
    return {dac[index * 3], dac[index * 3 + 1], dac[index * 3 + 2]};
}

Rgb pixel(const Picture& p, int x, int y) {
    const uint8_t* c = &p.rgb[(static_cast<size_t>(y) * p.width + x) * 3];
    return {c[0], c[1], c[2]};
}

// The 8-bit colour of DAC entry `index`.
Rgb shown(const uint8_t* dac, int index) {
    return {dacTo8Bit(dac[index * 3]), dacTo8Bit(dac[index * 3 + 1]), dacTo8Bit(dac[index * 3 + 2])};
}

struct PaletteCase {
    int index;
    Rgb colour;
};

TEST(DefaultPalette, Mode13hHasTheBiosColours) {
    uint8_t dac[768];
    std::memset(dac, 0xAA, sizeof dac);
    loadDefaultPalette13h(dac);
    const PaletteCase cases[] = {
        {0, {0, 0, 0}},    {1, {0, 0, 42}},    {6, {42, 21, 0}},   {7, {42, 42, 42}},
        {8, {21, 21, 21}}, {9, {21, 21, 63}},  {14, {63, 63, 21}}, {15, {63, 63, 63}},
        {16, {0, 0, 0}},   {23, {24, 24, 24}}, {31, {63, 63, 63}}, {32, {0, 0, 63}},   // first hue: blue
        {36, {63, 0, 63}}, {40, {63, 0, 0}},   {44, {63, 63, 0}},  {48, {0, 63, 0}},   // magenta .. green
        {52, {0, 63, 63}}, {55, {0, 16, 63}},  {56, {31, 31, 63}}, {104, {0, 0, 28}},  // cycle ends, 2, 4
        {176, {0, 0, 16}}, {180, {16, 0, 16}}, {200, {8, 8, 16}},  {247, {11, 12, 16}},
        {248, {0, 0, 0}},  {255, {0, 0, 0}},
    };
    for (const PaletteCase& c : cases) EXPECT_EQ(dacColour(dac, c.index), c.colour) << "colour " << c.index;
}

TEST(DefaultPalette, TextModeHasTheEgaColoursAndBlackAbove) {
    uint8_t dac[768];
    std::memset(dac, 0xAA, sizeof dac);
    loadDefaultPaletteText(dac);
    const PaletteCase cases[] = {
        {0, {0, 0, 0}},     {1, {0, 0, 42}},    {4, {42, 0, 0}},    {7, {42, 42, 42}},
        {20, {42, 21, 0}},  {56, {21, 21, 21}}, {57, {21, 21, 63}}, {62, {63, 63, 21}},
        {63, {63, 63, 63}}, {64, {0, 0, 0}},    {255, {0, 0, 0}},
    };
    for (const PaletteCase& c : cases) EXPECT_EQ(dacColour(dac, c.index), c.colour) << "colour " << c.index;
}

// A text screen of blanks in light grey on black, with the DAC of text mode.
struct TextFixture : ::testing::Test {
    std::unique_ptr<TextScreen> text = std::make_unique<TextScreen>();
    uint8_t dac[768];
    Picture picture;

    TextFixture() {
        for (TextCell& cell : text->cells) cell = {' ', 0x07};
        text->cursorX = 0;
        text->cursorY = 0;
        loadDefaultPaletteText(dac);
    }
    TextCell& cell(int column, int row) { return text->cells[row * kTextColumns + column]; }

    // Whether the pixel at (x, y) of the cell at (column, row) has the foreground colour `fg`, checked to be
    // one of `fg` and `bg`.
    bool lit(int column, int row, int x, int y, const Rgb& fg, const Rgb& bg) {
        Rgb c = pixel(picture, column * kCellWidth + x, row * kCellHeight + y);
        EXPECT_TRUE(c == fg || c == bg) << "pixel " << x << "," << y;
        return c == fg;
    }
};

TEST_F(TextFixture, CellIsDrawnWithItsGlyphInItsAttributeColours) {
    // Yellow on brown: attribute colours 14 and 6 go to DAC 62 and 20.
    cell(5, 3) = {'A', 0x6E};
    text->cursorX = 40;
    renderTextScreen(*text, dac, true, picture);
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);
    Rgb yellow{255, 255, 85};
    Rgb brown{170, 85, 0};
    int litPixels = 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) litPixels += lit(5, 3, x, y, yellow, brown);
    }
    // The VGA "A": a peak at row 2, the bar across row 7, legs down to row 11.
    EXPECT_TRUE(lit(5, 3, 3, 2, yellow, brown));
    EXPECT_FALSE(lit(5, 3, 0, 2, yellow, brown));
    for (int x = 0; x < 7; ++x) EXPECT_TRUE(lit(5, 3, x, 7, yellow, brown));
    EXPECT_TRUE(lit(5, 3, 0, 11, yellow, brown));
    EXPECT_FALSE(lit(5, 3, 0, 12, yellow, brown));
    EXPECT_GT(litPixels, 20);
    // The neighbours keep their own colours.
    EXPECT_EQ(pixel(picture, 4 * kCellWidth + 7, 3 * kCellHeight + 7), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(picture, 6 * kCellWidth, 3 * kCellHeight + 7), (Rgb{0, 0, 0}));
}

TEST_F(TextFixture, ColoursComeFromTheDac) {
    cell(0, 0) = {0xDB, 0x17};  // full block, grey on blue
    dac[7 * 3] = 63;            // DAC 7 made red, DAC 1 made green
    dac[7 * 3 + 1] = 0;
    dac[7 * 3 + 2] = 0;
    dac[1 * 3 + 1] = 63;
    text->cursorX = 79;
    text->cursorY = 24;
    renderTextScreen(*text, dac, false, picture);
    EXPECT_EQ(pixel(picture, 3, 5), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixel(picture, 8, 5), shown(dac, 0));  // next cell: black background
    cell(0, 0) = {' ', 0x17};
    renderTextScreen(*text, dac, false, picture);
    EXPECT_EQ(pixel(picture, 3, 5), shown(dac, 1));
}

TEST_F(TextFixture, SmallSquareIsASmallFilledSquare) {
    cell(10, 10) = {0xFE, 0x0F};
    text->cursorX = 0;
    renderTextScreen(*text, dac, false, picture);
    Rgb white{255, 255, 255};
    Rgb black{0, 0, 0};
    int left = 8, right = -1, top = 16, bottom = -1, count = 0;
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            if (!lit(10, 10, x, y, white, black)) continue;
            ++count;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    int width = right - left + 1;
    int height = bottom - top + 1;
    EXPECT_EQ(count, width * height) << "filled";
    EXPECT_GE(width, 4);
    EXPECT_LE(width, 6) << "smaller than the cell";
    EXPECT_GE(height, 5);
    EXPECT_LE(height, 8);
    EXPECT_GT(top, 1);
    EXPECT_LT(bottom, 14);
    EXPECT_EQ(cp437ToUnicode(0xFE), U'\u25A0');
}

TEST_F(TextFixture, CursorIsABlinkingUnderlineInTheCellsForeground) {
    cell(12, 7) = {' ', 0x1E};  // yellow on blue
    text->cursorX = 12;
    text->cursorY = 7;
    Picture off;
    renderTextScreen(*text, dac, false, off);
    renderTextScreen(*text, dac, true, picture);
    Rgb yellow{255, 255, 85};
    Rgb blue{0, 0, 170};
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < kCellWidth; ++x) {
            bool underline = y >= 14;
            EXPECT_EQ(lit(12, 7, x, y, yellow, blue), underline) << x << "," << y;
        }
    }
    // Blink off: no underline; everything outside the cursor's cell is the same in both phases.
    for (int y = 14; y < 16; ++y) EXPECT_EQ(pixel(off, 12 * 8 + 3, 7 * 16 + y), blue);
    int differing = 0;
    for (size_t i = 0; i < off.rgb.size(); ++i) differing += off.rgb[i] != picture.rgb[i];
    EXPECT_EQ(differing, 2 * 8 * 3);
}

TEST(Cp437, CodesMapToTheirUnicodeCharacters) {
    const std::pair<uint8_t, char32_t> cases[] = {
        {0x41, U'A'},      {0x7E, U'~'},      {0x01, U'\u263A'}, {0x7F, U'\u2302'}, {0x80, U'\u00C7'},
        {0xB0, U'\u2591'}, {0xC9, U'\u2554'}, {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFF, U'\u00A0'},
    };
    for (const auto& [code, point] : cases) EXPECT_EQ(cp437ToUnicode(code), point) << int(code);
}

TEST(RenderDisplay, Mode13hShowsMemoryThroughTheDac) {
    auto d = std::make_unique<Display>();
    d->mode = DisplayMode::Mode13h;
    loadDefaultPalette13h(d->dac);
    std::memset(d->vram, 0, sizeof d->vram);
    d->vram[0] = 4;                  // top left: CGA red
    d->vram[199 * 320 + 319] = 250;  // bottom right: colour 250, set below
    d->vram[64000] = 15;             // past the visible screen: never shown
    d->dac[250 * 3] = 63;
    d->dac[250 * 3 + 1] = 0x40 | 31;  // only the low 6 bits count
    d->dac[250 * 3 + 2] = 1;
    Picture picture;
    renderDisplay(*d, true, picture);
    ASSERT_EQ(picture.width, 320);
    ASSERT_EQ(picture.height, 200);
    ASSERT_EQ(picture.rgb.size(), 320u * 200 * 3);
    EXPECT_EQ(pixel(picture, 0, 0), (Rgb{170, 0, 0}));
    EXPECT_EQ(pixel(picture, 1, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(pixel(picture, 319, 199), (Rgb{255, 125, 4}));

    // The same display in text mode shows the text screen instead.
    d->mode = DisplayMode::Text;
    for (TextCell& cell : d->text.cells) cell = {0xDB, 0x04};
    d->text.cursorX = 0;
    d->text.cursorY = 0;
    loadDefaultPaletteText(d->dac);
    renderDisplay(*d, false, picture);
    ASSERT_EQ(picture.width, 640);
    EXPECT_EQ(pixel(picture, 639, 399), (Rgb{170, 0, 0}));
}

}  // namespace
}  // namespace host
