// The plasma height map and its shade map. The draw order of the random source fixes the map, so the
// steps below keep the original order exactly, including the corner pairs of the second and fourth edge
// midpoints.
#include "gfx/plasma.h"

#include <cstring>

uint8_t plasmaMap[65536] = {};
uint8_t plasmaShadeMap[65536] = {};
uint32_t plasmaRandomState = 1;

namespace {

// One draw: state = state * 1103515245 + 12345 (wrapping modulo 2^32), giving bits 16 to 30, 0 to 32767.
uint32_t plasmaRandom() {
    plasmaRandomState = plasmaRandomState * 1103515245u + 12345u;
    return (plasmaRandomState >> 16) & 0x7FFF;
}

// Cell (x, y); both coordinates wrap modulo 256.
uint8_t& cell(int32_t x, int32_t y) {
    return plasmaMap[((static_cast<uint32_t>(y) & 255u) << 8) | (static_cast<uint32_t>(x) & 255u)];
}

// A displaced value: sum of the neighbours plus t minus a random amount up to about 2t, divided by the
// number of neighbours (shift 1 for two, 2 for four), less one, limited to 0..64. The sum is unsigned, so
// a displacement larger than the neighbours and t wraps to a huge value and gives 64.
uint8_t displaced(uint32_t neighbours, int32_t t, int shift) {
    uint32_t q = 32767u / (2u * static_cast<uint32_t>(t));
    uint32_t d = plasmaRandom() / q;
    uint32_t s = neighbours + static_cast<uint32_t>(t) - d;  // wraps below zero by design
    int64_t v = static_cast<int64_t>(s >> shift) - 1;
    if (v > 64) v = 64;
    if (v < 0) v = 0;
    return static_cast<uint8_t>(v);
}

// An edge midpoint: set from corners a and b unless it already holds a value (then no draw happens).
void setEdge(int32_t x, int32_t y, uint8_t a, uint8_t b, int32_t t) {
    uint8_t& target = cell(x, y);
    if (target == 0) target = displaced(uint32_t{a} + b, t, 1);
}

}  // namespace

void generatePlasma(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    while (x2 - x1 >= 2 || y2 - y1 >= 2) {
        // The corners as they stand now serve the whole pass, even when a midpoint below is a corner.
        const uint8_t tl = cell(x1, y1);
        const uint8_t tr = cell(x2, y1);
        const uint8_t bl = cell(x1, y2);
        const uint8_t br = cell(x2, y2);
        const int32_t xm = (x1 + x2) >> 1;
        const int32_t ym = (y1 + y2) >> 1;
        const int32_t t = 5 * ((x2 - x1) + (y2 - y1)) / 3;

        // Top, left, right, bottom; the left takes the bottom corners and the bottom the left corners.
        setEdge(xm, y1, tl, tr, t);
        setEdge(x1, ym, bl, br, t);
        setEdge(x2, ym, tr, br, t);
        setEdge(xm, y2, tl, bl, t);
        cell(xm, ym) = displaced(uint32_t{tl} + tr + bl + br, t, 2);

        generatePlasma(x1, y1, xm, ym);
        generatePlasma(xm, y1, x2, ym);
        generatePlasma(x1, ym, xm, y2);
        // The fourth quarter by the loop.
        x1 = xm;
        y1 = ym;
    }
}

void shadePlasma() {
    for (int32_t x = 0; x < 256; ++x) {
        for (int32_t y = 0; y < 256; ++y) {
            const int32_t h = cell(x, y);
            const int32_t n = cell(x, y - 1);  // row 0 looks at row 255
            int32_t v = h >> 1;
            if (n < h) {
                v -= 5 * (h - n);
                if (v < 0) v = 0;
            } else if (n > h) {
                v += 3 * (n - h);
                if (v > 64) v = 64;
            }
            plasmaShadeMap[(y << 8) | x] = static_cast<uint8_t>(v);
        }
    }
}

void buildPlasmaMaps() {
    std::memset(plasmaMap, 0, sizeof plasmaMap);
    plasmaRandomState = 1;
    plasmaMap[0] = 64;  // the first corner starts at 64
    generatePlasma(0, 0, 255, 255);
    shadePlasma();
}
