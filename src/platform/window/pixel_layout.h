// What the processor's scalers of the window share: where the channels go in an output pixel, and the
// steps of a scale along one axis.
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

}  // namespace host
