// A headless machine for one effect of the show: a song whose orders before the effect's stretch are a
// single row long (so the stretch comes quickly) and whose orders from it on are 64 rows, the fader in
// the retrace as in the show, and every buffer of the loading step allocated and zeroed.
#pragma once

#include <cstdint>
#include <functional>

namespace effecttest {

// Retraces a row lasts on the machine's song: speed 3 at 125 BPM is 60 ms, 4.2 retraces of 14.27 ms.
constexpr double kRetracesPerRow = 4.2;

// Starts the song with orders 0..first-1 of one row and first..last of 64 rows (the song then loops to
// order 0), allocates the buffers and waits until the song is at order `first`, polled into songPosition
// as the timeline leaves it. False when the sound layer refuses the song.
bool startEffectMachine(uint32_t first, uint32_t last);

// Calls `observe` at every retrace from now on, after the timer's callbacks (frame counter, fader).
void everyRetrace(std::function<void()> observe);

// Stops the song and frees the buffers.
void stopEffectMachine();

// The first screen row from row 8 on that holds a non-zero pixel (200 when none): where a warped picture
// of non-zero texels starts.
int firstPictureRow();

}  // namespace effecttest
