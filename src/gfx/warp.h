// The coordinate-map warp: for every destination pixel a u map gives the texture column and a v map the
// texture row; a 16-bit scroll shifts the whole texture under the maps. One form draws straight to the
// screen at a variable height, the other renders a 256x256 texture for the rotating square.
#pragma once

#include <cstdint>

// Bytes of warpMaps: two maps back to back, the u map (texture columns) first, the v map (rows) second.
constexpr uint32_t kWarpMapsBytes = 131072;

// The two maps, filled by the warp effects from the data file in one of two layouts: screen (u map bytes
// 0..63999, v map 64000..127999, 320 wide, rows 0..183 read) or texture (u map 0..65535, v map
// 65536..131071, 256 wide).
extern uint8_t warpMaps[kWarpMapsBytes];

// Added to every texel index, modulo 65536: the low byte moves the texture right, the high byte down, the
// low byte's carry goes into the row. 0 at program start and never reset; each warp effect steps it.
extern uint16_t warpScroll;

// Offset of the warped picture's first row in videoMemory: 2560 (row 8) to 5120 (row 16), step 320. 2560
// at program start; set and stepped by the warp effects.
extern int32_t warpScreenOffset;

// Draws the 320x184 warped picture of workImage into videoMemory from warpScreenOffset on (screen layout
// maps) and blanks to colour 0 the bytes from 2560 up to it and from its end to 63999. Rows 0 to 7 are
// never touched. A warpScreenOffset outside 2560..5120 is taken as the nearer end of that range.
void warpToScreen();

// Renders the 256x256 warped picture of workImage into mainFrame (texture layout maps). Nothing blanked.
void warpToTexture();
