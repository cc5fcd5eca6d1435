// The show's plasma terrain and column ray caster, repeated here only to preview block 10's shades.
#include "landscape_preview.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace gen {
namespace {

// The show's fixed plasma: midpoint displacement with its own random generator.
struct Plasma {
    // Height map of 256 x 256 cells. A value of 0 means not yet set.
    std::vector<uint8_t> map = std::vector<uint8_t>(65536, 0);
    uint32_t state = 1;
    // Linear congruential step that keeps 15 bits, so results are 0..32767.
    uint32_t draw() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    }
    // Both coordinates wrap with & 0xFF, so the map tiles and y - 1 at row 0 reads row 255.
    uint8_t& cell(int x, int y) { return map[static_cast<size_t>((y & 0xFF) * 256 + (x & 0xFF))]; }
    // Clamps heights to 0..64.
    static uint8_t limit(int32_t v) { return static_cast<uint8_t>(v > 64 ? 64 : (v < 0 ? 0 : v)); }
    void edge(int x, int y, int a, int b, int t) {
        // Only fills cells still at 0, so an edge shared by two squares is set once. A cell whose
        // computed value was 0 can be set again.
        if (cell(x, y) != 0) return;
        // d ends up in roughly 0..2t, so the midpoint is (a + b) / 2 moved by up to about ±t/2 and
        // then lowered by 1.
        uint32_t q = 32767u / static_cast<uint32_t>(2 * t);
        uint32_t d = draw() / q;
        uint32_t s = static_cast<uint32_t>(a + b + t) - d;
        cell(x, y) = limit(static_cast<int32_t>(s >> 1) - 1);
    }
    // Subdivides into quadrants. Three are handled by recursion and the bottom-right one by
    // looping.
    void generate(int x1, int y1, int x2, int y2) {
        while (x2 - x1 >= 2 || y2 - y1 >= 2) {
            int tl = cell(x1, y1), tr = cell(x2, y1), bl = cell(x1, y2), br = cell(x2, y2);
            int xm = (x1 + x2) >> 1, ym = (y1 + y2) >> 1;
            // Displacement scales with square size. For example, 255 + 255 gives t = 850, halving
            // at each level.
            int t = 5 * ((x2 - x1) + (y2 - y1)) / 3;
            edge(xm, y1, tl, tr, t);
            edge(x1, ym, bl, br, t);
            edge(x2, ym, tr, br, t);
            edge(xm, y2, tl, bl, t);
            uint32_t q = 32767u / static_cast<uint32_t>(2 * t);
            uint32_t d = draw() / q;
            uint32_t s = static_cast<uint32_t>(tl + tr + bl + br + t) - d;
            cell(xm, ym) = limit(static_cast<int32_t>(s >> 2) - 1);
            generate(x1, y1, xm, ym);
            generate(xm, y1, x2, ym);
            generate(x1, ym, xm, y2);
            x1 = xm;
            y1 = ym;
        }
    }
};

}  // namespace

IndexedImage landscapeFrame(const DataSet& set, int frames) {
    Plasma plasma;
    // Corner (0, 0) is seeded high and the other corners stay 0.
    plasma.cell(0, 0) = 64;
    plasma.generate(0, 0, 255, 255);
    std::vector<uint8_t> shade(65536);
    for (int x = 0; x < 256; ++x) {
        for (int y = 0; y < 256; ++y) {
            // Shades each cell against the cell at y - 1. For example, h = 40 and n = 38 gives 20
            // - 10 = 10 (darker), while n = 44 gives 20 + 12 = 32.
            int h = plasma.cell(x, y), n = plasma.cell(x, y - 1), base = h >> 1, v = base;
            if (n < h) v = std::max(0, base - 5 * (h - n));
            if (n > h) v = std::min(64, base + 3 * (n - h));
            shade[static_cast<size_t>(y * 256 + x)] = static_cast<uint8_t>(v);
        }
    }
    // Uses block 10's palette and figures, so buildFigures must have filled images[9] first.
    const IndexedImage& figures = set.images[9];
    IndexedImage out(320, 200);
    out.palette = figures.palette;
    // Camera coordinates use the top 8 bits as the cell. Each frame moves one cell in x and 7/16
    // of a cell in y.
    uint32_t cameraX = 0x7F000000u + 0x1000000u * static_cast<uint32_t>(frames);
    uint32_t cameraY = 0x7F000000u + 0x700000u * static_cast<uint32_t>(frames);
    // Headings use 2048 steps per turn, and each screen column is one step further round.
    int viewAngle = (4 * frames) % 2048;
    for (int c = 0; c < 320; ++c) {
        int e = (viewAngle + c) % 2048;
        double angle = 2.0 * 3.14159265358979 * e / 2048.0;
        int32_t dx = static_cast<int32_t>(std::nearbyint(8323072.0 * std::sin(angle)));
        int32_t dy = static_cast<int32_t>(std::nearbyint(8323072.0 * std::cos(angle)));
        uint32_t x = cameraX, y = cameraY;
        int32_t h = 0x12C0000, s = -0x25800;
        uint32_t d = 0;
        int row = 199;
        while (true) {
            int cell = static_cast<int>((y >> 24) * 256 + (x >> 24));
            int32_t terrain = plasma.map[static_cast<size_t>(cell)] * 65536;
            uint32_t nx = x + static_cast<uint32_t>(dx), ny = y + static_cast<uint32_t>(dy);
            int32_t nh = h + s;
            uint32_t nd = d + 0x300;
            // The ray ends when its distance budget runs out.
            if (nd >= 0x2EE00u) break;
            // While the ray is above the terrain it only moves forward.
            if (nh > terrain) {
                x = nx, y = ny, h = nh, d = nd;
                continue;
            }
            if (row < 0) break;
            // On a hit, the column's next row up is drawn and the ray is tilted upward by raising
            // h and s.
            out.at(c, row) = shade[static_cast<size_t>(cell)];
            row -= 1;
            h += static_cast<int32_t>(d);
            s += 0x300;
        }
    }
    // Pastes figure A's 113 x 158 rectangle at x = 103. Index 0 is skipped, so the terrain shows
    // through.
    for (int y = 0; y < 158; ++y) {
        for (int x = 0; x < 113; ++x) {
            uint8_t c = figures.at(79 + x, 21 + y);
            if (c != 0) out.at(103 + x, 21 + y) = c;
        }
    }
    return out;
}

}  // namespace gen
