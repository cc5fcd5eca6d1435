// The proportional bitmap font of the captions: up to 256 coloured glyphs loaded from one file.
#pragma once

#include <cstdint>

// One character of the font.
struct Glyph {
    uint8_t width;    // pixels, 0 to 50
    uint8_t height;   // pixels, 0 to 50
    uint32_t offset;  // byte offset of the glyph's first pixel in glyphPixels
};

// Bytes of the glyph pixel store.
constexpr uint32_t kGlyphPixelBytes = 65536;

// Glyph records by character code; all zero until loadFont. Written only by loadFont.
extern Glyph glyphTable[256];
// Pixels of all glyphs back to back in character order, row-major, colour 0 transparent. Written by loadFont.
extern uint8_t glyphPixels[kGlyphPixelBytes];
// The font file's 768-byte palette (6-bit components). Written by loadFont.
extern uint8_t fontPalette[768];

// Loads a font file (palette, 4 ignored bytes, 256 glyphs of width, height and pixels) into the given
// table, pixel store and palette. Returns 0 on success, 1 when the file cannot be opened, a glyph is larger
// than 50x50 (a read past the end counts as 255), or the glyphs would overflow the 65536-byte store.
// Entries read before a failure stay loaded; nothing is written outside the buffers.
int loadFont(const char* fileName, Glyph* table, uint8_t* pixels, uint8_t* palette);
