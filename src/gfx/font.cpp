// Loading of the caption font.
#include "gfx/font.h"

#include <cstdio>
#include <cstring>

Glyph glyphTable[256];
uint8_t glyphPixels[kGlyphPixelBytes];
uint8_t fontPalette[768];

namespace {

// Reads one byte; a read past the end of the file gives 255, which no valid size has.
uint8_t readSizeByte(std::FILE* file) {
    int c = std::fgetc(file);
    return c == EOF ? 255 : static_cast<uint8_t>(c);
}

}  // namespace

int loadFont(const char* fileName, Glyph* table, uint8_t* pixels, uint8_t* palette) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return 1;
    // A short palette leaves the rest as it was, as a raw read would.
    size_t got = std::fread(palette, 1, 768, file);
    (void)got;
    uint8_t ignored[4];
    got = std::fread(ignored, 1, 4, file);
    uint32_t offset = 0;
    for (int code = 0; code < 256; ++code) {
        Glyph& glyph = table[code];
        glyph.width = readSizeByte(file);
        glyph.height = readSizeByte(file);
        if (glyph.width > 50 || glyph.height > 50) {
            std::fclose(file);
            return 1;
        }
        glyph.offset = offset;
        uint32_t count = uint32_t{glyph.width} * glyph.height;
        if (count == 0) continue;
        // The format allows more glyph pixels than the store holds: such a font is refused.
        if (count > kGlyphPixelBytes - offset) {
            glyph.width = 0;
            glyph.height = 0;
            std::fclose(file);
            return 1;
        }
        size_t read = std::fread(pixels + offset, 1, count, file);
        // Pixels missing at the end of the file read as transparent.
        if (read < count) std::memset(pixels + offset + read, 0, count - read);
        offset += count;
    }
    std::fclose(file);
    return 0;
}
