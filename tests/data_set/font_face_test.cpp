// The default caption font as the show draws it: an outline on every side of every glyph, and letters that
// sit evenly, with the space between words clearly wider than any space inside a word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/font.h"

namespace {

constexpr uint8_t kOutline = 15;  // the font's outline colour

class FontFace : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string path = std::string(KORVEX_TEST_DATA_DIR) + "/elv.fnt";
        loaded = loadFont(path.c_str(), glyphTable, glyphPixels, fontPalette) == 0;
    }
    void SetUp() override { ASSERT_TRUE(loaded) << "elv.fnt missing or unreadable"; }
    static bool loaded;
};
bool FontFace::loaded = false;

// Ink (not transparent, not outline) of glyph `code` at (x, y); false outside its box.
bool ink(int code, int x, int y) {
    const Glyph& g = glyphTable[code];
    if (x < 0 || y < 0 || x >= g.width || y >= g.height) return false;
    uint8_t c = glyphPixels[g.offset + static_cast<uint32_t>(y) * g.width + static_cast<uint32_t>(x)];
    return c != 0 && c != kOutline;
}

TEST_F(FontFace, EveryInkPixelIsRingedByTheOutlineOnAllSides) {
    // Drawn over any picture, ink never touches the picture directly: all eight neighbours of an ink pixel
    // are inside the glyph and drawn (ink or outline).
    for (int code = 0; code < 256; ++code) {
        const Glyph& g = glyphTable[code];
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                if (!ink(code, x, y)) continue;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        ASSERT_TRUE(nx >= 0 && ny >= 0 && nx < g.width && ny < g.height)
                            << "glyph " << code << ": ink at the box's edge (" << x << "," << y << ")";
                        uint8_t c = glyphPixels[g.offset + static_cast<uint32_t>(ny) * g.width + nx];
                        ASSERT_NE(c, 0) << "glyph " << code << ": ink at (" << x << "," << y
                                        << ") meets the picture at (" << nx << "," << ny << ")";
                    }
                }
            }
        }
    }
}

// A line drawn by the show's text routine, with each character's ink found by drawing the line one more
// character at a time.
struct DrawnLine {
    std::vector<std::vector<bool>> inkOf;  // per character: 320 x 200 ink mask (empty for spaces)
};

DrawnLine drawLine(const std::string& text) {
    static uint8_t before[64000], after[64000];
    DrawnLine line;
    std::memset(before, 0, sizeof before);
    for (size_t n = 1; n <= text.size(); ++n) {
        std::memset(after, 0, sizeof after);
        drawText(after, text.substr(0, n).c_str(), 10, 80);
        std::vector<bool> mask(64000, false);
        for (int p = 0; p < 64000; ++p) mask[p] = after[p] != before[p] && after[p] != kOutline;
        line.inkOf.push_back(mask);
        std::memcpy(before, after, sizeof before);
    }
    return line;
}

// Rows of the screen where the x-height of a line drawn at row 80 lies: where 'x' has ink.
std::pair<int, int> xHeightRows() {
    int top = 1000, bottom = -1;
    for (int y = 0; y < glyphTable['x'].height; ++y) {
        for (int x = 0; x < glyphTable['x'].width; ++x) {
            if (ink('x', x, y)) top = std::min(top, y), bottom = std::max(bottom, y);
        }
    }
    return {80 + top, 80 + bottom};
}

// The open space between two inked masks, as the eye weighs it: the mean over the x-height rows of the
// empty columns between the left one's ink and the right one's ink in that row, each row counted at most
// two columns deeper than the closest approach (an open counter, as in "c", reads as part of its letter,
// not as space), and a row where a mask has no ink counted at that depth.
double opticalGap(const std::vector<bool>& left, const std::vector<bool>& right, std::pair<int, int> rows) {
    auto rightmost = [&](int y) {
        for (int x = 319; x >= 0; --x)
            if (left[y * 320 + x]) return x;
        return -1000;
    };
    auto leftmost = [&](int y) {
        for (int x = 0; x < 320; ++x)
            if (right[y * 320 + x]) return x;
        return 1320;
    };
    int closest = 1000;
    for (int y = rows.first; y <= rows.second; ++y)
        closest = std::min(closest, leftmost(y) - rightmost(y) - 1);
    double sum = 0;
    for (int y = rows.first; y <= rows.second; ++y) {
        sum += std::min(leftmost(y) - rightmost(y) - 1, closest + 2);
    }
    return sum / (rows.second - rows.first + 1);
}

TEST_F(FontFace, LettersSitEvenlyAndWordsStandApart) {
    // Letters cannot be kerned (each advances by its width and one column), so every letter's sides are
    // drawn to meet its neighbours: no pair inside a word opens by more than three columns of outline and
    // gap plus about half an open side, and the space between words is well wider than any inside them
    // (a face spaced by its ink boxes shows "r e" about as far apart as two words).
    std::pair<int, int> rows = xHeightRows();
    ASSERT_LT(rows.first, rows.second);
    const std::string lines[] = {"noses are red",   "violence is blue",   "zorbi is my name",
                                 "and who are you", "greetings to",       "code by quillfrost",
                                 "music by sulvak", "frostmulch glonkary"};
    for (const std::string& text : lines) {
        DrawnLine line = drawLine(text);
        double widestInWord = 0, narrowestBetweenWords = 1e9;
        std::string widestPair;
        for (size_t n = 0; n + 1 < text.size(); ++n) {
            if (text[n] == ' ') continue;
            if (text[n + 1] == ' ') {
                double gap = opticalGap(line.inkOf[n], line.inkOf[n + 2], rows);
                narrowestBetweenWords = std::min(narrowestBetweenWords, gap);
                continue;
            }
            double gap = opticalGap(line.inkOf[n], line.inkOf[n + 1], rows);
            if (gap > widestInWord) widestInWord = gap, widestPair = text.substr(n, 2);
        }
        EXPECT_LE(widestInWord, 6.0) << "\"" << widestPair << "\" in \"" << text << "\" stands apart";
        EXPECT_GE(narrowestBetweenWords, 1.45 * widestInWord)
            << "words of \"" << text << "\" run together: \"" << widestPair << "\" is " << widestInWord
            << " apart, the words " << narrowestBetweenWords;
    }
}

}  // namespace
