// The window backend: an SDL2 window on the process's main thread showing the emulated display, the show on
// a thread of its own, and the keyboard between them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace host {

// How the window draws the picture: on the graphics processor through an SDL renderer, or on this
// processor into the window's surface. Automatic takes the renderer unless it draws in software (as under
// a virtual X server), where the surface costs a fraction of the time.
enum class WindowDrawing { Automatic, Renderer, Surface };

// When a picture goes to the display. Vsync: the newest picture at the display's next vertical sync.
// Paced: every emulated retrace's picture, without vertical sync, a fixed delay after the retrace was due
// on the retrace clock, so frames follow the emulated rate (for displays of variable refresh rate).
enum class PresentMode { Vsync, Paced };

// How the picture is enlarged. Sharp: whole multiples, then a smooth step to the final size (a pixel's
// edge blends over at most one window pixel). Nearest: each window pixel is the nearest picture pixel.
// Integer: whole multiples only, across and down each, as near 4:3 as they allow (black around).
// Crt: the look of the monitor: scanlines (mode 13h is shown twice a line, so 400 of them), a beam soft
// across, and neighbouring lines' colours meeting where the beams overlap.
enum class Scaling { Sharp, Nearest, Integer, Crt };

// One present as the window did it (for the present log and for tests).
struct PresentedFrame {
    std::chrono::steady_clock::time_point when;  // just after the frame went to the display
    uint64_t retrace = 0;                        // the emulated retrace whose picture it shows (0: none)
    int width = 0;                               // the window's pixels, when WindowOptions::readPixels
    int height = 0;
    std::vector<uint32_t> pixels;  // width * height pixels, 0x00RRGGBB, row by row (else empty)
};

// How the window starts.
struct WindowOptions {
    bool fullscreen = false;  // fullscreen on the desktop's resolution from the start
    WindowDrawing drawing = WindowDrawing::Automatic;
    PresentMode present = PresentMode::Vsync;  // --present
    Scaling scaling = Scaling::Sharp;          // --scale
    uint32_t volume = 100;                     // --volume: the output's volume at start, in percent
    // Called on the UI thread after each present; reads the window's pixels back first when readPixels.
    std::function<void(const PresentedFrame&)> onPresent;
    bool readPixels = false;
};

// The delay from a retrace being due to its picture being presented in the paced mode: room for the show
// to run the retrace and for the window to draw it, so that presents keep the retrace clock's spacing.
constexpr std::chrono::microseconds kPacedDelay{8000};

// The window's host keys, which never reach the show: P or Pause pauses and resumes (picture, song and
// clocks together), Page Down and Page Up skip to the next and previous part, + (or =) and - turn the
// volume up and down by 10%, M mutes; also F11 or Alt+Enter (full screen) and F12 (screenshot). What they
// did is told in a short note over the picture. A key held down is one press: its repeats reach no one
// (only the volume keys repeat).
//
// Opens the window, runs `show` on its own thread and the UI loop on this one; returns show's exit
// status. Call it on the main thread after retraceInit (it adds the window's retrace observer). With no
// display: prints one clear line pointing to --headless and returns 1. Closing the window ends the process
// at once with status 0, the captures completed up to there; losing the display ends it with status 1. With
// KORVEX_PRESENT_LOG=FILE in the environment, each present is logged to FILE as a line "RETRACE MICROSECONDS"
// (the retrace shown, the steady clock's time).
int runWindowed(const WindowOptions& options, std::function<int()> show);

}  // namespace host
