// Loading of the caption font and the text routines that draw with it.
#include "gfx/font.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/fader.h"
#include "gfx/memory.h"
#include "platform/files.h"

Glyph glyphTable[256];
uint8_t glyphPixels[kGlyphPixelBytes];
uint8_t fontPalette[768];

namespace {

// Reads one byte; a read past the end of the file gives 255, which no valid size has.
uint8_t readSizeByte(std::FILE* file) {
    int c = std::fgetc(file);
    return c == EOF ? 255 : static_cast<uint8_t>(c);
}

// Ends a failed load: the entry that failed and every one after it draw nothing.
int refuse(std::FILE* file, Glyph* table, int code) {
    for (; code < 256; ++code) table[code] = Glyph{0, 0, 0};
    std::fclose(file);
    return 1;
}

constexpr int32_t kFrameBytes = 64000;

// Draws a text from pen x on; `flashes` makes kFlashByte start a white flash before its glyph.
void drawBytes(uint8_t* dst, const char* text, int32_t x, int32_t y, bool flashes) {
    for (const char* p = text; *p != 0; ++p) {
        uint8_t byte = static_cast<uint8_t>(*p);
        if (byte == kClearByte) {
            fillDwords(dst, 16000, 0);
        } else if (byte == ' ') {
            x += 5;
        } else {
            if (flashes && byte == kFlashByte) flashFade(63, 15);
            drawGlyph(dst, byte, x, y);
            x += glyphTable[byte].width + 1;
        }
    }
}

}  // namespace

int loadFont(const char* fileName, Glyph* table, uint8_t* pixels, uint8_t* palette) {
    // Only a regular file: a FIFO would hold the open for ever.
    std::string reason;
    std::FILE* file = host::openRegularFile(fileName, &reason);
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
        if (glyph.width > 50 || glyph.height > 50) return refuse(file, table, code);
        glyph.offset = offset;
        uint32_t count = uint32_t{glyph.width} * glyph.height;
        if (count == 0) continue;
        // The format allows more glyph pixels than the store holds: such a font is refused.
        if (count > kGlyphPixelBytes - offset) return refuse(file, table, code);
        size_t read = std::fread(pixels + offset, 1, count, file);
        // Pixels missing at the end of the file read as transparent.
        if (read < count) std::memset(pixels + offset + read, 0, count - read);
        offset += count;
    }
    std::fclose(file);
    return 0;
}

void drawGlyph(uint8_t* dst, uint8_t code, int32_t x, int32_t y) {
    const Glyph& glyph = glyphTable[code];
    if (glyph.width == 0 || glyph.height == 0) return;
    // loadFont keeps every glyph inside the store; a table written otherwise is not trusted.
    if (uint64_t{glyph.offset} + uint32_t{glyph.width} * glyph.height > kGlyphPixelBytes) return;
    const uint8_t* source = glyphPixels + glyph.offset;
    for (int32_t r = 0; r < glyph.height; ++r) {
        int64_t rowStart = (int64_t{y} + r) * 320 + x;
        for (int32_t c = 0; c < glyph.width; ++c, ++source) {
            int64_t at = rowStart + c;
            if (*source != 0 && at >= 0 && at < kFrameBytes) dst[at] = *source;
        }
    }
}

void drawText(uint8_t* dst, const char* text, int32_t x, int32_t y) {
    drawBytes(dst, text, x, y, false);
}

void drawCenteredText(uint8_t* dst, const char* text, int32_t y) {
    int32_t total = 0;
    for (const char* p = text; *p != 0; ++p) total += glyphTable[static_cast<uint8_t>(*p)].width + 2;
    // Halved rounding toward minus infinity: a text wider than the screen starts left of column 0.
    drawBytes(dst, text, (320 - total) >> 1, y, true);
}
