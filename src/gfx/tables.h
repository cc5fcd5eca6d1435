// Fixed lookup tables built once at the start of loading: row offsets of a 320-wide frame, four integer
// sine and cosine tables of 256 angle steps, and the texture corners of the picture quad's triangles.
#pragma once

#include <cstdint>

#include "gfx/triangle.h"

// Byte offset of row i of a 320-wide frame: i * 320. Written by buildScreenTables.
extern int32_t rowOffsetTable[200];
// trunc(sin(a) * 45) and trunc(cos(a) * 50) for the angle a of index i (256ths of a turn). Written by
// buildScreenTables; indexed with 8-bit angles, so they wrap.
extern int32_t sinTable45[256];
extern int32_t cosTable50[256];
// trunc(sin(a) * 64) and trunc(cos(a) * 80). Written by buildKaleidoscopeTables.
extern int32_t sinTable64[256];
extern int32_t cosTable80[256];

// The two triangles of the picture quad. Their texture corners are set by buildScreenTables and never
// change (columns 0 to 255, rows 0 to 239 of a 256-wide texture); their screen corners are set by the
// users each frame.
extern TexturedTriangle quadTriangleA;
extern TexturedTriangle quadTriangleB;

// Fills rowOffsetTable, sinTable45, cosTable50 and the quad's texture corners.
void buildScreenTables();
// Fills sinTable64 and cosTable80.
void buildKaleidoscopeTables();
