// Ending the process from any point of the show.
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/trace.h"

void exitProgram(int status) {
    host::traceClose();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}
