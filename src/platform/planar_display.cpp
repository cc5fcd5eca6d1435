// The emulated VGA's ports, register file and planes, and the picture of the planar 256x480 mode. A write
// to the sequencer's memory mode that turns chain-4 off while mode 13h is set makes the adapter planar
// (the 256x480 mode's 480-line timing gives 59.94 Hz retraces); turning it back on returns to mode 13h.
#include "platform/planar_display.h"

#include <cstring>

#include "platform/display.h"
#include "platform/retrace.h"
#include "platform/trace.h"
#include "platform/vga_ports.h"

namespace host {
namespace {

// Register numbers with a meaning to the emulation.
constexpr uint8_t kSequencerMapMask = 2;
// Sequencer register 4. writePort hands every write to it to memoryModeWritten, after the value
// has been stored.
constexpr uint8_t kSequencerMemoryMode = 4;
constexpr uint8_t kMemoryModeChain4 = 0x08;
constexpr uint8_t kCrtcOverflow = 0x07;
constexpr uint8_t kCrtcStartHigh = 0x0C;
constexpr uint8_t kCrtcStartLow = 0x0D;
constexpr uint8_t kCrtcRetraceEnd = 0x11;
constexpr uint8_t kCrtcProtect = 0x80;          // bit 7 of 0x11: registers 0 to 7 locked
constexpr uint8_t kOverflowLineCompare = 0x10;  // the one bit of register 7 a lock leaves writable

// The standard register values of mode 13h (320x200, chain-4) and text mode 03h.
constexpr uint8_t kMisc13h = 0x63;
// resetVgaRegisters copies these tables with memcpy using the sizes of the register arrays, so
// each table's length must match its array in VgaRegisters: 5 sequencer, 9 graphics and 25 CRT
// controller bytes.
constexpr uint8_t kSequencer13h[5] = {0x03, 0x01, 0x0F, 0x00, 0x0E};
constexpr uint8_t kGraphics13h[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF};
constexpr uint8_t kCrtc13h[25] = {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00,
                                  0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                  0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF};
constexpr uint8_t kMiscText = 0x67;
constexpr uint8_t kSequencerText[5] = {0x03, 0x00, 0x03, 0x00, 0x02};
constexpr uint8_t kGraphicsText[9] = {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF};
constexpr uint8_t kCrtcText[25] = {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00,
                                   0x4F, 0x0D, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x9C, 0x8E,
                                   0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF};

// A write to the sequencer's memory mode: chain-4 off in mode 13h is the planar mode, on again is 13h.
void memoryModeWritten(uint8_t value) {
    // Only the two changes 13h to planar and planar to 13h do anything. Clearing chain-4 in text
    // mode, or repeating a write that leaves chain-4 as it is, changes neither the mode nor the
    // retrace period.
    bool chain4 = (value & kMemoryModeChain4) != 0;
    if (!chain4 && display.mode == DisplayMode::Mode13h) {
        display.mode = DisplayMode::Planar;
        // retraceSetPeriod only sets the pending period, so retracePump starts using the new
        // timing from the next retrace on. The retrace already due keeps the old period.
        retraceSetPeriod(kFrameDots60);
        traceEvent("mode", ",\"mode\":\"256x480\"");
    } else if (chain4 && display.mode == DisplayMode::Planar) {
        display.mode = DisplayMode::Mode13h;
        retraceSetPeriod(kFrameDots70);
    }
}

// Stores a CRT controller write under the lock rule. An index of 25 or more is dropped. While bit
// 7 of 0x11 is set, writes to 0 to 6 are dropped and register 7 takes only its line-compare bit.
// Example: register 7 holds 0x1F and 0x00 is written while locked, giving (0x1F & ~0x10) | 0 =
// 0x0F.
void writeCrtc(uint8_t index, uint8_t value) {
    VgaRegisters& r = display.vga;
    if (index >= sizeof r.crtc) return;
    if (index <= kCrtcOverflow && (r.crtc[kCrtcRetraceEnd] & kCrtcProtect) != 0) {
        if (index != kCrtcOverflow) return;
        value =
            static_cast<uint8_t>((r.crtc[index] & ~kOverflowLineCompare) | (value & kOverflowLineCompare));
    }
    r.crtc[index] = value;
}

}  // namespace

// Any mode other than 0x13 gets the text values. All three index registers return to 0.
void resetVgaRegisters(VgaRegisters& registers, uint8_t mode) {
    bool text = mode != 0x13;
    registers.miscOutput = text ? kMiscText : kMisc13h;
    std::memcpy(registers.sequencer, text ? kSequencerText : kSequencer13h, sizeof registers.sequencer);
    std::memcpy(registers.graphics, text ? kGraphicsText : kGraphics13h, sizeof registers.graphics);
    std::memcpy(registers.crtc, text ? kCrtcText : kCrtc13h, sizeof registers.crtc);
    registers.sequencerIndex = registers.graphicsIndex = registers.crtcIndex = 0;
}

// The mode set clears the planes after the registers are loaded. The planar picture starts black
// only if DAC colour 0 is black.
void resetPlanarDisplay(uint8_t mode) {
    resetVgaRegisters(display.vga, mode);
    std::memset(display.planes, 0, sizeof display.planes);
}

// CRTC 0x0C is the high byte and 0x0D the low byte. Example: 0x12 and 0x34 give 0x1234.
uint16_t planarDisplayStart(const VgaRegisters& registers) {
    return static_cast<uint16_t>((registers.crtc[kCrtcStartHigh] << 8) | registers.crtc[kCrtcStartLow]);
}

// Converts the 256 DAC colours to 8-bit RGB once per call, then looks up each pixel's plane byte
// in that table. The output buffer is resized to 256 x 480 x 3 on every call.
void renderPlanarPage(const Display& d, Picture& out) {
    out.width = kPlanarWidth;
    out.height = kPlanarHeight;
    out.rgb.resize(static_cast<size_t>(kPlanarWidth) * kPlanarHeight * 3);
    uint8_t rgb8[768];
    for (int i = 0; i < 768; ++i) rgb8[i] = dacTo8Bit(d.dac[i]);
    uint16_t start = planarDisplayStart(d.vga);
    uint8_t* p = out.rgb.data();
    for (int y = 0; y < kPlanarHeight; ++y) {
        for (int x = 0; x < kPlanarWidth; ++x) {
            // Example: start 0xFFF0, y = 1, x = 0 gives 0x10030, which wraps to 0x0030 in 16 bits.
            uint16_t address = static_cast<uint16_t>(start + 64 * y + x / 4);  // the address counter wraps
            const uint8_t* colour = &rgb8[d.planes[x % 4][address] * 3];
            *p++ = colour[0];
            *p++ = colour[1];
            *p++ = colour[2];
        }
    }
}

}  // namespace host

// The index ports take any value. A data write to an index past its register array is dropped,
// except CRTC writes, which writeCrtc checks itself. Writes to unknown ports are ignored.
void writePort(uint16_t port, uint8_t value) {
    host::VgaRegisters& r = host::display.vga;
    switch (port) {
        case kMiscOutputWrite:
            r.miscOutput = value;
            break;
        case kSequencerIndex:
            r.sequencerIndex = value;
            break;
        case kSequencerData:
            if (r.sequencerIndex >= sizeof r.sequencer) break;
            r.sequencer[r.sequencerIndex] = value;
            if (r.sequencerIndex == host::kSequencerMemoryMode) host::memoryModeWritten(value);
            break;
        case kGraphicsIndex:
            r.graphicsIndex = value;
            break;
        case kGraphicsData:
            if (r.graphicsIndex < sizeof r.graphics) r.graphics[r.graphicsIndex] = value;
            break;
        case kCrtcIndex:
            r.crtcIndex = value;
            break;
        case kCrtcData:
            host::writeCrtc(r.crtcIndex, value);
            break;
        default:
            break;
    }
}

// Reads mirror writePort. A data read at an out-of-range index, or any unknown port, returns 0xFF.
uint8_t readPort(uint16_t port) {
    const host::VgaRegisters& r = host::display.vga;
    switch (port) {
        case kMiscOutputRead:
            return r.miscOutput;
        case kSequencerIndex:
            return r.sequencerIndex;
        case kSequencerData:
            return r.sequencerIndex < sizeof r.sequencer ? r.sequencer[r.sequencerIndex] : 0xFF;
        case kGraphicsIndex:
            return r.graphicsIndex;
        case kGraphicsData:
            return r.graphicsIndex < sizeof r.graphics ? r.graphics[r.graphicsIndex] : 0xFF;
        case kCrtcIndex:
            return r.crtcIndex;
        case kCrtcData:
            return r.crtcIndex < sizeof r.crtc ? r.crtc[r.crtcIndex] : 0xFF;
        default:
            return 0xFF;
    }
}

// Copies the same bytes into every plane enabled in the sequencer map mask (low 4 bits). An offset
// past the plane is dropped, and the count is clipped at the plane's end. Example: mask 0x05
// writes planes 0 and 2; offset 65530 with count 10 writes 6 bytes.
void writeVideoWindow(uint32_t offset, const uint8_t* bytes, size_t count) {
    if (offset >= host::kPlaneBytes) return;
    if (count > host::kPlaneBytes - offset) count = host::kPlaneBytes - offset;
    uint8_t mask = host::display.vga.sequencer[host::kSequencerMapMask] & 0x0F;
    for (int plane = 0; plane < 4; ++plane) {
        if ((mask & (1 << plane)) != 0) std::memcpy(&host::display.planes[plane][offset], bytes, count);
    }
}

// Fills with the same mask and clipping rules as writeVideoWindow, with one value in place of a
// byte buffer.
void fillVideoWindow(uint32_t offset, uint8_t value, size_t count) {
    if (offset >= host::kPlaneBytes) return;
    if (count > host::kPlaneBytes - offset) count = host::kPlaneBytes - offset;
    uint8_t mask = host::display.vga.sequencer[host::kSequencerMapMask] & 0x0F;
    for (int plane = 0; plane < 4; ++plane) {
        if ((mask & (1 << plane)) != 0) std::memset(&host::display.planes[plane][offset], value, count);
    }
}
