// Synthesis of every instrument of the song. Pitched sounds are written at the rate of relative note 36
// with 256 frames per period on C-4; drums at the rate of relative note 30 (about 47.3 kHz).
#include "instruments.h"

#include <algorithm>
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

// A sound played once: a few frames of fade in keep it from starting with a step; its last tenth eases out
// (the drums have decayed by some 45 dB there, so they end in silence, not with a cut).
xm::Sample oneShot(const char* name, std::vector<float> signal, int relativeNote, double peak = 0.97) {
    fadeIn(signal, 16);
    fadeOut(signal, std::max<size_t>(64, signal.size() / 10));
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
    std::vector<float> x = frames(1.0, kDrumRate);
    Noise noise(0x1234);
    OnePole clickFilter(3000.0, kDrumRate);
    double phase = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        const double t = i / kDrumRate;
        const double freq = 50.0 + 120.0 * std::exp(-t / 0.03) + 40.0 * std::exp(-t / 0.006);
        phase += freq / kDrumRate;
        const double body = std::sin(kTwoPi * phase) * std::exp(-t / 0.13);
        const double click = clickFilter.lowpass(noise.next()) * std::exp(-t / 0.004);
        x[i] = static_cast<float>(std::tanh(1.6 * body + 0.8 * click));
    }
    return single("kick", oneShot("kick", x, kDrumNote));
}

xm::Instrument snare() {
    std::vector<float> x = frames(0.75, kDrumRate);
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
    std::vector<float> x = frames(0.95, kDrumRate);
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
    return single("closed hat", oneShot("closed hat", metal(0.2, 0.025, 0xAB01, 7000.0), kDrumNote));
}

xm::Instrument hatOpen() {
    return single("open hat", oneShot("open hat", metal(1.1, 0.16, 0xAB02, 6500.0), kDrumNote));
}

xm::Instrument crash() {
    std::vector<float> x = metal(4.6, 0.7, 0xC4A5, 4200.0);
    // A brighter, faster first splash over the long wash.
    std::vector<float> splash = metal(4.6, 0.08, 0xC4A6, 2500.0);
    for (size_t i = 0; i < x.size(); ++i) x[i] += 0.7f * splash[i];
    return single("crash", oneShot("crash", x, kDrumNote));
}

// A plucked tone: a saw-and-square mix whose brightness falls from `brightStart` to `brightEnd` over
// `cycles` periods of C-4, then a loop of `loopPeriods` periods in which the brightness breathes around
// `brightEnd` and a second voice, one period ahead over the loop (a few cents sharp), beats against the
// first: the held tone keeps moving instead of freezing into one period.
xm::Sample pluckedCycle(const char* name, int cycles, int loopPeriods, double brightStart, double brightEnd,
                        double squareMix, double decayCycles) {
    const int table = kPeriod * loopPeriods;  // one period of the second voice's slowest beat
    std::vector<float> sine(static_cast<size_t>(table));
    for (int i = 0; i < table; ++i)
        sine[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / table));
    const int harmonics = 48;
    std::vector<float> x(static_cast<size_t>(cycles + loopPeriods) * kPeriod);
    std::vector<double> amp(harmonics + 1);
    for (size_t i = 0; i < x.size(); ++i) {
        if (i % 16 == 0) {  // brightness moves slowly: recompute the spectrum every 16 frames
            const double c = static_cast<double>(i) / kPeriod;
            double bright =
                brightEnd + (brightStart - brightEnd) * std::exp(-std::min(c, double(cycles)) / decayCycles);
            if (c >= cycles) bright *= 1.0 + 0.35 * std::sin(kTwoPi * (c - cycles) / loopPeriods);
            for (int h = 1; h <= harmonics; ++h)
                amp[h] = sawHarmonic(h, bright) * ((h % 2 == 1) ? 1.0 + squareMix : 1.0 - squareMix);
        }
        double sum = 0.0;
        const int64_t first = static_cast<int64_t>(i) * loopPeriods;         // phase of voice 1
        const int64_t second = static_cast<int64_t>(i) * (loopPeriods + 1);  // phase of voice 2
        for (int h = 1; h <= harmonics; ++h)
            sum += amp[h] * (sine[static_cast<size_t>((first * h) % table)] +
                             0.45 * sine[static_cast<size_t>((second * h) % table)]);
        x[i] = static_cast<float>(sum);
    }
    xm::Sample s;
    s.name = name;
    s.pcm = toPcm16(x);
    s.relativeNote = kPitchedNote;
    s.loop = xm::LoopType::Forward;
    s.loopStart = static_cast<uint32_t>(x.size()) - static_cast<uint32_t>(table);
    s.loopLength = static_cast<uint32_t>(table);
    return s;
}

xm::Instrument bass() {
    xm::Instrument ins = single("bass", pluckedCycle("bass", 64, 128, 16.0, 4.5, 0.3, 10.0));
    sustainEnvelope(ins, {{0, 64}, {6, 52}, {20, 46}, {24, 0}}, 2, 0);
    return ins;
}

xm::Instrument pluck() {
    xm::Instrument ins = single("pluck", pluckedCycle("pluck", 40, 64, 30.0, 5.0, 0.0, 5.0));
    sustainEnvelope(ins, {{0, 64}, {5, 40}, {18, 14}, {40, 0}}, -1, 0);
    return ins;
}

// A looped chorus of saws: `oscillators` gives each one's number of periods over the loop of loopPeriods C-4
// periods (whole numbers, so the loop is seamless) and its gain; harmonics stop at maxHarmonic. A dark
// (`dark`) and a bright (`bright`) version are crossfaded by a slow cosine over the loop: a filter sweep
// baked into the sample, opening and closing once per loop.
xm::Sample detunedSaws(const char* name, int loopPeriods, std::vector<std::pair<int, double>> oscillators,
                       int maxHarmonic, double dark, double bright) {
    std::vector<float> closed(static_cast<size_t>(loopPeriods) * kPeriod), open(closed.size());
    double offset = 0.0;
    for (const auto& [periods, gain] : oscillators) {
        addHarmonics(
            closed, periods, maxHarmonic, [&](int h) { return gain * sawHarmonic(h, dark); }, offset);
        addHarmonics(
            open, periods, maxHarmonic, [&](int h) { return gain * sawHarmonic(h, bright); }, offset);
        offset += 0.37;  // spread the oscillators' phases
    }
    std::vector<float> x(closed.size());
    for (size_t i = 0; i < x.size(); ++i) {
        const double w =
            0.5 - 0.5 * std::cos(kTwoPi * static_cast<double>(i) / static_cast<double>(x.size()));
        x[i] = static_cast<float>((1.0 - w) * closed[i] + w * open[i]);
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
    xm::Instrument ins = single(
        "pad", detunedSaws("pad", 512, {{510, 1.0}, {512, 0.8}, {514, 1.0}, {1024, 0.3}}, 48, 4.0, 20.0));
    sustainEnvelope(ins, {{0, 0}, {30, 64}, {60, 56}}, 2, 500);
    return ins;
}

// Two samples: the full spectrum up to B-5, fewer harmonics above, so high notes stay under the players'
// Nyquist frequency.
xm::Instrument lead() {
    xm::Instrument ins;
    ins.name = "lead";
    const std::vector<std::pair<int, double>> saws = {{256, 1.0}, {257, 0.9}, {512, 0.25}};
    ins.samples = {detunedSaws("lead", 256, saws, 36, 10.0, 32.0),
                   detunedSaws("lead high", 256, saws, 16, 10.0, 32.0)};
    for (size_t n = 72; n < ins.noteSample.size(); ++n) ins.noteSample[n] = 1;  // C-6 and up
    sustainEnvelope(ins, {{0, 0}, {1, 64}, {10, 50}}, 2, 1800);
    ins.vibratoType = 0;
    ins.vibratoSweep = 40;
    ins.vibratoDepth = 3;
    ins.vibratoRate = 12;
    return ins;
}

// Root, fifth, octave and two octaves: fits any chord on its root. Bright attack over a darker body.
xm::Instrument stab() {
    std::vector<float> x = frames(1.8, kPitchedRate);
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
    std::vector<float> x = frames(4.4, kDrumRate);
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
    std::vector<float> x = frames(1.2, kDrumRate);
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
    std::vector<float> x = frames(5.0, kPitchedRate);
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

// Places a one-sample instrument in the stereo field (0 left, 128 centre, 255 right). Players that mix to
// mono (as the show does) hear the same balance whatever the panning.
xm::Instrument panned(xm::Instrument ins, uint8_t panning) {
    ins.samples.front().panning = panning;
    return ins;
}

}  // namespace

std::vector<xm::Instrument> makeInstruments() {
    return {kick(),
            snare(),
            clap(),
            panned(hatClosed(), 168),
            panned(hatOpen(), 160),
            panned(crash(), 148),
            bass(),
            pad(),
            lead(),
            panned(pluck(), 88),
            stab(),
            impact(),
            riser(),
            tom(),
            panned(bell(), 176)};
}

}  // namespace korvex::song
