// Ending the show in the page: the trace is completed and the page told; the module stays loaded, so the
// canvas keeps the last screen.
#include <emscripten.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/trace.h"
#include "platform/web/page_screen.h"

namespace {

EM_JS(void, pageShowEnded, (int status), { Module.onShowEnd(status); });

}  // namespace

void exitProgram(int status) {
    std::string error;
    if (!host::traceClose(&error)) std::fprintf(stderr, "korvex: %s\n", error.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    host::web::presentFinalScreen();
    pageShowEnded(status);
    emscripten_force_exit(status);
    __builtin_unreachable();
}
