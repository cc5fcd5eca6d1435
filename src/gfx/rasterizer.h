// The textured triangle rasterizer: affine texture mapping in 16.16 fixed point, clipped to a fixed
// window that covers the screen, colour 0 of the texture transparent.
#pragma once

#include <cstdint>

#include "gfx/triangle.h"

// The clip window, fixed: rows clipTop..clipBottom may be drawn; spans start at clipLeft at the earliest
// and end before clipRight at the latest, so column 319 is never drawn.
constexpr int32_t clipTop = 0;
constexpr int32_t clipBottom = 199;
constexpr int32_t clipLeft = 0;
constexpr int32_t clipRight = 319;

// Draws `triangle` into `destination` (a 320x200 FrameBuffer) with texels from `texture`, a 256-wide
// texture of 65536 bytes addressed as v * 256 + u. Covers the rows from the highest vertex down to the row
// above the lowest, and on each row the columns from the left edge up to the column before the right
// edge, so triangles that share an edge neither overlap nor leave a gap. Texel 0 leaves the pixel alone.
// Needs rowOffsetTable (buildScreenTables). Not re-entrant: the span tables are static.
void drawTexturedTriangle(const TexturedTriangle& triangle, uint8_t* destination, const uint8_t* texture);
