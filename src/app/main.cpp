// korvex: the command line, the choice of host, and the show.
#include <cstdio>
#include <string>

#include "app/options.h"
#include "core/clock.h"
#include "core/show.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/sound_options.h"
#include "platform/trace.h"
#include "platform/window/window_backend.h"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "korvex: %s\n%s", error.c_str(), usageText());
        return 2;
    }
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("korvex %s\n", KORVEX_VERSION);
        return 0;
    }

    host::setDataDirectories(options.dataDir, KORVEX_DEFAULT_DATA_DIR);
    if (!options.traceFile.empty()) {
        if (!host::traceOpen(options.traceFile, &error)) {
            std::fprintf(stderr, "korvex: %s\n", error.c_str());
            return 1;
        }
        host::traceSetFrameCounter(&frameCount);
    }
    host::soundOptions.skipSetupMenu = options.noSetup;
    host::soundOptions.noSound = options.noSound || options.headless;

    host::retraceInit(options.headless ? host::virtualClock() : host::realClock());
    host::installSongTriggers(options.screenshots, options.keys);
    int status = options.headless ? host::runHeadless(showMain)
                                  : host::runWindowed(host::WindowOptions{options.fullscreen}, showMain);
    exitProgram(status);
}
