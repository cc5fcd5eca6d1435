// The synthesised instruments played one note at a time through libopenmpt: pitched ones sound at the
// pitch of their note, so that bass, pads, lead and plucks are in tune with each other.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <libopenmpt/libopenmpt.hpp>
#include <vector>

#include "instruments.h"
#include "xm_writer.h"

namespace {

constexpr int32_t kRate = 48000;

// Renders `note` on `instrument` alone (one row of speed 31, about 0.6 s) and returns the mono mix.
std::vector<float> playNote(uint8_t instrument, uint8_t note) {
    korvex::xm::XmModule m;
    m.channels = 2;
    m.speed = 31;
    m.orders = {0};
    m.patterns = {korvex::xm::Pattern(1, 2)};
    m.patterns[0].at(0, 0) = {note, instrument, korvex::xm::volumeSet(64), 0, 0};
    static const std::vector<korvex::xm::Instrument> instruments = korvex::song::makeInstruments();
    m.instruments = instruments;
    openmpt::module player(korvex::xm::writeXm(m));
    std::vector<float> out(static_cast<size_t>(kRate * 0.5));
    out.resize(player.read(kRate, out.size(), out.data()));
    return out;
}

// Fundamental frequency by autocorrelation over 60 to 1000 Hz, refined by parabolic interpolation.
double fundamental(const std::vector<float>& x) {
    const size_t start = 4800, length = 8192;  // skip the attack
    const int minLag = kRate / 1000, maxLag = kRate / 60;
    std::vector<double> r(maxLag + 2);
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag) {
        double sum = 0.0;
        for (size_t i = start; i < start + length; ++i) sum += double(x[i]) * x[i + lag];
        r[lag] = sum;
    }
    int best = minLag;
    for (int lag = minLag; lag <= maxLag; ++lag)
        if (r[lag] > r[best]) best = lag;
    // Prefer the shortest lag whose correlation is nearly as strong (the true period, not a multiple).
    for (int lag = minLag; lag < best; ++lag) {
        if (r[lag] > 0.9 * r[best] && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
            best = lag;
            break;
        }
    }
    const double a = r[best - 1], b = r[best], c = r[best + 1];
    const double shift = 0.5 * (a - c) / (a - 2 * b + c);
    return kRate / (best + shift);
}

TEST(Instruments, PitchedInstrumentsSoundAtTheirNotes) {
    // C-4 sounds at 8363 * 8 / 256 Hz for every pitched instrument; other notes by equal temperament.
    const struct {
        korvex::song::Instrument instrument;
        uint8_t note;
        const char* name;
    } cases[] = {{korvex::song::kBass, 27, "bass D-2"},   {korvex::song::kBass, 32, "bass G-2"},
                 {korvex::song::kPad, 46, "pad A-3"},     {korvex::song::kPad, 51, "pad D-4"},
                 {korvex::song::kLead, 58, "lead A-4"},   {korvex::song::kLead, 54, "lead F-4"},
                 {korvex::song::kPluck, 51, "pluck D-4"}, {korvex::song::kPluck, 63, "pluck D-5"}};
    for (const auto& c : cases) {
        const double expected = 8363.0 * 8.0 / 256.0 * std::pow(2.0, (c.note - 49) / 12.0);
        const double measured = fundamental(playNote(c.instrument, c.note));
        const double cents = 1200.0 * std::log2(measured / expected);
        std::printf("%-10s %7.2f Hz (%+.1f cents)\n", c.name, measured, cents);
        EXPECT_LT(std::fabs(cents), 10.0) << c.name << ": " << measured << " Hz, expected " << expected;
    }
}

}  // namespace
