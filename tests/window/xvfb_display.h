// A virtual X server for the window tests that need real X key events (auto-repeat, host keys typed by
// xdotool): started on a free display number, made the DISPLAY of this process, stopped at the end.
#pragma once

#include <string>

namespace xtest {

class XvfbDisplay {
  public:
    // Starts Xvfb (1024x768, 24-bit) and points DISPLAY at it; ok() tells whether it runs.
    XvfbDisplay();
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return pid_ > 0; }

  private:
    int pid_ = -1;
};

// Runs xdotool on the window titled "korvex" of this display: focuses it, then does `actions` (xdotool's
// own words, e.g. "keydown Return sleep 1 keyup Return"). True when xdotool succeeded.
bool typeInWindow(const std::string& actions);

}  // namespace xtest
