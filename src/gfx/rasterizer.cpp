// The textured triangle rasterizer. Pass one walks each edge from its upper end and records, per row, the
// leftmost and rightmost edge x with its texture coordinates; pass two clips and fills each row's span.
#include "gfx/rasterizer.h"

#include <algorithm>
#include <utility>

#include "gfx/tables.h"

namespace {

using Fixed16 = int32_t;  // signed 16.16

// Per-row span ends of the triangle being drawn. The x tables are reset to the opposite sides of the
// window at every call; the coordinate tables (whole texels) are only read where their x was written
// or where the span draws nothing.
int32_t spanMinX[200];
int32_t spanMinU[200];
int32_t spanMinV[200];
int32_t spanMaxX[200];
int32_t spanMaxU[200];
int32_t spanMaxV[200];

// v << 16 as a 16.16 value; wraps modulo 2^32 for inputs outside the documented range.
inline Fixed16 toFixed(int32_t v) {
    return static_cast<Fixed16>(static_cast<uint32_t>(v) << 16);
}

// b - a, wrapping modulo 2^32 (never overflows, whatever the inputs).
inline int32_t difference(int32_t b, int32_t a) {
    return static_cast<int32_t>(static_cast<uint32_t>(b) - static_cast<uint32_t>(a));
}

// Integer part of a 16.16 value, rounding toward minus infinity.
inline int32_t wholePart(uint32_t fixed) {
    return static_cast<int32_t>(fixed) >> 16;
}

// Records the edge from A to B in the span tables, one candidate per row from the upper end's row down to
// the row above the lower end's. A horizontal edge records nothing.
void scanEdge(int32_t xA, int32_t yA, int32_t xB, int32_t yB, int32_t uA, int32_t vA, int32_t uB,
              int32_t vB) {
    if (yA > yB) {
        std::swap(xA, xB);
        std::swap(yA, yB);
        std::swap(uA, uB);
        std::swap(vA, vB);
    }
    int64_t dy = int64_t{yB} - yA;
    if (dy == 0) return;
    // Steps truncate toward zero; the sums below wrap modulo 2^32 by design.
    uint32_t stepX = static_cast<uint32_t>(toFixed(difference(xB, xA)) / dy);
    uint32_t stepU = static_cast<uint32_t>(toFixed(difference(uB, uA)) / dy);
    uint32_t stepV = static_cast<uint32_t>(toFixed(difference(vB, vA)) / dy);
    uint32_t x = static_cast<uint32_t>(toFixed(xA));
    uint32_t u = static_cast<uint32_t>(toFixed(uA));
    uint32_t v = static_cast<uint32_t>(toFixed(vA));
    int32_t y = yA;
    // Rows above the window only step: k steps at once give the same sums.
    if (y < clipTop) {
        int32_t first = std::min(clipTop, yB);
        uint32_t skipped = static_cast<uint32_t>(difference(first, y));
        x += stepX * skipped;
        u += stepU * skipped;
        v += stepV * skipped;
        y = first;
    }
    int32_t end = std::min(yB, clipBottom + 1);
    for (; y < end; ++y) {
        int32_t edgeX = wholePart(x);
        if (edgeX < spanMinX[y]) {
            spanMinX[y] = edgeX;
            spanMinU[y] = wholePart(u);
            spanMinV[y] = wholePart(v);
        }
        if (edgeX > spanMaxX[y]) {
            spanMaxX[y] = edgeX;
            spanMaxU[y] = wholePart(u);
            spanMaxV[y] = wholePart(v);
        }
        x += stepX;
        u += stepU;
        v += stepV;
    }
}

// Fills `count` pixels from `pixel` on. The texel index wraps at 16 bits, so no read leaves the 65536
// bytes of the texture whatever the coordinates.
inline void drawTexturedSpan(uint8_t* pixel, int32_t count, const uint8_t* texture, uint32_t u, uint32_t v,
                             uint32_t du, uint32_t dv) {
    for (; count > 0; --count, ++pixel) {
        uint8_t texel = texture[((v >> 16) * 256 + (u >> 16)) & 0xFFFF];
        if (texel != 0) *pixel = texel;
        u += du;
        v += dv;
    }
}

}  // namespace

void drawTexturedTriangle(const TexturedTriangle& t, uint8_t* destination, const uint8_t* texture) {
    for (int32_t y = clipTop; y <= clipBottom; ++y) {
        spanMinX[y] = clipRight;
        spanMaxX[y] = clipLeft;
    }
    scanEdge(t.x0, t.y0, t.x1, t.y1, t.texU0, t.texV0, t.texU1, t.texV1);
    scanEdge(t.x1, t.y1, t.x2, t.y2, t.texU1, t.texV1, t.texU2, t.texV2);
    scanEdge(t.x2, t.y2, t.x0, t.y0, t.texU2, t.texV2, t.texU0, t.texV0);

    int32_t top = std::max(std::min({clipBottom, t.y0, t.y1, t.y2}), clipTop);
    int32_t bottom = std::min(std::max({clipTop, t.y0, t.y1, t.y2}), clipBottom);
    for (int32_t y = top; y <= bottom; ++y) {
        int32_t minX = spanMinX[y];
        int32_t maxX = spanMaxX[y];
        if (minX > maxX) continue;  // no edge crossed this row
        int64_t width = int64_t{maxX} - minX;
        Fixed16 du = toFixed(difference(spanMaxU[y], spanMinU[y]));
        Fixed16 dv = toFixed(difference(spanMaxV[y], spanMinV[y]));
        if (width != 0) {
            du = static_cast<Fixed16>(du / width);
            dv = static_cast<Fixed16>(dv / width);
        }
        uint32_t u = static_cast<uint32_t>(toFixed(spanMinU[y]));
        uint32_t v = static_cast<uint32_t>(toFixed(spanMinV[y]));
        int32_t start = minX;
        if (minX < clipLeft) {
            // The texture stays anchored to the triangle: advance it over the clipped columns.
            uint32_t clipped = static_cast<uint32_t>(difference(clipLeft, minX));
            u += static_cast<uint32_t>(du) * clipped;
            v += static_cast<uint32_t>(dv) * clipped;
            start = clipLeft;
        }
        int32_t end = std::min(maxX, clipRight);
        if (end > start) {
            drawTexturedSpan(destination + rowOffsetTable[y] + start, end - start, texture, u, v,
                             static_cast<uint32_t>(du), static_cast<uint32_t>(dv));
        }
    }
}
