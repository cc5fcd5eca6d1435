// The warp's walks. The index of a texel is the row byte beside the column byte (row * 256 + column)
// plus the scroll, as a 16-bit sum that wraps: no multiplication per pixel.
#include "gfx/warp_walk.h"

#include <bit>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little, "four map bytes are read as one word");

// The texel index of map bytes (column c, row r) under `scroll`; the 16-bit sum wraps by design.
inline uint16_t texelIndex(uint32_t c, uint32_t r, uint16_t scroll) {
    return static_cast<uint16_t>(((r << 8) | c) + scroll);
}

}  // namespace

void warpWalkRows(const WarpPass& pass) {
    uint32_t pixels = pass.rowBytes * pass.rows;
    for (uint32_t p = 0; p < pixels; ++p) {
        pass.destination[p] = pass.texture[texelIndex(pass.uMap[p], pass.vMap[p], pass.scroll)];
    }
}

void warpWalkBands(const WarpPass& pass) {
    const uint8_t* texture = pass.texture;
    uint16_t scroll = pass.scroll;
    for (uint32_t band = 0; band < pass.rows; band += 8) {
        uint32_t bandStart = band * pass.rowBytes;
        for (uint32_t x = 0; x < pass.rowBytes; x += 4) {
            // Down the band's 8 rows: the 8 map rows and destination rows in use stay in the cache.
            for (uint32_t p = bandStart + x; p < bandStart + 8 * pass.rowBytes + x; p += pass.rowBytes) {
                uint32_t u, v;
                std::memcpy(&u, pass.uMap + p, 4);
                std::memcpy(&v, pass.vMap + p, 4);
                uint32_t four = uint32_t{texture[texelIndex(u & 0xFF, v & 0xFF, scroll)]} |
                                uint32_t{texture[texelIndex((u >> 8) & 0xFF, (v >> 8) & 0xFF, scroll)]} << 8 |
                                uint32_t{texture[texelIndex((u >> 16) & 0xFF, (v >> 16) & 0xFF, scroll)]}
                                    << 16 |
                                uint32_t{texture[texelIndex(u >> 24, v >> 24, scroll)]} << 24;
                std::memcpy(pass.destination + p, &four, 4);  // one 32-bit store
            }
        }
    }
}

void warpWalkWide(const WarpPass& pass) {
    constexpr uint32_t kStep = 32;
    const uint8_t* texture = pass.texture;
    uint16_t scroll = pass.scroll;
    uint32_t pixels = pass.rowBytes * pass.rows;
    for (uint32_t p = 0; p < pixels; p += kStep) {
        const uint8_t* u = pass.uMap + p;
        const uint8_t* v = pass.vMap + p;
        uint8_t* destination = pass.destination + p;
        // Local pointers and a local index array: nothing aliases, so the first loop vectorises.
        uint16_t index[kStep];
        for (uint32_t i = 0; i < kStep; ++i) index[i] = texelIndex(u[i], v[i], scroll);
        for (uint32_t i = 0; i < kStep; ++i) destination[i] = texture[index[i]];
    }
}
