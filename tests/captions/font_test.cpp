// The caption font: loading (sizes, a font past its store, bad and short files) and drawing (placement,
// the centring measure, spaces, the clear and flash bytes, text that leaves the frame).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "caption_files.h"
#include "core/fader.h"
#include "gfx/font.h"
#include "test_files.h"

namespace {

using captions::solidGlyph;
using captions::TestFont;

constexpr uint8_t kGuardByte = 0xA5;

// Loads `bytes` as a font file into the given table and a guarded pixel store; returns loadFont's result.
struct GuardedLoad {
    Glyph table[256] = {};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(kGlyphPixelBytes + 4096, kGuardByte);
    uint8_t palette[768] = {};
    int result = -1;

    explicit GuardedLoad(const std::vector<uint8_t>& bytes) {
        auto path = testfiles::freshDirectory() / "font.fnt";
        captions::writeBytes(path, bytes);
        result = loadFont(path.c_str(), table, pixels.data(), palette);
    }
    bool guardIntact() const {
        return std::all_of(pixels.begin() + kGlyphPixelBytes, pixels.end(),
                           [](uint8_t b) { return b == kGuardByte; });
    }
};

TEST(LoadFont, ReadsPaletteSizesAndPixelsBackToBack) {
    TestFont font;
    for (int i = 0; i < 768; ++i) font.palette[i] = static_cast<uint8_t>(i % 64);
    font.glyphs['a'] = solidGlyph(3, 2, 7);
    font.glyphs['b'] = {2, 2, {1, 0, 0, 2}};
    GuardedLoad load(captions::fontBytes(font));
    ASSERT_EQ(load.result, 0);
    EXPECT_TRUE(std::equal(font.palette.begin(), font.palette.end(), load.palette));
    EXPECT_EQ(load.table['a'].width, 3);
    EXPECT_EQ(load.table['a'].height, 2);
    EXPECT_EQ(load.table['a'].offset, 0u);
    EXPECT_EQ(load.table['b'].offset, 6u);
    EXPECT_EQ(load.table['c'].offset, 10u);  // an empty glyph takes the running offset
    EXPECT_EQ(std::vector<uint8_t>(load.pixels.begin(), load.pixels.begin() + 10),
              (std::vector<uint8_t>{7, 7, 7, 7, 7, 7, 1, 0, 0, 2}));
}

TEST(LoadFont, AcceptsAFullStoreAndRefusesOneByteMoreWithoutWritingPastIt) {
    // 26 glyphs of 50x50 hold 65000 bytes; 50x10 and 6x6 (or 6x7) bring it to 65536 (or 65542).
    for (int lastHeight : {6, 7}) {
        TestFont font;
        for (int c = 0; c < 26; ++c) font.glyphs[c] = solidGlyph(50, 50, static_cast<uint8_t>(c + 1));
        font.glyphs[26] = solidGlyph(50, 10, 27);
        font.glyphs[27] = solidGlyph(6, lastHeight, 28);
        if (lastHeight == 7) font.glyphs[40] = solidGlyph(2, 2, 40);
        GuardedLoad load(captions::fontBytes(font));
        EXPECT_TRUE(load.guardIntact()) << lastHeight;
        if (lastHeight == 6) {
            EXPECT_EQ(load.result, 0);
            EXPECT_EQ(load.pixels[kGlyphPixelBytes - 1], 28);
            EXPECT_EQ(load.table[27].offset, 65500u);
        } else {
            EXPECT_EQ(load.result, 1);
            // Entries before the one that overflows stay; it and those after draw nothing.
            EXPECT_EQ(load.table[26].width, 50);
            EXPECT_EQ(load.table[26].offset, 65000u);
            EXPECT_EQ(load.table[27].width * load.table[27].height, 0);
            EXPECT_EQ(load.table[40].width * load.table[40].height, 0);
        }
    }
}

TEST(LoadFont, RefusesOversizedGlyphsShortFilesAndMissingFiles) {
    struct Case {
        const char* name;
        int badCode;  // first entry that must be left with zero size
        bool cut;     // file cut inside the size bytes of badCode
        int width, height;
    };
    const Case cases[] = {
        {"width 51", 3, false, 51, 1}, {"height 51", 3, false, 1, 51}, {"cut short", 3, true, 1, 1}};
    for (const Case& c : cases) {
        TestFont font;
        for (int code = 0; code < 256; ++code) font.glyphs[code] = solidGlyph(1, 1, 9);
        font.glyphs[c.badCode] = solidGlyph(c.width, c.height, 9);
        // Cut after the palette, 4 bytes and three 1x1 glyphs: the fourth glyph's width byte is missing.
        GuardedLoad load(captions::fontBytes(font, c.cut ? 768 + 4 + 3 * 3 : 0));
        EXPECT_EQ(load.result, 1) << c.name;
        EXPECT_EQ(load.table[c.badCode - 1].width, 1) << c.name;
        for (int code = c.badCode; code < 256; ++code) {
            ASSERT_EQ(load.table[code].width * load.table[code].height, 0) << c.name << " " << code;
        }
        EXPECT_TRUE(load.guardIntact());
    }
    Glyph table[256] = {};
    table['a'] = Glyph{4, 4, 0};
    uint8_t pixels[16] = {}, palette[768] = {};
    auto missing = testfiles::freshDirectory() / "none.fnt";
    EXPECT_EQ(loadFont(missing.c_str(), table, pixels, palette), 1);
    EXPECT_EQ(table['a'].width, 4);  // nothing loaded, nothing reset
}

// Draws through the global font: 'a' 10x4 of colour 1, 'b' 12x4 of colour 2, 'w' 50x4 of colour 3,
// 'n' 7x4 of colour 4, 0xFC 3x4 of colour 5, 0xFE 2x4 of colour 6; the fader's palettes are its own.
class Text : public ::testing::Test {
  protected:
    void SetUp() override {
        TestFont font;
        font.glyphs['a'] = solidGlyph(10, 4, 1);
        font.glyphs['b'] = solidGlyph(12, 4, 2);
        font.glyphs['w'] = solidGlyph(50, 4, 3);
        font.glyphs['n'] = solidGlyph(7, 4, 4);
        font.glyphs[kFlashByte] = solidGlyph(3, 4, 5);
        font.glyphs[kClearByte] = solidGlyph(2, 4, 6);
        font.glyphs['t'] = {2, 2, {8, 0, 0, 8}};
        auto path = testfiles::freshDirectory() / "elv.fnt";
        captions::writeBytes(path, captions::fontBytes(font));
        ASSERT_EQ(loadFont(path.c_str(), glyphTable, glyphPixels, fontPalette), 0);
        std::fill(std::begin(target), std::end(target), 20);
        std::fill(std::begin(current), std::end(current), 20);
        targetPalette = target;
        currentPalette = current;
        fadeLevels = levels;
        fadeDeltas = deltas;
        fadeStepsLeft = 0;
    }
    void TearDown() override {
        targetPalette = currentPalette = nullptr;
        fadeLevels = fadeDeltas = nullptr;
        fadeStepsLeft = 0;
    }
    // Columns of row y holding colour `colour`, as [first, last]; {-1, -1} when none.
    std::pair<int, int> columns(int y, uint8_t colour) const {
        int first = -1, last = -1;
        for (int x = 0; x < 320; ++x) {
            if (frame()[y * 320 + x] != colour) continue;
            if (first < 0) first = x;
            last = x;
        }
        return {first, last};
    }
    uint8_t* frame() { return bytes.data() + 4096; }
    const uint8_t* frame() const { return bytes.data() + 4096; }
    bool guardsIntact() const {
        return std::all_of(bytes.begin(), bytes.begin() + 4096, [](uint8_t b) { return b == kGuardByte; }) &&
               std::all_of(bytes.end() - 4096, bytes.end(), [](uint8_t b) { return b == kGuardByte; });
    }

    std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(64000 + 2 * 4096, kGuardByte);
        std::fill(b.begin() + 4096, b.end() - 4096, 0);
        return b;
    }();
    uint8_t target[768], current[768];
    float levels[768], deltas[768];
};

TEST_F(Text, CentringMeasuresTwoColumnsPerCharacterAndRoundsDown) {
    struct Case {
        const char* text;
        int firstColumn;  // where the first drawn glyph's left edge lands (before wrapping)
    };
    const Case cases[] = {
        {"ab", 147},      // 320 - 26 = 294, halved: a at 147, b at 147 + 11
        {"a", 154},       // 320 - 12 = 308
        {" a", 158},      // measure 2 + 12: start 153, the space moves the pen 5
        {"wwwwwwn", -1},  // 6 x 52 + 9 = 321: -1 halved rounds to -1, not 0
        {"wwwwww", 4},    // 312: start 4
        {"\xFE"
         "a",
         152},  // control bytes count in the measure: (2 + 2) + (10 + 2)
    };
    for (const Case& c : cases) {
        std::fill(frame(), frame() + 64000, 0);
        drawCenteredText(frame(), c.text, 50);
        uint8_t colour = frame()[50 * 320 + c.firstColumn];
        if (c.firstColumn < 0) {
            // Left of column 0 a pixel lands at the end of the row above.
            EXPECT_EQ(frame()[49 * 320 + 319], 3) << c.text;
            EXPECT_EQ(frame()[50 * 320 + 0], 3) << c.text;
            continue;
        }
        EXPECT_NE(colour, 0) << c.text;
        EXPECT_EQ(frame()[50 * 320 + c.firstColumn - 1], 0) << c.text;
    }
    std::fill(frame(), frame() + 64000, 0);
    drawCenteredText(frame(), "ab", 50);
    for (int y = 50; y < 54; ++y) {
        EXPECT_EQ(columns(y, 1), std::make_pair(147, 156));
        EXPECT_EQ(columns(y, 2), std::make_pair(158, 169));
    }
    EXPECT_EQ(columns(49, 1).first, -1);
    EXPECT_EQ(columns(54, 2).first, -1);
}

TEST_F(Text, DrawTextAdvancesByWidthPlusOneAndFiveForASpace) {
    drawText(frame(), "a b", 10, 20);
    EXPECT_EQ(columns(20, 1), std::make_pair(10, 19));
    EXPECT_EQ(columns(20, 2), std::make_pair(26, 37));  // pen 21, space + 5
    // Colour 0 of a glyph is transparent.
    std::fill(frame(), frame() + 64000, 9);
    drawText(frame(), "t", 0, 0);
    EXPECT_EQ(frame()[0], 8);
    EXPECT_EQ(frame()[1], 9);
    EXPECT_EQ(frame()[320], 9);
    EXPECT_EQ(frame()[321], 8);
}

TEST_F(Text, ClearByteWipesWhatCameBeforeAndLaterGlyphsStay) {
    std::fill(frame(), frame() + 64000, 9);
    drawText(frame(),
             "a\xFE"
             "b",
             10, 20);
    // The pen does not move at the clear byte: b follows a at 21.
    EXPECT_EQ(columns(20, 2), std::make_pair(21, 32));
    size_t kept = std::count_if(frame(), frame() + 64000, [](uint8_t b) { return b != 0; });
    EXPECT_EQ(kept, 12u * 4u);
    EXPECT_TRUE(guardsIntact());
}

TEST_F(Text, FlashByteFlashesOnlyInCentredText) {
    drawText(frame(),
             "\xFC"
             "a",
             100, 10);
    EXPECT_EQ(fadeStepsLeft, 0);
    EXPECT_EQ(current[0], 20);
    EXPECT_EQ(columns(10, 5), std::make_pair(100, 102));  // drawn as a glyph
    EXPECT_EQ(columns(10, 1), std::make_pair(104, 113));

    drawCenteredText(frame(),
                     "\xFC"
                     "a",
                     60);
    EXPECT_EQ(fadeStepsLeft, 15);
    EXPECT_TRUE(std::all_of(std::begin(current), std::end(current), [](uint8_t c) { return c == 63; }));
    // Measure 5 + 12 = 17: start 151; the flash glyph is drawn too.
    EXPECT_EQ(columns(60, 5), std::make_pair(151, 153));
    EXPECT_EQ(columns(60, 1), std::make_pair(155, 164));
}

TEST_F(Text, TextLeavingTheFrameWritesNothingOutsideIt) {
    // Centred on row 0 with a negative start, at the bottom rows, and past the right edge of row 199.
    drawCenteredText(frame(), "wwwwwwwwww", 0);
    drawText(frame(), "wwwww", 100, 198);
    drawText(frame(), "wwwww", -400, 3);
    EXPECT_TRUE(guardsIntact());
    EXPECT_EQ(frame()[198 * 320 + 100], 3);
    EXPECT_EQ(frame()[199 * 320 + 100], 3);
    // Start (320 - 520) / 2 = -100: the first glyph lies before the frame and is dropped; the second ends
    // at column 0 and the third covers 2..51.
    EXPECT_EQ(frame()[0], 3);
    EXPECT_EQ(frame()[49], 3);
}

}  // namespace
