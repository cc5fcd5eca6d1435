// The register program of the planar 256x480 mode: 480-line timing at the 25.175 MHz dot clock, 64
// character clocks shown, one scan line per pixel row, chain-4 off.
#include "effects/planar_mode.h"

#include "platform/platform.h"
#include "platform/vga_ports.h"

namespace {

// A register number and the value it gets.
struct RegisterValue {
    uint8_t index;
    uint8_t value;
};

// Colour I/O, video RAM on, 25.175 MHz dot clock, both sync pulses negative (480-line monitor timing).
constexpr uint8_t kMiscOutputValue = 0xE3;

// The CRT controller, in the order written: 100 character clocks a line of which 64 are shown, a vertical
// total of 0x20D, retrace from line 490, 480 lines shown, 64 bytes a row, byte addressing. The value of
// 0x11 locks registers 0 to 7 again, after they have been written.
constexpr RegisterValue kCrtcProgram[] = {
    {0x00, 0x5F}, {0x01, 0x3F}, {0x02, 0x40}, {0x03, 0x82}, {0x04, 0x4E}, {0x05, 0x96},
    {0x06, 0x0D}, {0x07, 0x3E}, {0x08, 0x00}, {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC},
    {0x12, 0xDF}, {0x13, 0x20}, {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3},
};

// Sequencer: 8-dot character clock; chain-4 off, odd/even off, extended memory.
constexpr RegisterValue kSequencerProgram[] = {{0x01, 0x01}, {0x04, 0x06}};

// Graphics controller: 256-colour shift mode, write and read mode 0; graphics, 64 KB window at 0xA0000.
constexpr RegisterValue kGraphicsProgram[] = {{0x05, 0x40}, {0x06, 0x05}};

// CRT controller register 0x11 and its lock bit over registers 0 to 7.
constexpr uint8_t kCrtcRetraceEnd = 0x11;
constexpr uint8_t kCrtcProtect = 0x80;

template <size_t n>
void program(uint16_t indexPort, uint16_t dataPort, const RegisterValue (&values)[n]) {
    for (const RegisterValue& r : values) {
        writePort(indexPort, r.index);
        writePort(dataPort, r.value);
    }
}

}  // namespace

void setMode256x480() {
    setVideoMode(0x13);
    // Unlock CRT controller registers 0 to 7.
    writePort(kCrtcIndex, kCrtcRetraceEnd);
    writePort(kCrtcData, static_cast<uint8_t>(readPort(kCrtcData) & ~kCrtcProtect));
    writePort(kMiscOutputWrite, kMiscOutputValue);
    program(kCrtcIndex, kCrtcData, kCrtcProgram);
    program(kSequencerIndex, kSequencerData, kSequencerProgram);
    program(kGraphicsIndex, kGraphicsData, kGraphicsProgram);
}

void setPlaneMask(uint8_t mask) {
    writePort(kSequencerIndex, 0x02);
    writePort(kSequencerData, mask);
}

void setDisplayStart(uint16_t offset) {
    writePort(kCrtcIndex, 0x0C);
    writePort(kCrtcData, static_cast<uint8_t>(offset >> 8));
    writePort(kCrtcIndex, 0x0D);
    writePort(kCrtcData, static_cast<uint8_t>(offset & 0xFF));
}
