// The default data set as the generator builds it: 21 pictures, 5 warp map pairs, the two tables of the
// bump-mapped ball and the caption font, and their encodings as "korvex.dat" and "elv.fnt".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "text_mask.h"

namespace gen {

// Two coordinate maps of a warp: texture column and texture row for every destination pixel.
struct WarpPair {
    int width = 0;   // 320 (screen layout) or 256 (texture layout)
    int height = 0;  // 200 or 256
    std::vector<uint8_t> u, v;
};

// One glyph of the caption font: size and colour indices (0 transparent).
struct FontGlyph {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// The caption font: palette and 256 glyphs.
struct FontData {
    std::array<uint8_t, 768> palette{};
    std::array<FontGlyph, 256> glyphs;
};

// Everything in the data file and the font file, before encoding.
struct DataSet {
    std::array<IndexedImage, 21> images;  // blocks 1 to 21 (index 0 is block 1)
    std::array<WarpPair, 5> warps;        // blocks 22 to 26
    std::vector<int32_t> sphereShape;     // block 27: 65792 values
    std::vector<uint16_t> sphereRemap;    // block 28: 65792 values
    FontData font;
};

// Reports one line of progress.
using Progress = std::function<void(const std::string&)>;

// Builds the whole set from fixed seeds; the same binary always gives the same set.
DataSet buildDataSet(const Progress& progress);

// The bytes of "korvex.dat" (2264170) and of "elv.fnt".
std::vector<uint8_t> encodeDataFile(const DataSet& set);
std::vector<uint8_t> encodeFontFile(const FontData& font);

// Generators of the parts, one file each.
void buildTiles(DataSet& set);                                // blocks 1 to 6 and 8
void buildSpinningPicture(DataSet& set, TextRenderer& text);  // block 7
void buildScenes(DataSet& set, TextRenderer& text);           // blocks 9, 11 and 12
void buildFigures(DataSet& set);                              // block 10
void buildStoryboard(DataSet& set, TextRenderer& text);       // blocks 13 to 21
void buildWarpMaps(DataSet& set);                             // blocks 22 to 26
void buildSphereTables(DataSet& set);                         // blocks 27 and 28
void buildFont(DataSet& set);                                 // elv.fnt

// Sets the five shades of the turning picture (colours 16 to 20), shared by block 7 and the font palette.
void setSpinningPictureShades(std::array<uint8_t, 768>& palette);

}  // namespace gen
