// The CRT look, drawn on this processor: each scanline of the monitor is a beam, soft across (each pixel
// takes a quarter of each neighbour) and round down (bright at its centre, dark between lines), and where the
// beams of neighbouring lines overlap their colours meet, as the planar mode's line-by-line colour
// channels do on the monitor it was made for. Mode 13h's 200 rows are shown twice each (400 scanlines).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/pixel_mix.h"

namespace host {

class CrtScaler {
  public:
    // Draws a `width` x `height` RGB picture (3 bytes a pixel) into 32-bit pixels of `layout`, an output of
    // `outWidth` x `outHeight` pixels whose rows are `outPitch` bytes apart. Keeps its tables and scratch
    // rows from one picture to the next of the same sizes.
    void scale(const uint8_t* rgb, int width, int height, const PixelLayout& layout, uint8_t* out,
               int outPitch, int outWidth, int outHeight);

    // One output row: picture rows `first` and `second` weighted by `firstWeight` and `secondWeight`
    // (256ths; they add up to at most 256, less between scanlines).
    struct RowMix {
        int first;
        uint32_t firstWeight;
        int second;
        uint32_t secondWeight;
    };
    // The rows of an output `outHeight` high over a picture `height` high (public for the tests).
    static std::vector<RowMix> rowMixes(int height, int outHeight);

  private:
    int width_ = 0, height_ = 0, outWidth_ = 0, outHeight_ = 0;
    // Output pixels across: `count` copies of picture column `index`, or (share > 0) one pixel that blends
    // it with the next column.
    struct Span {
        int index;
        uint32_t share;
        int count;
    };
    std::vector<Span> spans_;
    std::vector<RowMix> rows_;       // for each output row
    std::vector<uint32_t> soft_;     // each picture row drawn across, soft, outWidth_ pixels a row
    std::vector<uint32_t> packed_;   // one picture row as output pixels
    std::vector<uint32_t> softRow_;  // that row made soft across, one pixel a picture pixel (and one beyond)
};

}  // namespace host
