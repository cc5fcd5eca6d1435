// Building blocks of the song's sound synthesis: a deterministic noise source, simple filters, band-limited
// additive waveforms and the conversion of float signals to 16-bit sample data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvex::song {

// Sample rate (Hz) of every sound written for relative note `relativeNote`: the rate at which an XM player
// plays the sample on note C-4 (8363 Hz times 2^(relativeNote/12)).
double rateForRelativeNote(int relativeNote);

// xorshift32 noise: the same sequence on every run and platform.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}
    // Next value, uniform in [-1, 1).
    float next();

  private:
    uint32_t state_;
};

// One-pole low-pass filter; `cutoff` in Hz at sample rate `rate`.
class OnePole {
  public:
    OnePole(double cutoff, double rate);
    float lowpass(float x);
    float highpass(float x) { return x - lowpass(x); }

  private:
    float a_;
    float z_ = 0.0f;
};

// State-variable filter (Chamberlin) giving band-pass and high-pass outputs; cutoff may change per sample.
class StateVariable {
  public:
    StateVariable(double rate, double resonance) : rate_(rate), damping_(static_cast<float>(resonance)) {}
    // Feeds one sample with the filter tuned to `cutoff` Hz; the outputs are read from the accessors.
    void step(float x, double cutoff);
    float low() const { return low_; }
    float band() const { return band_; }
    float high() const { return high_; }

  private:
    double rate_;
    float damping_;
    float low_ = 0.0f, band_ = 0.0f, high_ = 0.0f;
};

// Amplitude of harmonic `h` of a sawtooth (1/h) softened above harmonic `bright` (an extra 1/(h/bright)^2
// fall-off), which gives a filtered, band-limited saw.
double sawHarmonic(int h, double bright);

// Adds to `out` (from frame 0) a waveform of `cycles` whole periods over out.size() frames, built from
// harmonics 1..maxHarmonic with amplitudes amp(h) and sine phases; `phase` offsets every harmonic (turns).
// Whole periods over the buffer make it loop seamlessly.
template <typename Amp>
void addHarmonics(std::vector<float>& out, double cycles, int maxHarmonic, Amp amp, double phase = 0.0);

// Scales `signal` so its largest magnitude becomes `peak` (of full scale) and converts to 16-bit.
std::vector<int16_t> toPcm16(const std::vector<float>& signal, double peak = 0.97);

// Multiplies the first `frames` frames of `signal` by a rising half-cosine (a click-free start).
void fadeIn(std::vector<float>& signal, size_t frames);
// Multiplies the last `frames` frames of `signal` by a falling half-cosine (a click-free end).
void fadeOut(std::vector<float>& signal, size_t frames);

}  // namespace korvex::song

#include "synth_inl.h"
