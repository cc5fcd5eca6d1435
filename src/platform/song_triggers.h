// Actions tied to places of the song as heard: screenshots (--screenshot) and scripted key presses
// (--key-at). Checked at every retrace; each fires once, the first time the song stands at its place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// A place of the song: order position and row.
struct SongPlace {
    uint32_t order = 0;
    uint32_t row = 0;
};

// Parses "ORDER:ROW" (decimal); false when malformed.
bool parseSongPlace(const std::string& text, SongPlace* place);

// A screenshot of the frame shown when the song first reaches `place`, written as a PNG.
struct ScreenshotRequest {
    SongPlace place;
    std::string file;
};

// Registers the triggers with the retrace clock (after retraceInit). Screenshots are written at the size
// --screenshot-size chose (platform/screenshot.h); keys are pressed as a space.
void installSongTriggers(const std::vector<ScreenshotRequest>& screenshots,
                         const std::vector<SongPlace>& keys);

// Tells, one line each on standard error, every screenshot whose place the run never reached and every one
// that could not be written. Returns the status to exit with: `status`, or 1 when it was 0 and a line was
// told. Called by exitProgram.
int finishSongTriggers(int status);

}  // namespace host
