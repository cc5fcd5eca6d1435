// The ways of walking a warp pass over its pixels, behind warpToScreen and warpToTexture. No pixel
// reads another destination pixel, so all give the same picture; they differ only in speed.
#pragma once

#include <cstdint>

// One warp pass: which maps, texture and destination, and their shape.
struct WarpPass {
    const uint8_t* uMap;     // texture column for each destination pixel, rowBytes a row
    const uint8_t* vMap;     // texture row for each destination pixel, rowBytes a row
    const uint8_t* texture;  // 65536 texels, row * 256 + column
    uint8_t* destination;    // rowBytes a row
    uint32_t rowBytes;       // map and destination row length: 320 or 256 (a multiple of 4)
    uint32_t rows;           // 184 or 256 (a multiple of 8)
    uint16_t scroll;         // added to every texel index, modulo 65536
};

// Row after row, pixel after pixel.
void warpWalkRows(const WarpPass& pass);

// Bands of 8 rows; within a band, each column of 4-pixel groups from the band's top row to its bottom,
// four map bytes read and four texels stored at once.
void warpWalkBands(const WarpPass& pass);

// Row order, 32 pixels a step: first the 32 texel indices (a loop the compiler turns into vector
// arithmetic), then the 32 texel reads.
void warpWalkWide(const WarpPass& pass);
