// Ending the process from any point of the show.
#include <cstdio>
#include <cstdlib>

#include "platform/capture/capture.h"
#include "platform/platform.h"
#include "platform/song_triggers.h"
#include "platform/trace.h"

void exitProgram(int status) {
    // Captures are completed (or, after a failure, removed) before anything else ends.
    status = host::finishCaptures(status);
    // What the screenshots missed is told last, so it stands below any progress line.
    status = host::finishSongTriggers(status);
    host::traceClose();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
