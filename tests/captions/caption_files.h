// Files of known content for the caption tests: fonts with chosen glyphs, a song whose chosen orders run
// 64 rows, a data file with a known picture in block 7, and a reader of the host's PNG screenshots.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace captions {

// One glyph of a test font: width x height pixels, row-major.
struct TestGlyph {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// A glyph of one colour.
TestGlyph solidGlyph(int width, int height, uint8_t colour);

// A font file's content: palette, then 256 glyphs (zero size unless set).
struct TestFont {
    std::vector<uint8_t> palette = std::vector<uint8_t>(768, 0);
    std::array<TestGlyph, 256> glyphs;
};

// The bytes of `font` in the font file format; `cutAt` > 0 keeps only that many.
std::vector<uint8_t> fontBytes(const TestFont& font, size_t cutAt = 0);

// Writes `bytes` to `path`.
void writeBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);

// A song of 42 orders, 64 rows in orders 0-3, 10-11 and 33-34 and 4 rows elsewhere, 3 ticks a row at
// 125 BPM (60 ms, about four retraces a row), a note on row 0 of each order.
void writeCaptionSong(const std::filesystem::path& path);

// The three show files in `dir`: the caption song, the tests' data file with block 7 a picture of colour
// 16 whose palette entries 16 to 20 are blue, and a font whose glyphs 'a'..'z' and 0xF9 are 6x10 blocks
// of colour 200, red in its palette (colour 0 black).
void writeCaptionShowFiles(const std::filesystem::path& dir);

// An RGB picture read back from a PNG.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3
    // True where the pixel is clearly red: red above both green and blue by more than 60 (of 255).
    bool red(int x, int y) const;
};

// Reads `path` as 8-bit RGB; an empty picture when it cannot be read.
RgbPicture readPicture(const std::filesystem::path& path);

}  // namespace captions
