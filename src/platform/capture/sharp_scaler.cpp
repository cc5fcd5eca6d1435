// Area-weighted sharp scaling, separable: across each source row first, then down each column.
#include "platform/capture/sharp_scaler.h"

#include <algorithm>
#include <cstring>

namespace host {

void SharpScaler::build(Axis& axis, int srcSize, int dstSize) {
    if (axis.srcSize == srcSize && axis.dstSize == dstSize) return;
    axis.srcSize = srcSize;
    axis.dstSize = dstSize;
    axis.taps.clear();
    axis.first.assign(static_cast<size_t>(dstSize) + 1, 0);
    // Output pixel o covers source [o * src / dst, (o + 1) * src / dst); in units of 1/dst source pixels
    // that is [o * src, (o + 1) * src), so the overlap with source pixel s is exact integer arithmetic.
    const int64_t span = srcSize;  // width of an output pixel, in 1/dst source pixels
    for (int o = 0; o < dstSize; ++o) {
        axis.first[static_cast<size_t>(o)] = static_cast<int>(axis.taps.size());
        int64_t begin = static_cast<int64_t>(o) * srcSize;
        int64_t end = begin + span;
        uint32_t given = 0;
        size_t largest = axis.taps.size();
        for (int64_t s = begin / dstSize; s * dstSize < end; ++s) {
            int64_t overlap = std::min(end, (s + 1) * dstSize) - std::max(begin, s * dstSize);
            if (overlap <= 0) continue;
            auto weight = static_cast<uint32_t>(overlap * 65536 / span);
            axis.taps.push_back(Tap{static_cast<int>(s), weight});
            given += weight;
            if (weight > axis.taps[largest].weight) largest = axis.taps.size() - 1;
        }
        // The weights sum to exactly 65536: the rounding remainder goes to the largest share.
        axis.taps[largest].weight += 65536 - given;
    }
    axis.first[static_cast<size_t>(dstSize)] = static_cast<int>(axis.taps.size());
}

void SharpScaler::scale(const uint8_t* rgb, int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                        std::vector<uint8_t>& out) {
    build(horizontal_, srcWidth, dstWidth);
    build(vertical_, srcHeight, dstHeight);
    const size_t rowSums = static_cast<size_t>(dstWidth) * 3;
    if (horizontal_.taps.size() == static_cast<size_t>(dstWidth) &&
        vertical_.taps.size() == static_cast<size_t>(dstHeight)) {
        // Whole factors both ways: every output pixel is one source pixel; rows repeat as they are.
        out.resize(rowSums * static_cast<size_t>(dstHeight));
        for (int o = 0; o < dstHeight; ++o) {
            uint8_t* row = out.data() + rowSums * static_cast<size_t>(o);
            int source = vertical_.taps[static_cast<size_t>(o)].source;
            if (o > 0 && vertical_.taps[static_cast<size_t>(o) - 1].source == source) {
                std::memcpy(row, row - rowSums, rowSums);
                continue;
            }
            const uint8_t* in = rgb + static_cast<size_t>(source) * static_cast<size_t>(srcWidth) * 3;
            for (int x = 0; x < dstWidth; ++x)
                std::memcpy(row + x * 3,
                            in + static_cast<size_t>(horizontal_.taps[static_cast<size_t>(x)].source) * 3, 3);
        }
        return;
    }
    rows_.resize(rowSums * static_cast<size_t>(srcHeight));
    for (int y = 0; y < srcHeight; ++y) {
        const uint8_t* in = rgb + static_cast<size_t>(y) * static_cast<size_t>(srcWidth) * 3;
        uint32_t* sums = rows_.data() + rowSums * static_cast<size_t>(y);
        for (int o = 0; o < dstWidth; ++o) {
            uint32_t r = 0, g = 0, b = 0;
            for (int t = horizontal_.first[static_cast<size_t>(o)];
                 t < horizontal_.first[static_cast<size_t>(o) + 1]; ++t) {
                const Tap& tap = horizontal_.taps[static_cast<size_t>(t)];
                const uint8_t* p = in + static_cast<size_t>(tap.source) * 3;
                r += p[0] * tap.weight;
                g += p[1] * tap.weight;
                b += p[2] * tap.weight;
            }
            // Kept at 8 fractional bits: 255 * 256 * 65536 still fits 32 bits in the second pass.
            sums[o * 3 + 0] = (r + 128) >> 8;
            sums[o * 3 + 1] = (g + 128) >> 8;
            sums[o * 3 + 2] = (b + 128) >> 8;
        }
    }
    out.resize(rowSums * static_cast<size_t>(dstHeight));
    for (int o = 0; o < dstHeight; ++o) {
        uint8_t* row = out.data() + rowSums * static_cast<size_t>(o);
        const int firstTap = vertical_.first[static_cast<size_t>(o)];
        const int endTap = vertical_.first[static_cast<size_t>(o) + 1];
        for (size_t x = 0; x < rowSums; ++x) {
            uint64_t sum = 0;
            for (int t = firstTap; t < endTap; ++t) {
                const Tap& tap = vertical_.taps[static_cast<size_t>(t)];
                sum +=
                    static_cast<uint64_t>(rows_[rowSums * static_cast<size_t>(tap.source) + x]) * tap.weight;
            }
            // Back from 8 + 16 fractional bits to 8-bit, rounded to nearest.
            row[x] = static_cast<uint8_t>(std::min<uint64_t>(255, (sum + (1u << 23)) >> 24));
        }
    }
}

}  // namespace host
