// Template bodies of synth.h.
#pragma once

#include <cmath>
#include <numbers>

namespace korvex::song {

template <typename Amp>
void addHarmonics(std::vector<float>& out, double cycles, int maxHarmonic, Amp amp, double phase) {
    const double n = static_cast<double>(out.size());
    for (int h = 1; h <= maxHarmonic; ++h) {
        const double a = amp(h);
        if (a == 0.0) continue;
        // Rotate a unit phasor instead of calling sin per frame; renormalise now and then against drift.
        const double w = 2.0 * std::numbers::pi * cycles * h / n;
        const double c = std::cos(w), s = std::sin(w);
        double re = std::cos(2.0 * std::numbers::pi * phase * h),
               im = std::sin(2.0 * std::numbers::pi * phase * h);
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] += static_cast<float>(a * im);
            const double r = re * c - im * s;
            im = re * s + im * c;
            re = r;
            if ((i & 1023) == 1023) {
                const double m = 1.0 / std::sqrt(re * re + im * im);
                re *= m, im *= m;
            }
        }
    }
}

}  // namespace korvex::song
