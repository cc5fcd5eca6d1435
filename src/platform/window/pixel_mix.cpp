// Mixing rows of pixels for the processor's scalers.
#include "platform/window/pixel_mix.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace host {

void mixRows(const uint32_t* a, uint32_t wa, const uint32_t* b, uint32_t wb, uint32_t alpha, uint32_t* out,
             int pixels) {
    const uint8_t* first = reinterpret_cast<const uint8_t*>(a);
    const uint8_t* second = reinterpret_cast<const uint8_t*>(b);
    uint8_t* target = reinterpret_cast<uint8_t*>(out);
    int bytes = pixels * 4;
    // When one weight is the whole 256 (the other then being 0), the output is a plain copy of
    // that row, and the alpha bits are ORed in afterwards only when there are any. This is the
    // case where a scanline's centre meets an output row.
    if (wa + wb == 256 && (wa == 256 || wb == 256)) {
        std::memcpy(out, wa == 256 ? a : b, static_cast<size_t>(bytes));
        if (alpha != 0) {
            for (int p = 0; p < pixels; ++p) out[p] |= alpha;
        }
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i weightA = _mm_set1_epi16(static_cast<int16_t>(wa));
    const __m128i weightB = _mm_set1_epi16(static_cast<int16_t>(wb));
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(alpha));
    // Each pass mixes four pixels: the sixteen bytes are widened to 16-bit lanes in two halves of
    // eight, weighted, shifted down by 8 and packed back with unsigned saturation, and the alpha
    // is ORed in with the same store.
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
    // The pixels from `tail` on get their alpha here. With 10 pixels (40 bytes), the vector loop
    // stops at i = 32, so bytes 32..39 and pixels 8 and 9 are done by these loops. Without SSE2, i
    // stays 0 and every pixel takes this path.
    int tail = i / 4;
    for (; i < bytes; ++i) target[i] = static_cast<uint8_t>((first[i] * wa + second[i] * wb) >> 8);
    for (int p = tail; p < pixels; ++p) out[p] |= alpha;
}

}  // namespace host
