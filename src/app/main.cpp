// korvex: the command line, the choice of host, and the show.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/settings.h"
#include "core/clock.h"
#include "core/loading.h"
#include "core/show.h"
#include "core/timeline.h"
#include "platform/capture/capture.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/interrupts.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/sound_options.h"
#include "platform/trace.h"
#include "platform/window/sdl_audio.h"
#include "platform/window/window_backend.h"

namespace {

// The default data set: the installation's (found beside the program, so an installed tree can move),
// else the build's.
std::string defaultDataDirectory() {
    // With an error_code, read_symlink reports failure instead of throwing; if /proc/self/exe
    // cannot be read, the build's directory is used.
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        std::filesystem::path installed = program.parent_path() / KORVEX_INSTALLED_DATA_FROM_BINDIR;
        // The data set next to the binary counts only when its korvex.dat is there. A failed
        // existence check also falls through to the build default.
        if (std::filesystem::exists(installed / "korvex.dat", error))
            return installed.lexically_normal().string();
    }
    // A compile-time path, used when the installed tree is absent or the program's own path is
    // unknown.
    return KORVEX_DEFAULT_DATA_DIR;
}

}  // namespace

int main(int argc, char** argv) {
    // These two calls run before anything is read or printed.
    host::keepStandardDescriptors();
    host::catchInterrupts();
    // The settings file first, so that the command line wins; a bad line is told, and the show runs.
    Options options;
    // Settings problems are printed one per line but are never fatal. The options parsed so far
    // keep whatever the file set.
    for (const std::string& problem :
         readSettings(settingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")), &options))
        std::fprintf(stderr, "korvex: %s\n", problem.c_str());
    std::string error;
    // Status 2 is kept for option errors, as the help's exit-status text promises.
    if (!parseOptions(argc, argv, &options, &error)) {
        std::fprintf(stderr, "korvex: %s\ntry 'korvex --help'\n", error.c_str());
        return 2;
    }
    // Help, version and the device list are checked in that order, and each exits at once. With
    // both --help and --version, only the help is printed.
    if (options.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("korvex %s\n", KORVEX_VERSION);
        return 0;
    }
    if (options.listAudioDevices) {
        // The device list is taken before the data directories, trace or clocks are set up. An
        // empty list is an error, status 1.
        std::vector<std::string> names = host::sdlAudioOutput()->deviceNames();
        if (names.empty()) {
            std::fputs("korvex: no sound output device found\n", stderr);
            return 1;
        }
        for (const std::string& name : names) std::printf("%s\n", name.c_str());
        return 0;
    }

    host::setDataDirectories(options.dataDir, defaultDataDirectory());
    if (!options.traceFile.empty()) {
        if (!host::traceOpen(options.traceFile, &error)) {
            std::fprintf(stderr, "korvex: %s\n", error.c_str());
            return 1;
        }
        // Only the address of frameCount is handed over, so the trace can read the current frame
        // whenever it writes an event.
        host::traceSetFrameCounter(&frameCount);
    }
    host::soundOptions.skipSetupMenu = options.noSetup;
    // A headless run never opens a sound device, even if --no-sound was not given.
    host::soundOptions.noSound = options.noSound || options.headless;
    host::soundOptions.startOrder = options.startOrder;
    // The same start order goes to the song's options and to the timeline, so the music and the
    // effects begin at the same position.
    timelineStartOrder = options.startOrder;
    loadingPauses = !options.quickLoad;
    host::screenshotSize = options.screenshotSize;

    // The clock is chosen before the triggers and captures are installed; headless runs use a
    // virtual clock.
    host::retraceInit(options.headless ? host::virtualClock() : host::realClock());
    host::installSongTriggers(options.screenshots, options.keys);
    if (!options.wavFile.empty() && !host::startWavCapture(options.wavFile, &error)) {
        std::fprintf(stderr, "korvex: %s\n", error.c_str());
        return 1;
    }
    // The WAV capture may already be running here, so captures are finished with status 1 before
    // leaving.
    if (options.render && !host::startRender(options.renderSettings, &error)) {
        std::fprintf(stderr, "korvex: %s\n", error.c_str());
        host::finishCaptures(1);
        return 1;
    }
    host::WindowOptions window;
    window.fullscreen = options.fullscreen;
    window.present = options.present;
    window.scaling = options.scaling;
    window.volume = options.volume;
    host::setPreferredAudioDevice(options.audioDevice);
    // A --render run takes the headless path because the options parser sets headless for it.
    int status = options.headless ? host::runHeadless(showMain) : host::runWindowed(window, showMain);
    // The show's status goes through exitProgram rather than a return from main.
    exitProgram(status);
}
