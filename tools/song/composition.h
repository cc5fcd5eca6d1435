// The composition of the default song: 42 order positions of 64 rows in D minor, written around the
// rows where the show reacts (every flash, jump and new line of text falls on a hit).
#pragma once

#include "xm_writer.h"

namespace korvex::song {

inline constexpr int kPositions = 42;  // order positions, one pattern each
inline constexpr int kRows = 64;       // rows per pattern
inline constexpr int kChannels = 16;   // channels of the module
inline constexpr int kSpeed = 6;       // ticks per row
inline constexpr int kBpm = 125;       // 50 ticks a second: a row lasts 0.12 s, the song 322.56 s

// The whole module: header, order list, patterns and the synthesised instruments.
xm::XmModule composeSong();

}  // namespace korvex::song
