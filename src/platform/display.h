// The emulated display adapter: mode 13h memory, the DAC, the 80x25 text screen, and the picture the host
// shows of them at each retrace. Host-side only; the show reaches it through platform.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/planar_display.h"

namespace host {

// What the display adapter is set to.
// Planar is the 256x480 mode of four memory planes that mode 13h becomes when chain-4 is turned off.
enum class DisplayMode : uint8_t { Text, Mode13h, Planar };

// Text screen size in character cells.
constexpr int kTextColumns = 80;
constexpr int kTextRows = 25;
// Text mode character cell size in pixels (the VGA 8x16 font; the ninth column is left out).
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// One character cell: code page 437 character and attribute (low nibble foreground, high background).
struct TextCell {
    uint8_t ch;
    uint8_t attr;
};

// The text screen: cells row-major, the cursor, and whether the cursor is shown.
struct TextScreen {
    TextCell cells[kTextRows * kTextColumns];
    int cursorX;  // column 0..79
    int cursorY;  // row 0..24
};

// The emulated adapter. Written by the platform operations on the show's thread; read at each retrace.
struct Display {
    DisplayMode mode;
    uint8_t vram[65536];  // mode 13h memory; videoMemory points here (64000 bytes shown)
    uint8_t dac[768];     // 256 colours, 6-bit red, green, blue
    TextScreen text;
    VgaRegisters vga;                // register file: CRTC, sequencer, graphics controller, misc output
    uint8_t planes[4][kPlaneBytes];  // the planar mode's memory: four planes behind the 64 KB window
};

// The one display of the process.
extern Display display;

// A picture as the monitor shows it: 8-bit RGB, row-major. Every mode is shown at 4:3.
struct Picture {
    int width = 0;             // 320 in mode 13h, 640 in text mode
    int height = 0;            // 200 in mode 13h, 400 in text mode
    std::vector<uint8_t> rgb;  // width * height * 3 bytes
};

// Renders the display as it stands (mode 13h through the DAC, the planar mode's page at the display start
// through the DAC, or the text screen with its font and cursor) into `out`. `blinkOn` is the cursor's
// blink phase.
void renderDisplay(const Display& d, bool blinkOn, Picture& out);

// Renders the text screen alone (used by renderDisplay in text mode).
void renderTextScreen(const TextScreen& text, const uint8_t* dac, bool blinkOn, Picture& out);

// The video BIOS's default DAC contents of mode 13h (16 CGA colours, 16 greys, 216 hues, 8 black).
void loadDefaultPalette13h(uint8_t* dac);
// The video BIOS's default DAC contents of text mode (the 64 EGA colours, the rest black).
void loadDefaultPaletteText(uint8_t* dac);

// An 8-bit component from a 6-bit DAC component.
inline uint8_t dacTo8Bit(uint8_t v) {
    v &= 63;
    return static_cast<uint8_t>((v << 2) | (v >> 4));
}

// Code page 437 to Unicode, for echoing console text as UTF-8.
char32_t cp437ToUnicode(uint8_t c);

}  // namespace host
