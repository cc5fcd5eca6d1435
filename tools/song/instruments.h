// The song's instruments, all synthesised in code: drums, bass, pads, lead, plucks, stabs and effects.
#pragma once

#include <cstdint>
#include <vector>

#include "xm_writer.h"

namespace korvex::song {

// Instrument numbers as written in the patterns (1-based, in the order makeInstruments returns them).
enum Instrument : uint8_t {
    kKick = 1,   // sine kick with a pitch drop and a click
    kSnare,      // tone and noise
    kClap,       // three noise bursts and a tail
    kHatClosed,  // short metallic noise
    kHatOpen,    // long metallic noise
    kCrash,      // long bright cymbal
    kBass,       // plucked saw bass, sustains on a looped cycle
    kPad,        // three detuned saws, slow attack, looped
    kLead,       // two detuned bright saws, auto-vibrato, looped
    kPluck,      // short bright pluck for arpeggios
    kStab,       // root, fifth and octaves: a chord stab that fits major and minor chords
    kImpact,     // low boom with a noise burst for big hits
    kRiser,      // noise sweep rising over 32 rows (3.84 s)
    kTom,        // pitched tom
    kBell,       // FM bell
    kInstrumentCount = kBell
};

// Pitched instruments are tuned so that note C-4 sounds at 8363 * 2^3 / 256 = 261.35 Hz (a few cents
// under concert pitch, the same for all of them); unpitched ones play at their natural pitch on C-4.
std::vector<xm::Instrument> makeInstruments();

}  // namespace korvex::song
