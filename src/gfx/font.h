// The proportional bitmap font of the captions: up to 256 coloured glyphs loaded from one file, and the
// routines that draw them as text at a place or centred on a row.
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
// Entries read before a failure stay loaded; the failing entry and those after it get zero size, so they
// draw nothing. Nothing is written outside the buffers.
int loadFont(const char* fileName, Glyph* table, uint8_t* pixels, uint8_t* palette);

// Text control byte: clears the whole destination (the pen does not move).
constexpr uint8_t kClearByte = 0xFE;
// Text control byte: a white flash before its glyph, in centred text only.
constexpr uint8_t kFlashByte = 0xFC;

// Draws glyph `code` of glyphTable with its top-left pixel at column x, row y of `dst`, a 320x200
// FrameBuffer; colour 0 is transparent. No clipping to rows: a pixel past column 319 lands on the next
// row, as the linear offset (y + r) * 320 + x + c says; only pixels outside the 64000 bytes are dropped.
void drawGlyph(uint8_t* dst, uint8_t code, int32_t x, int32_t y);

// Draws a zero-terminated byte string from column x on row y: a space moves the pen 5 columns, any other
// byte draws its glyph and moves the pen by its width + 1, and kClearByte clears dst first.
void drawText(uint8_t* dst, const char* text, int32_t x, int32_t y);

// Draws a zero-terminated byte string centred on row y. The measure counts every byte's glyph width + 2
// (spaces and control bytes included), so the text sits about half a column per character left of its
// exact centre. Draws as drawText does, and kFlashByte first starts a white flash (offset 63, 15 steps).
void drawCenteredText(uint8_t* dst, const char* text, int32_t y);
