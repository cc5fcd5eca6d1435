// Sharp scaling of a picture to a chosen size: every output pixel is the area-weighted mean of the source
// pixels it covers, so pixels stay crisp blocks (an exact integer factor is plain pixel repetition) and only
// the seams between them are blended when the factor is not whole.
#pragma once

#include <cstdint>
#include <vector>

namespace host {

class SharpScaler {
  public:
    // Scales `rgb` (srcWidth x srcHeight, 8-bit RGB, row-major) to dstWidth x dstHeight into `out`.
    void scale(const uint8_t* rgb, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
               std::vector<uint8_t>& out);

  private:
    // One source pixel's share of an output pixel, in 1/65536ths.
    struct Tap {
        int source;
        uint32_t weight;
    };
    // For each output index along one axis, its taps (first tap index and count into `taps`).
    struct Axis {
        int srcSize = 0;
        int dstSize = 0;
        std::vector<Tap> taps;
        std::vector<int> first;  // dstSize + 1 entries: taps of output o are [first[o], first[o + 1])
    };
    static void build(Axis& axis, int srcSize, int dstSize);

    Axis horizontal_;
    Axis vertical_;
    std::vector<uint32_t> rows_;  // the source scaled across: srcHeight rows of dstWidth * 3 sums
};

}  // namespace host
