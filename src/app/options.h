// The command line of korvex. With no options the program does the show's own run.
#pragma once

#include <string>
#include <vector>

#include "app/usage.h"
#include "platform/capture/capture.h"
#include "platform/screenshot.h"
#include "platform/song_triggers.h"
#include "platform/window/window_backend.h"

// What the command line asks for.
struct Options {
    std::string dataDir;      // --data DIR: the song, data file and font are read from here
    bool noSetup = false;     // --no-setup: skip the sound set-up menu, keep the automatic settings
    bool noSound = false;     // --no-sound: the song runs silently on the clock
    bool headless = false;    // --headless: virtual clock, no window, no sound device
    bool fullscreen = false;  // --fullscreen
    host::PresentMode present = host::PresentMode::Vsync;  // --present vsync|paced
    host::Scaling scaling = host::Scaling::Sharp;          // --scale sharp|nearest
    uint32_t volume = 100;                                 // --volume PERCENT: the output's volume at start
    std::string audioDevice;  // --audio-device NAME: the sound device "Automatic" opens ("" the default)
    bool listAudioDevices = false;                     // --list-audio-devices
    std::string traceFile;                             // --trace FILE: JSON Lines of the timeline's events
    std::vector<host::ScreenshotRequest> screenshots;  // --screenshot ORDER:ROW:FILE, repeatable
    host::ScreenshotSize screenshotSize;               // --screenshot-size native|WxH (both screenshots)
    bool quickLoad = false;                            // --quick-load: the loading screen without its pauses
    std::vector<host::SongPlace> keys;                 // --key-at ORDER:ROW, repeatable
    uint32_t startOrder = 0;                           // --start ORDER: where the song and timeline start
    bool render = false;                               // --render FILE given (implies headless)
    host::RenderSettings renderSettings;               // --render FILE, --lossless, --size, --fps
    std::string wavFile;                               // --wav FILE: the song's sound, or empty
    bool help = false;                                 // --help
    bool version = false;                              // --version
};

// Parses argv over what `options` holds already (the settings file's values: the command line wins); false
// with *error set (one line) on an unknown, malformed or out-of-range option.
bool parseOptions(int argc, char** argv, Options* options, std::string* error);

// Sets one of the options a settings file may hold (scale, present, fullscreen, audio-device, volume) from
// its text; false with *error set (one line, naming the option) when the name or the value is not one.
bool applySetting(const std::string& name, const std::string& value, Options* options, std::string* error);
