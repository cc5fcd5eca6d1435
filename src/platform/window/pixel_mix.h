// What the processor's scalers of the window share: where the channels go in an output pixel, the steps
// of a scale along one axis, and the mixing of pixels and rows.
#pragma once

#include <cstdint>

namespace host {

// One output position along an axis: the picture position it starts in and the share (0..255, in 256ths)
// of the next picture position it also covers.
struct ScaleStep {
    int index;
    uint32_t nextShare;
};

// Where the 8-bit channels go in a 32-bit output pixel.
struct PixelLayout {
    int redShift = 16;
    int greenShift = 8;
    int blueShift = 0;
    uint32_t alpha = 0;  // bits always set (an opaque alpha channel)
};

// a + (b - a) * share / 256 for each 8-bit channel of two 32-bit pixels, two channels per multiply.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t share) {
    uint32_t keep = 256 - share;
    uint32_t evenChannels = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * share) >> 8) & 0x00FF00FFu;
    uint32_t oddChannels = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * share) & 0xFF00FF00u;
    return evenChannels | oddChannels;
}

// Each byte of `out`: (a * wa + b * wb) / 256 of the same bytes of rows `a` and `b` (wa + wb <= 256), then
// `alpha` set in every pixel; sixteen bytes at a time where the processor has SSE2, as this is most of the
// window's drawing time.
void mixRows(const uint32_t* a, uint32_t wa, const uint32_t* b, uint32_t wb, uint32_t alpha, uint32_t* out,
             int pixels);

}  // namespace host
