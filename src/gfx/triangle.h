// The input record of the textured triangle rasterizer.
#pragma once

#include <cstdint>

// One textured triangle: texture corners (u = column of a 256-wide texture, v = row), then screen corners.
// The rasterizer reads these twelve fields only; vertex order and winding do not matter.
struct TexturedTriangle {
    int32_t texU0, texV0, texU1, texV1, texU2, texV2;
    int32_t x0, y0, x1, y1, x2, y2;
};
