// Synthesis of every instrument of the song. Pitched sounds are written at the rate of relative note 36
// with 256 frames per period on C-4; drums at the rate of relative note 30 (about 47.3 kHz).
#include "instruments.h"

#include <array>
#include <cmath>
#include <numbers>

#include "synth.h"

namespace korvex::song {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr int kPitchedNote = 36;  // relative note of pitched sounds (rate 66904 Hz)
constexpr int kDrumNote = 30;     // relative note of drums (rate 47305 Hz)
constexpr int kPeriod = 256;      // frames per period of C-4 in pitched sounds

const double kDrumRate = rateForRelativeNote(kDrumNote);
const double kPitchedRate = rateForRelativeNote(kPitchedNote);
const double kMiddleC = kPitchedRate / kPeriod;  // Hz of C-4

std::vector<float> frames(double seconds, double rate) {
    return std::vector<float>(static_cast<size_t>(seconds * rate));
}

// A sound played once: a few frames of fade at both ends keep it from starting or stopping with a step.
xm::Sample oneShot(const char* name, std::vector<float> signal, int relativeNote, double peak = 0.97) {
    fadeIn(signal, 16);
    fadeOut(signal, 64);
    xm::Sample s;
    s.name = name;
    s.pcm = toPcm16(signal, peak);
    s.relativeNote = static_cast<int8_t>(relativeNote);
    return s;
}

xm::Instrument single(const char* name, xm::Sample sample) {
    xm::Instrument ins;
    ins.name = name;
    ins.samples = {std::move(sample)};
    return ins;
}

// Sustained sounds need a volume envelope: without one a key off cuts the note at once.
void sustainEnvelope(xm::Instrument& ins, std::vector<xm::Envelope::Point> points, int sustain,
                     uint16_t fadeout) {
    ins.volumeEnvelope.points = std::move(points);
    ins.volumeEnvelope.enabled = true;
    ins.volumeEnvelope.sustainPoint = sustain;
    ins.fadeout = fadeout;
}

xm::Instrument kick() {
    std::vector<float> x = frames(0.5, kDrumRate);
    Noise noise(0x1234);
    OnePole clickFilter(3000.0, kDrumRate);
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / kDrumRate;
        const double freq = 50.0 + 120.0 * std::exp(-t / 0.03) + 40.0 * std::exp(-t / 0.006);
        phase += freq / kDrumRate;
        const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.16);
        const double click = clickFilter.lowpass(noise.next()) * std::exp(-t / 0.004);
        x[i] = static_cast<float>(std::tanh(1.6 * body + 0.8 * click));
    }
    return single("kick", oneShot("kick", x, kDrumNote));
}

xm::Instrument snare() {
    std::vector<float> x = frames(0.35, kDrumRate);
    Noise noise(0x5151);
    StateVariable filter(kDrumRate, 0.9);
    double phase1 = 0.0, phase2 = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / kDrumRate;
        phase1 += (185.0 + 60.0 * std::exp(-t / 0.01)) / kDrumRate;
        phase2 += 330.0 / kDrumRate;
        const double tone =
            (std::sin(kTwoPi * phase1) + 0.5 * std::sin(kTwoPi * phase2)) * std::exp(-t / 0.06);
        filter.step(noise.next(), 5000.0);
        const double rattle = (filter.band() + 0.4 * filter.high()) * std::exp(-t / 0.11);
        x[i] = static_cast<float>(0.8 * tone + 0.9 * rattle);
    }
    return single("snare", oneShot("snare", x, kDrumNote));
}

xm::Instrument clap() {
    std::vector<float> x = frames(0.45, kDrumRate);
    Noise noise(0xC1A9);
    StateVariable filter(kDrumRate, 0.5);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / kDrumRate;
        double env = std::exp(-std::max(0.0, t - 0.027) / 0.16) * (t >= 0.027);
        for (int burst = 0; burst < 3; ++burst) {
            const double start = 0.009 * burst;
            if (t >= start) env += std::exp(-(t - start) / 0.005) * (t < 0.027 ? 1.0 : 0.0);
        }
        filter.step(noise.next(), 1150.0);
        x[i] = static_cast<float>(std::tanh(8.0 * filter.band()) * env);  // saturated: a denser clap
    }
    fadeIn(x, 24);
    return single("clap", oneShot("clap", x, kDrumNote));
}

// Six detuned square waves and noise, high-passed: the metal of hats and cymbals.
std::vector<float> metal(double seconds, double decay, uint32_t seed, double cutoff) {
    std::vector<float> x = frames(seconds, kDrumRate);
    static constexpr std::array<double, 6> kRatios = {1.0, 1.4471, 1.6170, 1.9265, 2.5028, 2.6637};
    Noise noise(seed);
    StateVariable filter(kDrumRate, 0.6);
    std::array<double, 6> phase{};
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / kDrumRate;
        double sum = 0.0;
        for (size_t k = 0; k < kRatios.size(); ++k) {
            phase[k] += 540.0 * kRatios[k] / kDrumRate;
            sum += (phase[k] - std::floor(phase[k])) < 0.5 ? 1.0 : -1.0;
        }
        filter.step(static_cast<float>(0.12 * sum + 0.8 * noise.next()), cutoff);
        const double env = std::exp(-t / decay);
        x[i] = static_cast<float>(std::tanh(2.5 * filter.high()) * env);  // saturated: denser, louder
    }
    fadeIn(x, 8);
    return x;
}

xm::Instrument hatClosed() {
    return single("closed hat", oneShot("closed hat", metal(0.12, 0.025, 0xAB01, 7000.0), kDrumNote));
}

xm::Instrument hatOpen() {
    return single("open hat", oneShot("open hat", metal(0.6, 0.16, 0xAB02, 6500.0), kDrumNote));
}

xm::Instrument crash() {
    std::vector<float> x = metal(2.6, 0.7, 0xC4A5, 4200.0);
    // A brighter, faster first splash over the long wash.
    std::vector<float> splash = metal(2.6, 0.08, 0xC4A6, 2500.0);
    for (size_t i = 0; i < x.size(); ++i) x[i] += 0.7f * splash[i];
    return single("crash", oneShot("crash", x, kDrumNote));
}

// A plucked tone: a saw-and-square mix whose brightness falls from `brightStart` to `brightEnd` over
// `cycles` periods of C-4; the last period repeats as a loop, so the tone sustains as long as the note.
xm::Sample pluckedCycle(const char* name, int cycles, double brightStart, double brightEnd, double squareMix,
                        double decayCycles) {
    std::array<float, kPeriod> sine{};
    for (int i = 0; i < kPeriod; ++i) sine[i] = static_cast<float>(std::sin(kTwoPi * i / kPeriod));
    const int harmonics = 48;
    std::vector<float> x(static_cast<size_t>(cycles) * kPeriod);
    const double lastCycle = cycles - 1;
    std::vector<double> amp(harmonics + 1);
    for (size_t i = 0; i < x.size(); ++i) {
        if (i % 16 == 0) {  // brightness moves slowly: recompute the spectrum every 16 frames
            const double c = std::min(static_cast<double>(i) / kPeriod, lastCycle);
            const double bright = brightEnd + (brightStart - brightEnd) * std::exp(-c / decayCycles);
            for (int h = 1; h <= harmonics; ++h)
                amp[h] = sawHarmonic(h, bright) * ((h % 2 == 1) ? 1.0 + squareMix : 1.0 - squareMix);
        }
        double sum = 0.0;
        for (int h = 1; h <= harmonics; ++h) sum += amp[h] * sine[(h * i) % kPeriod];
        x[i] = static_cast<float>(sum);
    }
    // The spectrum of the last period is frozen (recomputed at its first frame, a multiple of 16).
    xm::Sample s;
    s.name = name;
    s.pcm = toPcm16(x);
    s.relativeNote = kPitchedNote;
    s.loop = xm::LoopType::Forward;
    s.loopStart = static_cast<uint32_t>(x.size() - kPeriod);
    s.loopLength = kPeriod;
    return s;
}

xm::Instrument bass() {
    xm::Instrument ins = single("bass", pluckedCycle("bass", 64, 14.0, 3.5, 0.3, 10.0));
    sustainEnvelope(ins, {{0, 64}, {6, 52}, {20, 46}, {24, 0}}, 2, 0);
    return ins;
}

xm::Instrument pluck() {
    xm::Instrument ins = single("pluck", pluckedCycle("pluck", 40, 24.0, 3.0, 0.0, 5.0));
    sustainEnvelope(ins, {{0, 64}, {5, 40}, {18, 14}, {40, 0}}, -1, 0);
    return ins;
}

// A looped chorus of saws: `detunes` gives each oscillator's number of periods over the loop of
// loopPeriods C-4 periods (whole numbers, so the loop is seamless); harmonics stop at maxHarmonic.
xm::Sample detunedSaws(const char* name, int loopPeriods, std::vector<std::pair<int, double>> oscillators,
                       int maxHarmonic, double bright) {
    std::vector<float> x(static_cast<size_t>(loopPeriods) * kPeriod);
    double offset = 0.0;
    for (const auto& [periods, gain] : oscillators) {
        addHarmonics(
            x, periods, maxHarmonic, [&](int h) { return gain * sawHarmonic(h, bright); }, offset);
        offset += 0.37;  // spread the oscillators' phases
    }
    // A lead-in before the loop: its last period, faded in, so the sound starts from silence and runs
    // into the loop without a seam.
    std::vector<float> withHead(x.end() - kPeriod, x.end());
    fadeIn(withHead, kPeriod);
    withHead.insert(withHead.end(), x.begin(), x.end());
    xm::Sample s;
    s.name = name;
    s.pcm = toPcm16(withHead);
    s.relativeNote = kPitchedNote;
    s.loop = xm::LoopType::Forward;
    s.loopStart = kPeriod;
    s.loopLength = static_cast<uint32_t>(x.size());
    return s;
}

xm::Instrument pad() {
    xm::Instrument ins =
        single("pad", detunedSaws("pad", 128, {{127, 1.0}, {128, 0.8}, {129, 1.0}, {256, 0.25}}, 28, 7.0));
    sustainEnvelope(ins, {{0, 0}, {30, 64}, {60, 56}}, 2, 500);
    return ins;
}

xm::Instrument lead() {
    xm::Instrument ins =
        single("lead", detunedSaws("lead", 256, {{256, 1.0}, {257, 0.9}, {512, 0.2}}, 26, 12.0));
    sustainEnvelope(ins, {{0, 0}, {1, 64}, {10, 50}}, 2, 1800);
    ins.vibratoType = 0;
    ins.vibratoSweep = 40;
    ins.vibratoDepth = 3;
    ins.vibratoRate = 12;
    return ins;
}

// Root, fifth, octave and two octaves: fits any chord on its root. Bright attack over a darker body.
xm::Instrument stab() {
    std::vector<float> x = frames(0.9, kPitchedRate);
    const double partials[4][2] = {{1.0, 1.0}, {1.4983, 0.8}, {2.0, 0.6}, {4.0, 0.2}};
    for (const auto& [ratio, gain] : partials) {
        for (double detune : {0.996, 1.004}) {
            const double f = kMiddleC * ratio * detune;
            const int maxHarmonic = static_cast<int>(15000.0 / (2.0 * f));
            std::vector<float> bright(x.size()), dark(x.size());
            const double cycles = f * x.size() / kPitchedRate;
            addHarmonics(bright, cycles, maxHarmonic, [&](int h) { return gain * sawHarmonic(h, 18.0); });
            addHarmonics(dark, cycles, maxHarmonic, [&](int h) { return gain * sawHarmonic(h, 4.0); });
            for (size_t i = 0; i < x.size(); ++i) {
                const double t = i / kPitchedRate;
                x[i] += static_cast<float>(bright[i] * std::exp(-t / 0.07) + dark[i] * std::exp(-t / 0.3));
            }
        }
    }
    fadeIn(x, 32);
    return single("stab", oneShot("stab", x, kPitchedNote));
}

xm::Instrument impact() {
    std::vector<float> x = frames(2.2, kDrumRate);
    Noise noise(0x1A2B);
    OnePole rumble(400.0, kDrumRate);
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / kDrumRate;
        phase += (34.0 + 70.0 * std::exp(-t / 0.12)) / kDrumRate;
        const double boom = std::sin(kTwoPi * phase) * std::exp(-t / 0.7);
        const double hit = rumble.lowpass(noise.next()) * std::exp(-t / 0.25) * 3.0;
        x[i] = static_cast<float>(std::tanh(1.3 * boom + hit));
    }
    return single("impact", oneShot("impact", x, kDrumNote));
}

xm::Instrument riser() {
    const double seconds = 32 * 0.12;
    std::vector<float> x = frames(seconds, kDrumRate);
    Noise noise(0x7153);
    StateVariable filter(kDrumRate, 0.35);
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double u = i / (seconds * kDrumRate);  // 0 .. 1 over the rise
        filter.step(noise.next(), 250.0 * std::pow(40.0, u));
        phase += (220.0 * std::pow(4.0, u)) / kDrumRate;
        const double tone = 0.15 * std::sin(kTwoPi * phase);
        x[i] = static_cast<float>((filter.band() + tone) * (0.05 + 0.95 * u * u));
    }
    fadeIn(x, 256);
    return single("riser", oneShot("riser", x, kDrumNote));
}

xm::Instrument tom() {
    std::vector<float> x = frames(0.5, kDrumRate);
    Noise noise(0x7070);
    OnePole filter(2500.0, kDrumRate);
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / kDrumRate;
        phase += (95.0 + 70.0 * std::exp(-t / 0.05)) / kDrumRate;
        const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.2);
        x[i] = static_cast<float>(body + 0.3 * filter.lowpass(noise.next()) * std::exp(-t / 0.03));
    }
    return single("tom", oneShot("tom", x, kDrumNote));
}

xm::Instrument bell() {
    std::vector<float> x = frames(2.4, kPitchedRate);
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / kPitchedRate;
        const double index = 2.2 * std::exp(-t / 0.4) + 0.3;
        const double mod = index * std::sin(kTwoPi * kMiddleC * 3.5 * t);
        const double tone = std::sin(kTwoPi * kMiddleC * t + mod) * std::exp(-t / 0.9) +
                            0.3 * std::sin(kTwoPi * kMiddleC * 2.0 * t) * std::exp(-t / 0.4);
        x[i] = static_cast<float>(tone);
    }
    fadeIn(x, 16);
    return single("bell", oneShot("bell", x, kPitchedNote));
}

}  // namespace

std::vector<xm::Instrument> makeInstruments() {
    return {kick(), snare(), clap(), hatClosed(), hatOpen(), crash(), bass(), pad(),
            lead(), pluck(), stab(), impact(),    riser(),   tom(),   bell()};
}

}  // namespace korvex::song
