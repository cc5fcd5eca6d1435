// Screenshots of the window: the picture as the monitor shows it, at 4:3, into the current directory.
#pragma once

#include <string>

#include "platform/display.h"

namespace host {

// Size of a screenshot in pixels: 320x200 scaled 5 times across and 6 times down.
constexpr int kScreenshotWidth = 1600;
constexpr int kScreenshotHeight = 1200;

// Scales `in` to width x height: each output pixel is the mean of the source area it covers, so integer
// ratios repeat pixels exactly and other ratios blend only at pixel edges.
void scalePicture(const Picture& in, int width, int height, Picture& out);

// The first name "korvex-NNNN.png" (from 0001) that does not exist in `directory` ("" for the current one).
std::string nextScreenshotPath(const std::string& directory);

// Writes `picture` scaled to 1600x1200 under the next free name in the current directory. Returns false
// with *error set (one line) when there is no picture or the file cannot be written.
bool saveScreenshot(const Picture& picture, std::string* path, std::string* error);

}  // namespace host
