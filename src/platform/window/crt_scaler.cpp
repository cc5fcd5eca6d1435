// The CRT look on this processor.
#include "platform/window/crt_scaler.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {
namespace {

// The beam's brightness at `distance` scanlines from its centre: a Gaussian of 0.35 lines, so that the
// middle between two lines is about 70% as bright as a line's centre.
double beam(double distance) {
    constexpr double kSigma = 0.35;
    return std::exp(-distance * distance / (2 * kSigma * kSigma));
}

// a * wa + b * wb in 256ths for each 8-bit channel (wa + wb <= 256), sixteen bytes at a time with SSE2.
void mixRows(const uint32_t* a, uint32_t wa, const uint32_t* b, uint32_t wb, uint32_t alpha, uint32_t* out,
             int pixels) {
    const uint8_t* first = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* second = reinterpret_cast<const uint8_t*>(b);
    uint8_t* target = reinterpret_cast<uint8_t*>(out);
    int bytes = pixels * 4;
    int i = 0;
#if defined(__SSE2__)
    const __m128i weightA = _mm_set1_epi16(static_cast<int16_t>(wa));
    const __m128i weightB = _mm_set1_epi16(static_cast<int16_t>(wb));
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(alpha));
    for (; i + 16 <= bytes; i += 16) {
        __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
        __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second + i));
        // 255 * 256 fits 16 bits unsigned: the weights add up to at most 256.
        __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), weightA),
                                    _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), weightB));
        __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), weightA),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), weightB));
        __m128i mixed = _mm_packus_epi16(_mm_srli_epi16(low, 8), _mm_srli_epi16(high, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_or_si128(mixed, opaque));
    }
#endif
    int tail = i / 4;
    for (; i < bytes; ++i) target[i] = static_cast<uint8_t>((first[i] * wa + second[i] * wb) >> 8);
    for (int p = tail; p < pixels; ++p) out[p] |= alpha;
}

// a + (b - a) * share / 256 for each 8-bit channel of two 32-bit pixels, two channels per multiply.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t share) {
    uint32_t keep = 256 - share;
    uint32_t evenChannels = (((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * share) >> 8) & 0x00FF00FFu;
    uint32_t oddChannels = (((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * share) & 0xFF00FF00u;
    return evenChannels | oddChannels;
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
