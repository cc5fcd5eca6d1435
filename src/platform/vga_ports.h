// The VGA's own ports and its planar video window, as the one effect that programs the adapter directly
// sees them: register writes go to the emulated register file, whose values decide what is shown.
#pragma once

#include <cstddef>
#include <cstdint>

// Port numbers of the adapter (colour I/O addresses).
constexpr uint16_t kMiscOutputWrite = 0x3C2;  // miscellaneous output, write
constexpr uint16_t kMiscOutputRead = 0x3CC;   // miscellaneous output, read
constexpr uint16_t kSequencerIndex = 0x3C4;
constexpr uint16_t kSequencerData = 0x3C5;
constexpr uint16_t kGraphicsIndex = 0x3CE;
constexpr uint16_t kGraphicsData = 0x3CF;
constexpr uint16_t kCrtcIndex = 0x3D4;
constexpr uint16_t kCrtcData = 0x3D5;

// Writes a byte to an I/O port of the emulated VGA: 0x3C2 (miscellaneous output), 0x3C4/0x3C5
// (sequencer index/data), 0x3CE/0x3CF (graphics controller index/data), 0x3D4/0x3D5 (CRT controller
// index/data). CRT controller registers 0 to 7 ignore writes while bit 7 of register 0x11 is set (bit 4 of
// register 7 stays writable). Other ports are not decoded.
void writePort(uint16_t port, uint8_t value);

// Reads a byte from an I/O port: the data ports give the register their index selects, 0x3CC the
// miscellaneous output; anything else reads 0xFF (nothing answers).
uint8_t readPort(uint16_t port);

// Writes `count` bytes from `offset` on into the 64 KB video window: the byte written at window offset a is
// stored at offset a of every plane whose bit is set in the plane mask (sequencer register 2). Bytes that
// would land past the window's end are dropped. The planes are shown only in the planar 256x480 mode.
void writeVideoWindow(uint32_t offset, const uint8_t* bytes, size_t count);

// Writes `count` copies of `value` from window offset `offset` on, with the same rules.
void fillVideoWindow(uint32_t offset, uint8_t value, size_t count);
