// The CRT look on this processor.
#include "platform/window/crt_scaler.h"

#include "platform/window/surface_view.h"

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
        // A beam's far tail (under 3%) is left out: where a line's centre meets a row's, the row is then a
        // plain copy.
        if (upperWeight < 0.03) upperWeight = 0;
        if (lowerWeight < 0.03) lowerWeight = 0;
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
        // Across: whole pixels with their seams blended (as the sharp scale), as runs.
        spans_.clear();
        for (const ScaleStep& step : scaleSteps(width, outWidth)) {
            if (step.nextShare == 0 && !spans_.empty() && spans_.back().share == 0 &&
                spans_.back().index == step.index) {
                ++spans_.back().count;
            } else {
                spans_.push_back({step.index, step.nextShare, 1});
            }
        }
        rows_ = rowMixes(height, outHeight);
        soft_.assign(static_cast<size_t>(height) * outWidth, 0);
    }
    packed_.resize(width + 2);
    softRow_.resize(width + 1);
    for (int y = 0; y < height; ++y) {
        // The row's pixels packed once (the edge pixels repeated beyond the ends), then the beam made soft
        // across: each pixel takes a quarter of each neighbour ([1 2 1] / 4), once a picture pixel; then
        // the row is enlarged from the soft pixels.
        const uint8_t* source = &rgb[static_cast<size_t>(y) * width * 3];
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &source[x * 3];
            packed_[x + 1] = (uint32_t{p[0]} << layout.redShift) | (uint32_t{p[1]} << layout.greenShift) |
                             (uint32_t{p[2]} << layout.blueShift);
        }
        packed_[0] = packed_[1];
        packed_[width + 1] = packed_[width];
        for (int x = 0; x < width; ++x) {
            const uint32_t* p = &packed_[x + 1];
            softRow_[x] = blend(p[0], blend(p[-1], p[1], 128), 128);
        }
        // Beyond the right end: the edge pixel, as the packed row repeats it.
        softRow_[width] = packed_[width];
        uint32_t* at = &soft_[static_cast<size_t>(y) * outWidth];
        for (const Span& span : spans_) {
            const uint32_t pixel = softRow_[span.index];
            if (span.share == 0) {
                std::fill(at, at + span.count, pixel);
                at += span.count;
            } else {
                *at++ = blend(pixel, softRow_[span.index + 1], span.share);
            }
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
