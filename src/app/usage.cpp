// The help text and the manual page, both made from one table of options.
#include "app/usage.h"

#include <algorithm>
#include <cstring>

// Both loops walk this table until the entry with a null name. An option without an argument uses
// "" rather than null, because the code reads *o->argument.
const OptionHelp optionHelp[] = {
    {"--data", "DIR", "read korvex4.xm, korvex.dat and elv.fnt from DIR"},
    {"--no-setup", "", "skip the sound set-up menu (automatic settings)"},
    {"--no-sound", "", "no sound device; the song runs silently in time"},
    {"--headless", "",
     "no window and no sound: a virtual clock, console text on standard output, every key wait answered "
     "with Enter at 8 keys a second, the last screen held 2 seconds; the same run gives the same frames"},
    {"--fullscreen", "",
     "start in full screen (Alt+Enter or F11 toggles, F12 writes a screenshot into the current directory)"},
    {"--present", "MODE",
     "vsync (default): the newest frame on the display's vertical sync; paced: every emulated frame at the "
     "emulated rate (70.086 Hz, 59.94 Hz in the 256x480 mode) without vertical sync, best on displays of "
     "variable refresh rate"},
    {"--scale", "MODE",
     "sharp (default): whole multiples, then a smooth step to the window's size; nearest: plain "
     "nearest-neighbour; integer: whole multiples only, as near 4:3 as they allow; crt: the monitor's look, "
     "with scanlines and a soft beam, neighbouring lines' colours meeting as on the screen (drawn on the "
     "processor)"},
    {"--volume", "PERCENT", "the sound output's volume at start, 0 to 100 (default 100); + and - change it"},
    {"--audio-device", "NAME",
     "the sound device that the set-up menu's Automatic choice opens (default: the system's default); the "
     "menu's own choices stay as they are"},
    {"--list-audio-devices", "", "list the sound output devices by name, one a line, and exit"},
    {"--start", "ORDER",
     "start the song at order position ORDER (0 to 41) and the show with the effect whose stretch of the "
     "song covers it (the last timeline entry at or before ORDER); the effects before it are passed over, so "
     "what they would have left (screen, palette, scroll offsets) is as at program start"},
    {"--quick-load", "",
     "the loading screen without its pauses (about 16 seconds): the data file is still read and checked and "
     "the messages still shown; for seeking and renders"},
    {"--render", "FILE",
     "run headless and write the whole run as a video with its sound to FILE through the ffmpeg program: "
     ".mp4 is H.264 with AAC, .mkv is H.264 with FLAC (FFV1 with FLAC with --lossless); a Ctrl+C leaves no "
     "file"},
    {"--lossless", "", "with --render to a .mkv file: lossless FFV1 video"},
    {"--size", "WxH",
     "with --render: the video's size, 4:3, e.g. 1440x1080 (default 1600x1200); pixels stay sharp; odd sizes "
     "are rounded down to even ones for H.264"},
    {"--fps", "N",
     "with --render: N frames a second (e.g. 60 or 59.94) instead of the emulated display's 70.086"},
    {"--wav", "FILE", "write what the song plays to FILE as a mono WAV, from the song's start to its stop"},
    {"--trace", "FILE", "write the timeline's events to FILE as JSON Lines"},
    {"--screenshot", "O:R:FILE",
     "write the frame shown when the song first reaches order O, row R to FILE as a PNG (repeatable); a "
     "place the run never reaches or a file that cannot be written is told at the end and the exit status "
     "is 1"},
    {"--screenshot-size", "SIZE",
     "the size of screenshots (--screenshot and F12): WxH at 4:3 (default 1600x1200, where each pixel of "
     "320x200 is 5x6 whole pixels), or native: the emulated picture's own pixels (320x200, 256x480 or the "
     "text mode's), its 4:3 pixel aspect stored in the file"},
    {"--key-at", "O:R", "press a key when the song first reaches order O, row R (repeatable)"},
    {"--help", "", "show this text"},
    {"--version", "", "show the version"},
    {nullptr, nullptr, nullptr},
};

namespace {

constexpr const char* kSummary =
    "Runs the show: the sound set-up menu, the loading screen, the show with its song, the exit prompt.";
constexpr const char* kFiles =
    "The song, data file and font are read from the current directory, else from the default data set.";
// What the exit status says, for --help and the manual page.
constexpr const char* kExitStatus =
    "Exit status: 0 after the exit prompt or when the window is closed; 1 when a file cannot be read or "
    "written (the data file, a capture, a screenshot, the trace, standard output), a screenshot's place is "
    "never reached, ffmpeg is missing or fails, the display is lost, or a headless run's song goes once "
    "round without the show moving on (a song too short for "
    "it); 2 after an error in the options; 128 + the signal's number after Ctrl+C (130), SIGTERM (143), "
    "SIGHUP (129) or a closed pipe on standard output (141), which leave no partial file; 255 after a sound "
    "library error (a song that cannot be loaded or is larger than 64 MB).";
// The settings file, for the help text and the manual page.
constexpr const char* kSettings =
    "Settings: $XDG_CONFIG_HOME/korvex/korvex.conf (default ~/.config/korvex/korvex.conf) holds lines "
    "\"name = value\" of the options scale, present, fullscreen (yes or no), audio-device and volume; "
    "lines starting with # are comments. The command line wins. A bad line is told (file and line) and "
    "skipped.";
// The window's host keys: never passed to the show; a key held down counts once.
constexpr const char* kWindowKeys =
    "In the window: P or Pause pauses and resumes (picture, song and clocks together); Page Down and Page Up "
    "skip to the next and previous part of the show; + (or =) and - turn the volume up and down by 10%; M "
    "mutes; F11 or Alt+Enter toggles full screen; F12 writes a screenshot. These keys never reach the show, "
    "and a key held down is one press (only the volume keys repeat).";

// Appends `text` wrapped at `width` columns, continuation lines indented by `indent` spaces.
void appendWrapped(std::string& out, const char* text, size_t indent, size_t column, size_t width) {
    // Text is placed word by word, splitting on single spaces. column is where the caller has
    // already written up to. For example, after a head padded to 27, a 10-letter word ends at 37.
    // The next word wraps if 37 + 1 + its length would pass 108.
    const char* p = text;
    while (*p != '\0') {
        const char* end = std::strchr(p, ' ');
        size_t length = end != nullptr ? static_cast<size_t>(end - p) : std::strlen(p);
        // column > indent means the line already holds a word. A line's first word is never
        // wrapped, so a word longer than the width stays on its line.
        if (column > indent && column + 1 + length > width) {
            out += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            out += ' ';
            ++column;
        }
        out.append(p, length);
        column += length;
        p += length;
        while (*p == ' ') ++p;
    }
    out += '\n';
}

// Roff-escapes hyphens and backslashes.
std::string roff(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        // A backslash goes before each hyphen and backslash, so roff prints them as written.
        if (*p == '-' || *p == '\\') out += '\\';
        out += *p;
    }
    return out;
}

}  // namespace

const char* usageText() {
    // The text is built once, on the first call. The static string keeps the returned pointer
    // valid for the rest of the run.
    static const std::string text = [] {
        std::string out = "usage: korvex [options]\n";
        out += std::string(kSummary) + "\n" + kFiles + "\n\n";
        constexpr size_t kIndent = 27;
        for (const OptionHelp* o = optionHelp; o->name != nullptr; ++o) {
            std::string head = std::string("  ") + o->name;
            if (*o->argument != '\0') head += std::string(" ") + o->argument;
            // The head is padded to 27 columns, or given one trailing space if longer. A longer
            // head makes the first line of text start further right and wrap sooner.
            head.resize(std::max(head.size() + 1, kIndent), ' ');
            out += head;
            appendWrapped(out, o->text, kIndent, head.size(), 108);
        }
        out += "\n";
        // Indent 0: these paragraphs wrap with no hanging indent.
        appendWrapped(out, kWindowKeys, 0, 0, 108);
        out += "\n";
        appendWrapped(out, kSettings, 0, 0, 108);
        out += "\n";
        appendWrapped(out, kExitStatus, 0, 0, 108);
        out += "\n";
        return out;
    }();
    return text.c_str();
}

std::string manPage(const char* version) {
    std::string out;
    out += ".TH KORVEX 6 \"\" \"korvex " + roff(version) + "\" \"Games Manual\"\n";
    // This line, the synopsis and the examples are written already escaped for roff and do not go
    // through roff().
    out += ".SH NAME\nkorvex \\- a real\\-time palette demo locked to its tracker song\n";
    out += ".SH SYNOPSIS\n.B korvex\n[\\fIoptions\\fR]\n";
    out += ".SH DESCRIPTION\n" + roff(kSummary) + "\n" + roff(kFiles) + "\n";
    out +=
        "Any key ends the show; the exit prompt then types its sentence one key at a time, and the last "
        "screen stays until a key, a close of the window or 3 seconds.\n";
    out += ".SH OPTIONS\n";
    for (const OptionHelp* o = optionHelp; o->name != nullptr; ++o) {
        out += ".TP\n.B " + roff(o->name);
        if (*o->argument != '\0') out += " \\fI" + roff(o->argument) + "\\fR";
        out += "\n" + roff(o->text) + "\n";
    }
    out += ".SH KEYS\n" + roff(kWindowKeys) + "\n";
    out += ".SH FILES\n" + roff(kSettings) + "\n";
    // The pointer skips the "Exit status: " prefix because the section heading already says it.
    // This works only while kExitStatus starts with exactly that text.
    out += ".SH EXIT STATUS\n" + roff(kExitStatus + std::strlen("Exit status: ")) + "\n";
    out +=
        ".SH EXAMPLES\n.nf\nkorvex\nkorvex \\-\\-start 29\nkorvex \\-\\-render show.mp4\n"
        "korvex \\-\\-render show.mkv \\-\\-lossless\nkorvex \\-\\-render end.mp4 \\-\\-start 40 "
        "\\-\\-quick\\-load\nkorvex \\-\\-headless \\-\\-wav song.wav\n.fi\n";
    return out;
}
