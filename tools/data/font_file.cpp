// The caption font "elv.fnt": a bold pixel face drawn for the captions, glyph by glyph, each shaded top to
// bottom from warm white to deep orange inside a dark outline on every side, all glyphs one line high so
// they share a baseline. Glyph colours stay out of 16 to 20, which belong to the turning picture under the
// captions.
#include <algorithm>
#include <string>
#include <vector>

#include "data_set.h"

namespace gen {

namespace {

// Palette slots used by the glyphs: fill 1..14, outline 15, marker 21..28 and star 29..36. None of
// them overlap, and 16..20 are left unused here.
constexpr int kFillFirst = 1, kFillCount = 14;  // glyph fill ramp 1..14
constexpr int kOutline = 15;
constexpr int kMarkerFirst = 21, kMarkerCount = 8;  // 0xF9, the page marker
constexpr int kStarFirst = 29, kStarCount = 8;      // 0xFC

// The face's rows: 0 is the top of ascenders and figures, the x-height runs from row 3 to the baseline
// (row 11), descenders reach row 14. A glyph adds one outline row above and below, and one outline column
// on each side.
constexpr int kBodyRows = 15;
// Shade span for ordinary glyphs. Ink on body row 3 gets the brightest fill and ink on row 11 the
// darkest; ascender rows 0..2 clamp to brightest and descender rows 12..14 clamp to darkest.
constexpr int kXHeightTop = 3, kBaseline = 11;
// Every glyph is 17 rows tall, even '.', so a caption row lines up on the baseline without
// per-glyph offsets.
constexpr int kGlyphHeight = kBodyRows + 2;

// One drawn character: its code, the body row of its first line, and its lines ('#' ink, anything else
// empty). Stems are two pixels wide; a glyph is as wide as its ink, with round and open sides cut back so
// that with the one-column gap the text routine leaves, letters sit evenly.
struct GlyphArt {
    // Index into FontData::glyphs. The two symbols use codes 0xF9 and 0xFC, which buildFont treats
    // specially.
    unsigned char code;
    // Glyph row of line i is firstRow + i + 1. For example, '.' has firstRow 10 and two lines, so
    // its ink lies on body rows 10 and 11, resting on the baseline. A drawing must end by body row
    // 14 (firstRow + lines.size() <= 15), or its last rows land on or below the bottom outline
    // row.
    int firstRow;
    // Lines may differ in length. The widest sets the glyph width, and columns past a shorter
    // line's end count as empty.
    std::vector<std::string> lines;
};

// Built once on first call as a function-local static and returned by reference. buildFont walks
// it in order, so a later entry with the same code would replace an earlier one.
const std::vector<GlyphArt>& glyphArt() {
    // One glyph row a line, so that the glyphs read as pictures.
    // clang-format off
    static const std::vector<GlyphArt> art = {
        // Lower case.
        {'a', 3, {
            ".######.",
            "......##",
            "......##",
            ".#######",
            "##....##",
            "##....##",
            "##....##",
            "##...###",
            ".####.##",
        }},
        {'b', 0, {
            "##......",
            "##......",
            "##......",
            "#######.",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "#######.",
        }},
        {'c', 3, {
            ".######",
            "##.....",
            "##.....",
            "##.....",
            "##.....",
            "##.....",
            "##.....",
            "##.....",
            ".######",
        }},
        {'d', 0, {
            "......##",
            "......##",
            "......##",
            ".#######",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".#######",
        }},
        {'e', 3, {
            ".######.",
            "##....##",
            "##....##",
            "########",
            "##......",
            "##......",
            "##......",
            "##......",
            ".#######",
        }},
        {'f', 0, {
            ".###",
            "##..",
            "##..",
            "####",
            "##..",
            "##..",
            "##..",
            "##..",
            "##..",
            "##..",
            "##..",
            "##..",
        }},
        {'g', 3, {
            ".#######",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".#######",
            "......##",
            "......##",
            ".######.",
        }},
        {'h', 0, {
            "##......",
            "##......",
            "##......",
            "#######.",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
        }},
        {'i', 0, {
            "##",
            "##",
            "..",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
        }},
        {'j', 0, {
            "..##",
            "..##",
            "....",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "###.",
        }},
        {'k', 0, {
            "##.....",
            "##.....",
            "##.....",
            "##...##",
            "##..##.",
            "##.##..",
            "####...",
            "###....",
            "####...",
            "##.##..",
            "##..##.",
            "##...##",
        }},
        {'l', 0, {
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
        }},
        {'m', 3, {
            "#########.",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
        }},
        {'n', 3, {
            "#######.",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
        }},
        {'o', 3, {
            ".######.",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".######.",
        }},
        {'p', 3, {
            "#######.",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "#######.",
            "##......",
            "##......",
            "##......",
        }},
        {'q', 3, {
            ".#######",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".#######",
            "......##",
            "......##",
            "......##",
        }},
        {'r', 3, {
            "##.##",
            "####.",
            "###..",
            "##...",
            "##...",
            "##...",
            "##...",
            "##...",
            "##...",
        }},
        {'s', 3, {
            ".######",
            "##.....",
            "##.....",
            "##.....",
            ".#####.",
            ".....##",
            ".....##",
            ".....##",
            "######.",
        }},
        {'t', 1, {
            ".##..",
            ".##..",
            "#####",
            ".##..",
            ".##..",
            ".##..",
            ".##..",
            ".##..",
            ".##..",
            ".##..",
            "..###",
        }},
        {'u', 3, {
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".#######",
        }},
        {'v', 3, {
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".##..##.",
            ".##..##.",
            "..####..",
            "..####..",
        }},
        {'w', 3, {
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            "##..##..##",
            ".########.",
        }},
        {'x', 3, {
            "##....##",
            "##....##",
            ".##..##.",
            "..####..",
            "..####..",
            "..####..",
            ".##..##.",
            "##....##",
            "##....##",
        }},
        {'y', 3, {
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".#######",
            "......##",
            "......##",
            ".######.",
        }},
        {'z', 3, {
            "########",
            "......##",
            ".....##.",
            "....##..",
            "...##...",
            "..##....",
            ".##.....",
            "##......",
            "########",
        }},
        // Figures.
        {'0', 0, {
            ".######.",
            "##....##",
            "##....##",
            "##....##",
            "##...###",
            "##..#.##",
            "##.#..##",
            "###...##",
            "##....##",
            "##....##",
            "##....##",
            ".######.",
        }},
        {'1', 0, {
            ".##.",
            "###.",
            ".##.",
            ".##.",
            ".##.",
            ".##.",
            ".##.",
            ".##.",
            ".##.",
            ".##.",
            ".##.",
            "####",
        }},
        {'2', 0, {
            ".######.",
            "##....##",
            "......##",
            "......##",
            ".....##.",
            "....##..",
            "...##...",
            "..##....",
            ".##.....",
            "##......",
            "##......",
            "########",
        }},
        {'3', 0, {
            ".######.",
            "##....##",
            "......##",
            "......##",
            "......##",
            "..#####.",
            "......##",
            "......##",
            "......##",
            "......##",
            "##....##",
            ".######.",
        }},
        {'4', 0, {
            ".....##.",
            "....###.",
            "...####.",
            "..##.##.",
            ".##..##.",
            "##...##.",
            "##...##.",
            "########",
            ".....##.",
            ".....##.",
            ".....##.",
            ".....##.",
        }},
        {'5', 0, {
            "########",
            "##......",
            "##......",
            "##......",
            "#######.",
            "......##",
            "......##",
            "......##",
            "......##",
            "......##",
            "##....##",
            ".######.",
        }},
        {'6', 0, {
            ".######.",
            "##......",
            "##......",
            "##......",
            "#######.",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".######.",
        }},
        {'7', 0, {
            "########",
            "......##",
            "......##",
            ".....##.",
            ".....##.",
            "....##..",
            "....##..",
            "...##...",
            "...##...",
            "..##....",
            "..##....",
            "..##....",
        }},
        {'8', 0, {
            ".######.",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".######.",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".######.",
        }},
        {'9', 0, {
            ".######.",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            "##....##",
            ".#######",
            "......##",
            "......##",
            "......##",
            "......##",
            ".######.",
        }},
        // Punctuation.
        {'.', 10, {
            "##",
            "##",
        }},
        {',', 10, {
            "##",
            "##",
            "#.",
        }},
        {'!', 0, {
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "##",
            "..",
            "##",
            "##",
        }},
        {'?', 0, {
            ".######.",
            "##....##",
            "......##",
            ".....##.",
            "....##..",
            "...##...",
            "...##...",
            "...##...",
            "...##...",
            "........",
            "...##...",
            "...##...",
        }},
        {'\'', 0, {
            "##",
            "##",
            "#.",
        }},
        {'"', 0, {
            "##.##",
            "##.##",
            "#..#.",
        }},
        {'-', 6, {
            "#####",
            "#####",
        }},
        {':', 4, {
            "##",
            "##",
            "..",
            "..",
            "..",
            "..",
            "##",
            "##",
        }},
        {';', 4, {
            "##",
            "##",
            "..",
            "..",
            "..",
            "..",
            "##",
            "##",
            "#.",
        }},
        {'(', 0, {
            "..##",
            ".##.",
            "##..",
            "##..",
            "##..",
            "##..",
            "##..",
            "##..",
            "##..",
            "##..",
            ".##.",
            "..##",
        }},
        {')', 0, {
            "##..",
            ".##.",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            "..##",
            ".##.",
            "##..",
        }},
        {'/', 0, {
            "....##",
            "....##",
            "...##.",
            "...##.",
            "...##.",
            "..##..",
            "..##..",
            ".##...",
            ".##...",
            ".##...",
            "##....",
            "##....",
        }},
        {'+', 5, {
            "..##..",
            "..##..",
            "######",
            "######",
            "..##..",
            "..##..",
        }},
        {'=', 5, {
            "#####",
            "#####",
            ".....",
            "#####",
            "#####",
        }},
        // 0xF9, the page marker before credit headings: a diamond on the middle of the x-height.
        {0xF9, 3, {
            "...##...",
            "..####..",
            ".######.",
            "########",
            "########",
            ".######.",
            "..####..",
            "...##...",
        }},
        // 0xFC: a star.
        {0xFC, 1, {
            ".....#.....",
            ".....#.....",
            "....###....",
            "...#####...",
            "###########",
            ".#########.",
            "..#######..",
            "...#####...",
            "..###.###..",
            ".##.....##.",
            ".#.......#.",
        }},
    };
    // clang-format on
    return art;
}

// The glyph of a drawing: the ink shaded from the ramp's brightest at row shadeTop to its darkest at row
// shadeBottom (body rows), and every empty pixel that touches the ink, also across a corner, drawn in the
// outline colour.
FontGlyph drawGlyph(const GlyphArt& art, int rampFirst, int rampCount, int shadeTop, int shadeBottom) {
    // Body width is the longest line. For example, 'a' is 8, giving a glyph width of 10 once the
    // two outline columns are added.
    int bodyWidth = 0;
    for (const std::string& line : art.lines) bodyWidth = std::max(bodyWidth, static_cast<int>(line.size()));
    FontGlyph glyph;
    // One outline column on each side. Ink sits in glyph columns 1..bodyWidth, so the outline at
    // column 0 and at column bodyWidth + 1 always fits.
    glyph.width = bodyWidth + 2;
    glyph.height = kGlyphHeight;
    // Every pixel starts as index 0, which stays wherever there is neither ink nor outline.
    // buildFont makes index 0 black.
    glyph.pixels.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    // Ink at glyph pixel (gx, gy), body row gy - 1 and column gx - 1.
    auto ink = [&](int gx, int gy) {
        int line = gy - 1 - art.firstRow, column = gx - 1;
        // Anything outside the drawing is empty. This lets the outline test probe one step past
        // every edge (gx - 1 = -1, gy + 1 = 17) without bounds checks.
        if (line < 0 || line >= static_cast<int>(art.lines.size()) || column < 0) return false;
        const std::string& text = art.lines[static_cast<size_t>(line)];
        // A column beyond the end of a shorter line reads as empty rather than going out of range.
        return column < static_cast<int>(text.size()) && text[static_cast<size_t>(column)] == '#';
    };
    for (int gy = 0; gy < glyph.height; ++gy) {
        for (int gx = 0; gx < glyph.width; ++gx) {
            uint8_t& pixel = glyph.pixels[static_cast<size_t>(gy) * glyph.width + gx];
            if (ink(gx, gy)) {
                // Body row of this pixel, which is the row the shade is measured on.
                int row = gy - 1;
                // Level runs from rampCount - 1 at shadeTop down to 0 at shadeBottom, with integer
                // division. For the fill (14 colours, rows 3..11): row 3 gives 13, so index 14.
                // Row 7 gives 13 - 13*4/8 = 7, so index 8. Row 11 gives 0, so index 1. The formula
                // divides by shadeBottom - shadeTop, so shadeBottom must be above shadeTop.
                int level = rampCount - 1 -
                            (rampCount - 1) * std::clamp(row - shadeTop, 0, shadeBottom - shadeTop) /
                                (shadeBottom - shadeTop);
                // Level is clamped to 0..rampCount-1, so the index stays inside this ramp's slots.
                pixel = static_cast<uint8_t>(rampFirst + level);
                // Ink pixels skip the outline test, so the outline never covers ink.
                continue;
            }
            // Checks all eight neighbours (the pixel itself is already known to be empty). This
            // gives the outline diagonal corners as well as straight edges, at most one pixel
            // thick.
            bool touches = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) touches = touches || ink(gx + dx, gy + dy);
            }
            // Pixels that touch no ink keep index 0.
            if (touches) pixel = kOutline;
        }
    }
    // Returned by value and assigned into the font's glyph slot by buildFont.
    return glyph;
}

}  // namespace

// Fills the font's palette first and then draws every glyph from glyphArt. Codes with no drawing
// keep whatever font.glyphs already held.
void buildFont(DataSet& set) {
    FontData& font = set.font;
    auto& pal = font.palette;
    // Starts every index at a grey of c / 4 (for example, 128 gives 32) so unused slots still have
    // a colour. The ramps set afterwards replace the greys they cover.
    for (int c = 0; c < 256; ++c) setColor(pal, c, {c / 4.0f, c / 4.0f, c / 4.0f});
    // Index 0 is the empty pixel of every glyph.
    setColor(pal, 0, {0, 0, 0});
    // Fill ramp, index 1 darkest (glyph bottoms) to 14 brightest (tops).
    setRamp(pal, kFillFirst, kFillCount, {{0.0f, {44, 12, 0}}, {0.5f, {63, 40, 8}}, {1.0f, {63, 63, 52}}});
    // Colour drawn around all ink by drawGlyph.
    setColor(pal, kOutline, {2, 0, 6});
    // Called after the grey fill so whatever it sets replaces those greys. It comes before the
    // marker and star ramps, so those two still win on slots 21..36.
    setSpinningPictureShades(pal);
    // Marker and star get their own ramps so they stand apart from the letter fill.
    setRamp(pal, kMarkerFirst, kMarkerCount, {{0.0f, {0, 16, 30}}, {1.0f, {40, 63, 63}}});
    setRamp(pal, kStarFirst, kStarCount, {{0.0f, {40, 0, 30}}, {1.0f, {63, 50, 63}}});
    // Each drawing becomes the glyph at its code, shaded by one of three ramp and row choices.
    for (const GlyphArt& art : glyphArt()) {
        // Assigning the returned glyph replaces all of the slot's width, height and pixels.
        FontGlyph& glyph = font.glyphs[art.code];
        // The marker shades over its own eight lines (rows 3..10), so it runs through the whole
        // ramp. Row 3 gets level 7 (index 28) and row 10 gets level 0 (index 21).
        if (art.code == 0xF9) {
            glyph = drawGlyph(art, kMarkerFirst, kMarkerCount, art.firstRow, art.firstRow + 7);
        } else if (art.code == 0xFC) {
            // The star shades over its eleven lines (rows 1..11). For example, row 6 gives 7 -
            // 7*5/10 = 4, which is index 33.
            glyph = drawGlyph(art, kStarFirst, kStarCount, art.firstRow, art.firstRow + 10);
        } else {
            // The shade spans the x-height, where lower-case captions have most of their ink.
            glyph = drawGlyph(art, kFillFirst, kFillCount, kXHeightTop, kBaseline);
        }
    }
    // Space: no pixels, but a width of 3 so the centring measure (width + 2) matches its 5-column advance.
    font.glyphs[' '].width = 3;
    // A height of 0 means the space has nothing to draw, while its width still counts for
    // measuring and advance.
    font.glyphs[' '].height = 0;
}

}  // namespace gen
