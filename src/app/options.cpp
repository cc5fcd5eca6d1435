// Parsing of the command line.
#include "app/options.h"

#include <string_view>

const char* usageText() {
    return "usage: korvex [options]\n"
           "Runs the show: the sound set-up menu, the loading screen, the show with its song, the exit "
           "prompt.\n"
           "The song, data file and font are read from the current directory, else from the default data "
           "set.\n"
           "\n"
           "  --data DIR               read korvex4.xm, korvex.dat and elv.fnt from DIR\n"
           "  --no-setup               skip the sound set-up menu (automatic settings)\n"
           "  --no-sound               no sound device; the song runs silently in time\n"
           "  --headless               no window and no sound: a virtual clock, console text on standard "
           "output,\n"
           "                           Enter answered to every key wait; the same run gives the same frames\n"
           "  --fullscreen             start in full screen (Alt+Enter or F11 toggles, F12 takes a "
           "screenshot)\n"
           "  --trace FILE             write the timeline's events to FILE as JSON Lines\n"
           "  --screenshot O:R:FILE    write the frame shown when the song first reaches order O, row R to "
           "FILE\n"
           "                           as a PNG (repeatable)\n"
           "  --key-at O:R             press a key when the song first reaches order O, row R (repeatable)\n"
           "  --help                   show this text\n"
           "  --version                show the version\n";
}

bool parseOptions(int argc, char** argv, Options* options, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // The value of an option that takes one, or an error when it is missing.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = std::string("option ") + argv[i] + " needs a value";
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--data") {
            if (!value(&options->dataDir)) return false;
        } else if (arg == "--no-setup") {
            options->noSetup = true;
        } else if (arg == "--no-sound") {
            options->noSound = true;
        } else if (arg == "--headless") {
            options->headless = true;
        } else if (arg == "--fullscreen") {
            options->fullscreen = true;
        } else if (arg == "--trace") {
            if (!value(&options->traceFile)) return false;
        } else if (arg == "--screenshot") {
            if (!value(&text)) return false;
            // ORDER:ROW:FILE; the file name may itself hold colons.
            size_t second = text.find(':', text.find(':') + 1);
            host::ScreenshotRequest request;
            if (second == std::string::npos ||
                !host::parseSongPlace(text.substr(0, second), &request.place) || second + 1 >= text.size()) {
                *error = "--screenshot wants ORDER:ROW:FILE, got \"" + text + "\"";
                return false;
            }
            request.file = text.substr(second + 1);
            options->screenshots.push_back(request);
        } else if (arg == "--key-at") {
            if (!value(&text)) return false;
            host::SongPlace place;
            if (!host::parseSongPlace(text, &place)) {
                *error = "--key-at wants ORDER:ROW, got \"" + text + "\"";
                return false;
            }
            options->keys.push_back(place);
        } else if (arg == "--help" || arg == "-h") {
            options->help = true;
        } else if (arg == "--version") {
            options->version = true;
        } else {
            *error = "unknown option \"" + std::string(arg) + "\"";
            return false;
        }
    }
    return true;
}
