// The emulated VGA's register file and its four memory planes, and the picture of the planar 256x480
// mode: the page at the display start (CRT controller 0x0C/0x0D) through the DAC. Host-side only; the show
// reaches it through platform/vga_ports.h.
#pragma once

#include <cstdint>

namespace host {

struct Display;
struct Picture;

// Size of the planar mode's picture in pixels: 64 bytes a row in each of four planes, no line doubling.
constexpr int kPlanarWidth = 256;
constexpr int kPlanarHeight = 480;
// Bytes of one memory plane (and of the video window).
constexpr uint32_t kPlaneBytes = 65536;
// Dots per frame of the planar mode (800 x 525 at 25.175 MHz): 59.94 Hz.
constexpr uint64_t kFrameDots60 = 800 * 525;

// The adapter's programmable registers as last written (by a mode set or through the ports).
struct VgaRegisters {
    uint8_t miscOutput;      // miscellaneous output register
    uint8_t sequencerIndex;  // index selected through port 0x3C4
    uint8_t sequencer[5];    // sequencer 0..4: 2 is the plane mask, bit 3 of 4 is chain-4
    uint8_t graphicsIndex;   // index selected through port 0x3CE
    uint8_t graphics[9];     // graphics controller 0..8
    uint8_t crtcIndex;       // index selected through port 0x3D4
    uint8_t crtc[25];        // CRT controller 0..0x18: 0x0C/0x0D the display start, bit 7 of 0x11 the lock
};

// Loads the registers that a video BIOS mode set programs for `mode` (0x13 or text mode 0x03).
void resetVgaRegisters(VgaRegisters& registers, uint8_t mode);

// The mode set's side of the planar memory: the registers of `mode` and all four planes cleared. Called
// by setVideoMode.
void resetPlanarDisplay(uint8_t mode);

// The display start: the offset in every plane of the first byte shown (CRT controller 0x0C high, 0x0D
// low). The picture is taken at each retrace, so a start written during a frame shows from the next one.
uint16_t planarDisplayStart(const VgaRegisters& registers);

// Renders the planar mode's picture: 256x480, pixel (x, y) from plane x mod 4 at byte start + 64 y + x div
// 4 (the 16-bit address wraps), through the DAC.
void renderPlanarPage(const Display& d, Picture& out);

}  // namespace host
