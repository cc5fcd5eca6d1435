// The planar 256x480 mode of the blob field: 256 colours, 480 lines without doubling, four memory planes
// behind one 64 KB window, two pages (0x0000 and 0x8000) shown in turn, about 60 frames a second.
#pragma once

#include <cstdint>

// Window offsets of the two pages; each takes 480 x 64 = 30720 bytes of every plane.
constexpr uint32_t kPlanarPage0 = 0x0000;
constexpr uint32_t kPlanarPage1 = 0x8000;

// Enters the mode from mode 13h's registers; leaves the plane mask as the mode set did (all four planes).
// Leaving it is setVideoMode(0x13).
void setMode256x480();

// Sequencer register 2 (map mask) = mask: the planes a byte written to the window reaches.
void setPlaneMask(uint8_t mask);

// CRT controller start address (0x0C high byte, 0x0D low byte) = offset: the window offset of the first
// byte shown. Takes effect from the next frame.
void setDisplayStart(uint16_t offset);
