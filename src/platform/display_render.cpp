// The picture the monitor shows of the emulated display: mode 13h through the DAC, the 80x25 text screen
// drawn with the code page 437 font and its cursor, and the video BIOS's default colours of both modes.
#include <cstring>

#include "platform/cp437_font.h"
#include "platform/display.h"

namespace host {
namespace {

// Width and height of the 13h screen in pixels.
constexpr int kMode13hWidth = 320;
constexpr int kMode13hHeight = 200;

// The attribute controller's default palette registers in text mode: attribute colour 0..15 to DAC
// index (brown is EGA colour 20; the bright colours are 56..63).
constexpr uint8_t kAttributeToDac[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// The cursor's scan lines in a 16-line cell (an underline).
constexpr int kCursorFirstLine = 14;
constexpr int kCursorLastLine = 15;

// The 16 CGA colours at the start of the 13h palette, 6-bit red, green, blue.
constexpr uint8_t kCgaColours[16][3] = {
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
    {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
};

// The 16 greys of colours 16..31.
constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// The five levels of each of the nine hue cycles of colours 32..247: three saturations (full, two thirds,
// one third of the way from grey) at three brightnesses.
constexpr uint8_t kHueLevels[9][5] = {
    {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
    {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
    {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
};

// One hue cycle of 24 colours as level numbers of red, green, blue: blue, magenta, red, yellow, green, cyan
// and back towards blue.
constexpr uint8_t kHueCycle[24][3] = {
    {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4},  // blue to magenta
    {4, 0, 3}, {4, 0, 2}, {4, 0, 1}, {4, 0, 0},             // to red
    {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0},             // to yellow
    {3, 4, 0}, {2, 4, 0}, {1, 4, 0}, {0, 4, 0},             // to green
    {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4},             // to cyan
    {0, 3, 4}, {0, 2, 4}, {0, 1, 4},                        // back towards blue
};

void setColour(uint8_t* dac, int index, uint8_t red, uint8_t green, uint8_t blue) {
    dac[index * 3] = red;
    dac[index * 3 + 1] = green;
    dac[index * 3 + 2] = blue;
}

// Sizes `out` for a picture of width x height (keeps its storage when the size stays).
void sizePicture(Picture& out, int width, int height) {
    out.width = width;
    out.height = height;
    out.rgb.resize(static_cast<size_t>(width) * height * 3);
}

// The DAC as 8-bit RGB triplets.
void dacToRgb8(const uint8_t* dac, uint8_t* rgb8) {
    for (int i = 0; i < 768; ++i) rgb8[i] = dacTo8Bit(dac[i]);
}

}  // namespace

void loadDefaultPalette13h(uint8_t* dac) {
    std::memset(dac, 0, 768);
    for (int i = 0; i < 16; ++i) setColour(dac, i, kCgaColours[i][0], kCgaColours[i][1], kCgaColours[i][2]);
    for (int i = 0; i < 16; ++i) setColour(dac, 16 + i, kGreys[i], kGreys[i], kGreys[i]);
    int index = 32;
    for (const auto& levels : kHueLevels) {
        for (const auto& step : kHueCycle) {
            setColour(dac, index++, levels[step[0]], levels[step[1]], levels[step[2]]);
        }
    }
    // 248..255 stay black.
}

void loadDefaultPaletteText(uint8_t* dac) {
    std::memset(dac, 0, 768);
    // EGA colour bits: 0, 1, 2 are blue, green, red at two thirds; 3, 4, 5 add a third of each.
    for (int i = 0; i < 64; ++i) {
        auto component = [i](int primaryBit, int secondaryBit) {
            return static_cast<uint8_t>(42 * ((i >> primaryBit) & 1) + 21 * ((i >> secondaryBit) & 1));
        };
        setColour(dac, i, component(2, 5), component(1, 4), component(0, 3));
    }
}

void renderTextScreen(const TextScreen& text, const uint8_t* dac, bool blinkOn, Picture& out) {
    constexpr int width = kTextColumns * kCellWidth;
    constexpr int height = kTextRows * kCellHeight;
    sizePicture(out, width, height);
    uint8_t rgb8[768];
    dacToRgb8(dac, rgb8);

    for (int row = 0; row < kTextRows; ++row) {
        for (int column = 0; column < kTextColumns; ++column) {
            const TextCell& cell = text.cells[row * kTextColumns + column];
            const uint8_t* fg = &rgb8[kAttributeToDac[cell.attr & 0x0F] * 3];
            const uint8_t* bg = &rgb8[kAttributeToDac[cell.attr >> 4] * 3];
            const uint8_t* glyph = cp437Font[cell.ch];
            bool cursorHere = blinkOn && row == text.cursorY && column == text.cursorX;
            for (int line = 0; line < kCellHeight; ++line) {
                uint8_t bits = glyph[line];
                if (cursorHere && line >= kCursorFirstLine && line <= kCursorLastLine) bits = 0xFF;
                uint8_t* p = &out.rgb[((static_cast<size_t>(row) * kCellHeight + line) * width +
                                       static_cast<size_t>(column) * kCellWidth) *
                                      3];
                for (int x = 0; x < kCellWidth; ++x) {
                    const uint8_t* colour = (bits & (0x80 >> x)) ? fg : bg;
                    *p++ = colour[0];
                    *p++ = colour[1];
                    *p++ = colour[2];
                }
            }
        }
    }
}

void renderDisplay(const Display& d, bool blinkOn, Picture& out) {
    if (d.mode == DisplayMode::Text) {
        renderTextScreen(d.text, d.dac, blinkOn, out);
        return;
    }
    if (d.mode == DisplayMode::Planar) {
        renderPlanarPage(d, out);
        return;
    }
    sizePicture(out, kMode13hWidth, kMode13hHeight);
    uint8_t rgb8[768];
    dacToRgb8(d.dac, rgb8);
    uint8_t* p = out.rgb.data();
    for (int i = 0; i < kMode13hWidth * kMode13hHeight; ++i) {
        const uint8_t* colour = &rgb8[d.vram[i] * 3];
        *p++ = colour[0];
        *p++ = colour[1];
        *p++ = colour[2];
    }
}

char32_t cp437ToUnicode(uint8_t c) {
    return cp437Unicode[c];
}

}  // namespace host
