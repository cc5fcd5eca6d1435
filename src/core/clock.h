// The show's two clocks: display frames counted by the retrace timer, and the song's place as polled.
#pragma once

#include <cstdint>

struct SongModule;

// The place of the playing song as last polled; zero before the first poll. Compared unsigned.
struct SongPosition {
    uint32_t position;  // index in the song's order list
    uint32_t row;       // row within the current pattern
};

// The song's place as of the last pollSongPosition. Written only by pollSongPosition.
extern SongPosition songPosition;

// Display frames since the retrace timer started; written only by frameCounterCallback.
extern uint32_t frameCount;
// The frameCount seen by the last catchUpFrames; never reset between effects.
extern uint32_t lastFrame;
// Frames counted by the last catchUpFrames (at least 1).
extern uint32_t elapsedFrames;

// The frame period measured by the sound library, handed back to it when the retrace timer starts.
extern uint32_t screenSyncValue;
// The loaded song.
extern SongModule* songModule;

// Copies the player's order position and row into songPosition; an error ends the program through the
// sound library's error routine.
void pollSongPosition();

// The retrace timer's before-retrace callback: frameCount += 1.
void frameCounterCallback();

// Waits until frameCount differs from lastFrame, then takes one reading f of it: elapsedFrames =
// f - lastFrame, lastFrame = f.
void catchUpFrames();
