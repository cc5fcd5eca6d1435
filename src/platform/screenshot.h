// Screenshots (--screenshot and the window's screenshot key): the picture as the monitor shows it, at 4:3
// with sharp pixels, or the emulated picture's own pixels when asked for.
#pragma once

#include <string>

#include "platform/display.h"

namespace host {

// Default size of a screenshot in pixels: 320x200 scaled 5 times across and 6 times down.
constexpr int kScreenshotWidth = 1600;
constexpr int kScreenshotHeight = 1200;

// The size screenshots are written at.
struct ScreenshotSize {
    bool native = false;           // the picture's own pixels (320x200, 256x480, ...), pixel aspect in pHYs
    int width = kScreenshotWidth;  // otherwise this size in pixels, 4:3
    int height = kScreenshotHeight;
};

// The size chosen by --screenshot-size; written by main before the show starts.
extern ScreenshotSize screenshotSize;

// Scales `in` to width x height: each output pixel is the mean of the source area it covers, so integer
// ratios repeat pixels exactly and other ratios blend only at pixel edges.
void scalePicture(const Picture& in, int width, int height, Picture& out);

// The first name "korvex-NNNN.png" (from 0001) that does not exist in `directory` ("" for the current one).
std::string nextScreenshotPath(const std::string& directory);

// Writes `picture` to `path` as a PNG at screenshotSize. Returns false with *error set (one line) when there
// is no picture or the file cannot be written.
bool writeScreenshot(const Picture& picture, const std::string& path, std::string* error);

// Writes `picture` as writeScreenshot does under the next free name in the current directory.
bool saveScreenshot(const Picture& picture, std::string* path, std::string* error);

}  // namespace host
