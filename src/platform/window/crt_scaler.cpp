// The CRT look on this processor.
#include "platform/window/crt_scaler.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// The beam's brightness at `distance` scanlines from its centre: a Gaussian of 0.35 lines, so that the
// middle between two lines is about 70% as bright as a line's centre.
double beam(double distance) {
    constexpr double kSigma = 0.35;
    return std::exp(-distance * distance / (2 * kSigma * kSigma));
}

}  // namespace

std::vector<CrtScaler::RowMix> CrtScaler::rowMixes(int height, int outHeight) {
    // The monitor's scanlines: mode 13h's rows are shown twice.
    int lines = height == 200 ? 400 : height;
    int perRow = lines / height;
    std::vector<RowMix> rows(outHeight);
    for (int y = 0; y < outHeight; ++y) {
        // The output row's centre on the scanlines, and the two scanlines whose beams reach it most.
        double at = (y + 0.5) * lines / outHeight - 0.5;
        int upper = static_cast<int>(std::floor(at));
        double below = at - upper;
        int lower = upper + 1;
        double upperWeight = upper >= 0 ? beam(below) : 0.0;
        double lowerWeight = lower < lines ? beam(1.0 - below) : 0.0;
        double sum = upperWeight + lowerWeight;
        if (sum > 1.0) {
            upperWeight /= sum;
            lowerWeight /= sum;
        }
        auto row = [&](int line) { return std::min(std::max(line, 0), lines - 1) / perRow; };
        uint32_t first = static_cast<uint32_t>(std::lround(upperWeight * 256));
        uint32_t second = static_cast<uint32_t>(std::lround(lowerWeight * 256));
        if (first + second > 256) second = 256 - first;
        rows[y] = {row(upper), first, row(lower), second};
    }
    return rows;
}

void CrtScaler::scale(const uint8_t* rgb, int width, int height, const PixelLayout& layout, uint8_t* out,
                      int outPitch, int outWidth, int outHeight) {
    if (width != width_ || height != height_ || outWidth != outWidth_ || outHeight != outHeight_) {
        width_ = width;
        height_ = height;
        outWidth_ = outWidth;
        outHeight_ = outHeight;
        // Across, the beam is soft: each output pixel interpolates between the two picture pixels nearest
        // its centre.
        across_.assign(outWidth, ScaleStep{0, 0});
        for (int x = 0; x < outWidth; ++x) {
            double at = (x + 0.5) * width / outWidth - 0.5;
            int index = std::max(0, static_cast<int>(std::floor(at)));
            double share = at - index;
            if (index + 1 >= width) {
                index = width - 1;
                share = 0;
            }
            across_[x] = {index, static_cast<uint32_t>(std::lround(std::max(0.0, share) * 255))};
        }
        rows_ = rowMixes(height, outHeight);
        soft_.assign(static_cast<size_t>(height) * outWidth, 0);
    }
    packed_.resize(width);
    for (int y = 0; y < height; ++y) {
        // The row's pixels packed once, then each output pixel blends two of them.
        const uint8_t* source = &rgb[static_cast<size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &source[x * 3];
            packed_[x] = (uint32_t{p[0]} << layout.redShift) | (uint32_t{p[1]} << layout.greenShift) |
                         (uint32_t{p[2]} << layout.blueShift);
        }
        uint32_t* row = &soft_[static_cast<size_t>(y) * outWidth];
        for (int x = 0; x < outWidth; ++x) {
            const ScaleStep& step = across_[x];
            uint32_t pixel = packed_[step.index];
            row[x] = step.nextShare == 0 ? pixel : blend(pixel, packed_[step.index + 1], step.nextShare);
        }
    }
    for (int y = 0; y < outHeight; ++y) {
        const RowMix& mix = rows_[y];
        mixRows(&soft_[static_cast<size_t>(mix.first) * outWidth], mix.firstWeight,
                &soft_[static_cast<size_t>(mix.second) * outWidth], mix.secondWeight, layout.alpha,
                reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitch), outWidth);
    }
}

}  // namespace host
