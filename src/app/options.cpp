// Parsing of the command line.
#include "app/options.h"

#include <charconv>
#include <cstdint>
#include <string_view>
#include <utility>

#include "core/timeline.h"

namespace {

// A decimal number without sign; false when malformed.
bool parseUnsigned(std::string_view text, uint64_t* value) {
    // At most nine digits keeps every value below 10^9, so later products such as 3 * w or 240 *
    // denominator cannot overflow. from_chars for unsigned types also rejects a leading sign.
    if (text.empty() || text.size() > 9) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    // The whole text must be used: "12a" stops at 'a' and is refused.
    return error == std::errc() && end == text.data() + text.size();
}

// A rate such as "60" or "59.94" (up to three decimals) as a fraction; false when malformed.
bool parseRate(std::string_view text, uint64_t* numerator, uint64_t* denominator) {
    // The fraction's digits are appended to the whole part, and the denominator is scaled to
    // match. "59.94" gives digits "5994" over 100; "60" gives 60 over 1; ".5" gives 5 over 10.
    // Without a dot, substr(0, npos) keeps the whole text.
    size_t dot = text.find('.');
    std::string digits(text.substr(0, dot));
    *denominator = 1;
    if (dot != std::string_view::npos) {
        std::string_view fraction = text.substr(dot + 1);
        // "60." (empty fraction) and more than three decimals are refused. A second dot leaves a
        // '.' in digits, which parseUnsigned refuses.
        if (fraction.empty() || fraction.size() > 3) return false;
        digits += fraction;
        for (size_t i = 0; i < fraction.size(); ++i) *denominator *= 10;
    }
    return parseUnsigned(digits, numerator);
}

// A size WIDTHxHEIGHT at 4:3 to within a pixel's rounding, from 64x48 to 7680x5760; false otherwise.
bool parseSize4x3(std::string_view text, int* width, int* height) {
    size_t x = text.find('x');
    uint64_t w = 0, h = 0;
    if (x == std::string::npos || !parseUnsigned(text.substr(0, x), &w) ||
        !parseUnsigned(text.substr(x + 1), &h))
        return false;
    // The 4:3 test is |3w - 4h| < 4. The ternary takes the difference in whichever order stays
    // non-negative, because the values are unsigned. 640x480 gives 0 and passes; 641x480 gives 3
    // and passes; 642x480 gives 6 and fails.
    if (w < 64 || w > 7680 || h < 48 || h > 5760 || (3 * w > 4 * h ? 3 * w - 4 * h : 4 * h - 3 * w) >= 4)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// The last order position the timeline has an entry for.
uint32_t lastTimelineOrder() {
    uint32_t last = 0;
    // The walk stops at the entry whose routine is null and returns the position of the entry just
    // before it. An empty table gives 0.
    for (const TimelineEntry* entry = effectTimeline; entry->routine != nullptr; ++entry)
        last = entry->position;
    return last;
}

// Checks what only makes sense together; false with *error set.
bool checkCombination(Options* options, bool sizeGiven, bool fpsGiven, std::string* error) {
    // Without --render, the first lone render option found (lossless, then size, then fps) is
    // reported. sizeGiven and fpsGiven are needed because those settings carry defaults and cannot
    // show whether they were set.
    if (!options->render) {
        const char* lone = options->renderSettings.lossless ? "--lossless"
                           : sizeGiven                      ? "--size"
                           : fpsGiven                       ? "--fps"
                                                            : nullptr;
        if (lone != nullptr) {
            *error = std::string(lone) + " only applies to --render";
            return false;
        }
        return true;
    }
    host::RenderSettings& render = options->renderSettings;
    // containerForFile picks the container from the file name; anything it refuses is reported as
    // wanting .mp4 or .mkv.
    if (!host::containerForFile(render.file, &render.container)) {
        *error = "--render wants a file ending in .mp4 or .mkv, got \"" + render.file + "\"";
        return false;
    }
    if (render.lossless && render.container != host::VideoContainer::Mkv) {
        *error = "--lossless needs a .mkv file (FFV1 video)";
        return false;
    }
    if (!render.lossless) {
        // H.264 with 4:2:0 colour wants even sizes: the nearest even size below.
        render.width &= ~1;
        render.height &= ~1;
    }
    // Rendering forces headless, and main relies on this to take the headless path.
    options->headless = true;
    return true;
}

// The value of --present or the present setting; false with *error set.
bool parsePresent(const std::string& name, const std::string& text, host::PresentMode* mode,
                  std::string* error) {
    if (text != "vsync" && text != "paced") {
        *error = name + " wants vsync or paced, got \"" + text + "\"";
        return false;
    }
    *mode = text == "paced" ? host::PresentMode::Paced : host::PresentMode::Vsync;
    return true;
}

// The value of --scale or the scale setting; false with *error set.
bool parseScale(const std::string& name, const std::string& text, host::Scaling* scaling,
                std::string* error) {
    static const std::pair<const char*, host::Scaling> kNames[] = {
        {"sharp", host::Scaling::Sharp},
        {"nearest", host::Scaling::Nearest},
        {"integer", host::Scaling::Integer},
        {"crt", host::Scaling::Crt},
    };
    // Names must match exactly and are case-sensitive; "Sharp" is refused.
    for (const auto& [word, value] : kNames) {
        if (text == word) {
            *scaling = value;
            return true;
        }
    }
    *error = name + " wants sharp, nearest, integer or crt, got \"" + text + "\"";
    return false;
}

// The value of --volume or the volume setting, a percentage; false with *error set.
bool parseVolume(const std::string& name, const std::string& text, uint32_t* volume, std::string* error) {
    // A single trailing '%' is dropped, so "80%" and "80" both give 80. A lone "%" leaves empty
    // digits and is refused.
    std::string digits = !text.empty() && text.back() == '%' ? text.substr(0, text.size() - 1) : text;
    uint64_t value = 0;
    if (!parseUnsigned(digits, &value) || value > 100) {
        *error = name + " wants a percentage from 0 to 100, got \"" + text + "\"";
        return false;
    }
    *volume = static_cast<uint32_t>(value);
    return true;
}

// The value of --audio-device or the audio-device setting: a device's name; false with *error set.
bool parseAudioDevice(const std::string& name, const std::string& text, std::string* device,
                      std::string* error) {
    // The command line's value() already refuses empty values, so this case comes only from a
    // settings line such as "audio-device =".
    if (text.empty()) {
        *error = name + " wants a device name (korvex --list-audio-devices lists them)";
        return false;
    }
    *device = text;
    return true;
}

}  // namespace

// Names are matched exactly, and each value goes through the same parser as its command-line
// option. A refused value leaves that option as it was.
bool applySetting(const std::string& name, const std::string& value, Options* options, std::string* error) {
    if (name == "scale") return parseScale(name, value, &options->scaling, error);
    if (name == "present") return parsePresent(name, value, &options->present, error);
    if (name == "volume") return parseVolume(name, value, &options->volume, error);
    if (name == "audio-device") return parseAudioDevice(name, value, &options->audioDevice, error);
    if (name == "fullscreen") {
        // Only these exact lower-case words are accepted; "Yes" is an error.
        if (value == "yes" || value == "true" || value == "on" || value == "1") {
            options->fullscreen = true;
        } else if (value == "no" || value == "false" || value == "off" || value == "0") {
            options->fullscreen = false;
        } else {
            *error = "fullscreen wants yes or no, got \"" + value + "\"";
            return false;
        }
        return true;
    }
    *error =
        "unknown setting \"" + name + "\" (settings are scale, present, fullscreen, audio-device, volume)";
    return false;
}

bool parseOptions(int argc, char** argv, Options* options, std::string* error) {
    bool sizeGiven = false;
    bool fpsGiven = false;
    // Options are applied left to right. A repeated single-value option keeps its last value,
    // while --screenshot and --key-at append each time.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // The value of an option that takes one, or an error when it is missing.
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                *error = std::string("option ") + argv[i] + " needs a value";
                return false;
            }
            *out = argv[++i];
            if (out->empty()) {
                *error = std::string("option ") + argv[i - 1] + " needs a value, got an empty one";
                return false;
            }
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
        } else if (arg == "--present") {
            if (!value(&text) || !parsePresent("--present", text, &options->present, error)) return false;
        } else if (arg == "--scale") {
            if (!value(&text) || !parseScale("--scale", text, &options->scaling, error)) return false;
        } else if (arg == "--volume") {
            if (!value(&text) || !parseVolume("--volume", text, &options->volume, error)) return false;
        } else if (arg == "--audio-device") {
            if (!value(&text) || !parseAudioDevice("--audio-device", text, &options->audioDevice, error))
                return false;
        } else if (arg == "--list-audio-devices") {
            options->listAudioDevices = true;
        } else if (arg == "--trace") {
            if (!value(&options->traceFile)) return false;
        } else if (arg == "--screenshot") {
            if (!value(&text)) return false;
            // ORDER:ROW:FILE; the file name may itself hold colons.
            size_t second = text.find(':', text.find(':') + 1);
            host::ScreenshotRequest request;
            // Requiring second + 1 < size refuses an empty file name such as "3:16:".
            if (second == std::string::npos ||
                !host::parseSongPlace(text.substr(0, second), &request.place) || second + 1 >= text.size()) {
                *error = "--screenshot wants ORDER:ROW:FILE, got \"" + text + "\"";
                return false;
            }
            request.file = text.substr(second + 1);
            options->screenshots.push_back(request);
        } else if (arg == "--screenshot-size") {
            if (!value(&text)) return false;
            // The native flag is set first; when the text is not "native", it must parse as a 4:3
            // size.
            options->screenshotSize.native = text == "native";
            if (!options->screenshotSize.native &&
                !parseSize4x3(text, &options->screenshotSize.width, &options->screenshotSize.height)) {
                *error =
                    "--screenshot-size wants native or WIDTHxHEIGHT at 4:3 between 64x48 and 7680x5760 "
                    "(e.g. 640x480), got \"" +
                    text + "\"";
                return false;
            }
        } else if (arg == "--quick-load") {
            options->quickLoad = true;
        } else if (arg == "--key-at") {
            if (!value(&text)) return false;
            host::SongPlace place;
            if (!host::parseSongPlace(text, &place)) {
                *error = "--key-at wants ORDER:ROW, got \"" + text + "\"";
                return false;
            }
            options->keys.push_back(place);
        } else if (arg == "--start") {
            if (!value(&text)) return false;
            uint64_t order = 0;
            // The upper bound is the last order position in the timeline. The nine-digit limit in
            // parseUnsigned makes the cast to uint32_t exact.
            if (!parseUnsigned(text, &order) || order > lastTimelineOrder()) {
                *error = "--start wants an order position from 0 to " + std::to_string(lastTimelineOrder()) +
                         ", got \"" + text + "\"";
                return false;
            }
            options->startOrder = static_cast<uint32_t>(order);
        } else if (arg == "--render") {
            // The render file is checked only in checkCombination, after every argument has been
            // read.
            if (!value(&options->renderSettings.file)) return false;
            options->render = true;
        } else if (arg == "--lossless") {
            options->renderSettings.lossless = true;
        } else if (arg == "--size") {
            if (!value(&text)) return false;
            if (!parseSize4x3(text, &options->renderSettings.width, &options->renderSettings.height)) {
                *error =
                    "--size wants WIDTHxHEIGHT at 4:3 between 64x48 and 7680x5760 (e.g. 1440x1080), got \"" +
                    text + "\"";
                return false;
            }
            sizeGiven = true;
        } else if (arg == "--fps") {
            if (!value(&text)) return false;
            uint64_t numerator = 0, denominator = 1;
            // The rate must lie between 1 and 240 frames a second, tested as denominator <=
            // numerator <= 240 * denominator. For example, "59.94" gives 100 <= 5994 <= 24000 and
            // passes; "0.5" gives 5 < 10 and fails.
            if (!parseRate(text, &numerator, &denominator) || numerator < denominator ||
                numerator > 240 * denominator) {
                *error = "--fps wants a rate from 1 to 240 frames a second (e.g. 60 or 59.94), got \"" +
                         text + "\"";
                return false;
            }
            options->renderSettings.fpsNumerator = numerator;
            options->renderSettings.fpsDenominator = denominator;
            fpsGiven = true;
        } else if (arg == "--wav") {
            if (!value(&options->wavFile)) return false;
        } else if (arg == "--help" || arg == "-h") {
            options->help = true;
        } else if (arg == "--version") {
            options->version = true;
        } else {
            *error = "unknown option \"" + std::string(arg) + "\"";
            return false;
        }
    }
    // Cross-option rules run once at the end, so "--size 800x600 --render a.mp4" is accepted in
    // either order.
    return checkCombination(options, sizeGiven, fpsGiven, error);
}
