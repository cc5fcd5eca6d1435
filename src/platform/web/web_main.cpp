// The web host's entry: the page calls main with what it was asked for.
//   check [trace] O:R...   the headless run on the virtual clock (no sound, Enter answered to every key
//                          wait); the frame at each place goes to the page, the trace too when asked
//   play [sound] [trace]   the show in real time in the page's canvas, with the page's sound output
#include <emscripten.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/clock.h"
#include "core/show.h"
#include "platform/audio_output.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/sound_options.h"
#include "platform/trace.h"
#include "platform/web/check_shots.h"
#include "platform/web/page_audio.h"
#include "platform/web/page_clock.h"
#include "platform/web/page_screen.h"

namespace {

// Where the page puts the data set and where the trace is written, in the module's memory file system.
constexpr const char* kDataDir = "/data";
constexpr const char* kTracePath = "/trace.jsonl";

// Parses a decimal number that is the whole of `text`.
bool parseNumber(std::string_view text, uint32_t* value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// Parses "ORDER:ROW" (decimal); false when malformed.
bool parsePlace(std::string_view text, host::SongPlace* place) {
    size_t colon = text.find(':');
    return colon != std::string_view::npos && parseNumber(text.substr(0, colon), &place->order) &&
           parseNumber(text.substr(colon + 1), &place->row);
}

// Opens the trace that the page shows at the end; false (told) when it cannot.
bool openTrace() {
    std::string error;
    if (!host::traceOpen(kTracePath, &error)) {
        std::fprintf(stderr, "korvex: %s\n", error.c_str());
        return false;
    }
    host::traceSetFrameCounter(&frameCount);
    return true;
}

int runCheck(const std::vector<std::string>& args) {
    bool trace = false;
    std::vector<host::SongPlace> places;
    for (const std::string& arg : args) {
        host::SongPlace place;
        if (arg == "trace") {
            trace = true;
        } else if (parsePlace(arg, &place)) {
            places.push_back(place);
        } else {
            std::fprintf(stderr, "korvex: not a place of the song (ORDER:ROW): \"%s\"\n", arg.c_str());
            return 2;
        }
    }
    if (trace && !openTrace()) return 1;
    host::soundOptions.noSound = true;
    host::retraceInit(host::web::checkClock());
    // Without the trace the run can stop at the last place; the trace wants the whole run.
    host::web::installCheckShots(places, !trace);
    return host::runHeadless(showMain);
}

int runPlay(const std::vector<std::string>& args) {
    // The page's start screen stands where the sound set-up menu would be: the show starts on its click.
    host::soundOptions.skipSetupMenu = true;
    bool sound = false;
    for (const std::string& arg : args) {
        if (arg == "sound") sound = true;
        if (arg == "trace" && !openTrace()) return 1;
    }
    // Without the page's sound output the song runs silently on the clock.
    host::soundOptions.noSound = !sound;
    host::retraceInit(host::web::pageClock());
    host::web::installPageScreen();
    host::setAudioOutput(sound ? host::web::pageAudioOutput() : nullptr);
    return showMain();
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    host::setDataDirectories("", kDataDir);
    std::string mode = args.empty() ? "" : args.front();
    if (!args.empty()) args.erase(args.begin());
    int status = 2;
    if (mode == "check") {
        status = runCheck(args);
    } else if (mode == "play") {
        status = runPlay(args);
    } else {
        std::fprintf(stderr, "korvex: the page asks for \"check\" or \"play\", not \"%s\"\n", mode.c_str());
    }
    exitProgram(status);
}
