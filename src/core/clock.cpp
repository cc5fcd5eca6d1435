// The frame clock and the song clock.
#include "core/clock.h"

#include "platform/music.h"
#include "platform/platform.h"

SongPosition songPosition = {0, 0};
uint32_t frameCount = 0;
uint32_t lastFrame = 0;
uint32_t elapsedFrames = 0;
uint32_t screenSyncValue = 0;
SongModule* songModule = nullptr;

void pollSongPosition() {
    MusicPlayInfo info{};
    int error = musicGetPlayInfo(&info);
    if (error != 0) musicError(error);
    // The fields are copied only after the error check, so songPosition changes only on a
    // successful query.
    songPosition.position = info.position;
    songPosition.row = info.row;
}

void frameCounterCallback() {
    ++frameCount;
}

void catchUpFrames() {
    while (frameCount == lastFrame) waitNextFrame();
    uint32_t f = frameCount;  // one reading
    // Unsigned subtraction stays correct across wraparound: lastFrame 0xFFFFFFFF and f 1 give
    // elapsedFrames 2.
    elapsedFrames = f - lastFrame;
    lastFrame = f;
}
