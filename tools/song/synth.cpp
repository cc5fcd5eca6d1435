// Noise, filters and sample conversion for the song's instruments.
#include "synth.h"

#include <algorithm>

namespace korvex::song {

// For example, relativeNote 12 gives 16726 Hz and relativeNote -12 gives 4181.5 Hz.
double rateForRelativeNote(int relativeNote) {
    return 8363.0 * std::pow(2.0, relativeNote / 12.0);
}

float Noise::next() {
    // xorshift32 with shifts 13, 17 and 5. A non-zero state never becomes zero, which is why the
    // constructor replaces seed 0 with 1.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits divided by 2^23 lie in [0, 2); subtracting 1 gives [-1, 1).
    return static_cast<float>(state_ >> 8) / 8388608.0f - 1.0f;
}

OnePole::OnePole(double cutoff, double rate)
    : a_(static_cast<float>(1.0 - std::exp(-2.0 * std::numbers::pi * cutoff / rate))) {}

float OnePole::lowpass(float x) {
    z_ += a_ * (x - z_);
    return z_;
}

void StateVariable::step(float x, double cutoff) {
    // Capping the cutoff at rate/6 keeps f at most 2·sin(π/6) = 1.
    const float f =
        static_cast<float>(2.0 * std::sin(std::numbers::pi * std::min(cutoff, rate_ / 6.0) / rate_));
    // Order matters: low uses the previous band, high uses the new low, and band uses the new
    // high.
    low_ += f * band_;
    high_ = x - low_ - damping_ * band_;
    band_ += f * high_;
}

double sawHarmonic(int h, double bright) {
    const double x = h / bright;
    return 1.0 / h / (1.0 + x * x);
}

std::vector<int16_t> toPcm16(const std::vector<float>& signal, double peak) {
    float largest = 0.0f;
    for (float v : signal) largest = std::max(largest, std::fabs(v));
    // An all-zero or empty signal gives scale 0 and an all-zero result rather than a division by
    // zero.
    const double scale = largest > 0.0f ? peak * 32767.0 / largest : 0.0;
    std::vector<int16_t> pcm(signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(signal[i] * scale, -32767.0, 32767.0)));
    return pcm;
}

void fadeIn(std::vector<float>& signal, size_t frames) {
    frames = std::min(frames, signal.size());
    for (size_t i = 0; i < frames; ++i)
        signal[i] *= static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / frames));
}

void fadeOut(std::vector<float>& signal, size_t frames) {
    frames = std::min(frames, signal.size());
    // Uses (i + 1) so the final frame reaches exactly 0.
    const size_t start = signal.size() - frames;
    for (size_t i = 0; i < frames; ++i)
        signal[start + i] *= static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * (i + 1) / frames));
}

}  // namespace korvex::song
