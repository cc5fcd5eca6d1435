// Ending the process from any point of the show.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/capture/capture.h"
#include "platform/console.h"
#include "platform/platform.h"
#include "platform/song_triggers.h"
#include "platform/trace.h"

void exitProgram(int status) {
    // Text that did not reach standard output is an error (a full disk); a reader that went away ends the
    // run as SIGPIPE would, so the captures are then removed like those of any interrupted run.
    int failure = host::consoleFlush();
    if (failure == EPIPE && status == 0) status = 128 + SIGPIPE;
    // Captures are completed (or, after a failure, removed) before anything else ends.
    status = host::finishCaptures(status);
    // What the screenshots missed is told last, so it stands below any progress line.
    status = host::finishSongTriggers(status);
    std::string error;
    if (!host::traceClose(&error)) {
        std::fprintf(stderr, "korvex: %s\n", error.c_str());
        if (status == 0) status = 1;
    }
    if (failure != 0 && failure != EPIPE) {
        std::fprintf(stderr, "korvex: cannot write to standard output: %s\n", std::strerror(failure));
        if (status == 0) status = 1;
    }
    std::fflush(stderr);
    std::_Exit(status);
}
