// The window backend: an SDL2 window on the process's main thread showing the emulated display, the show on
// a thread of its own, and the keyboard between them.
#pragma once

#include <functional>

namespace host {

// How the window draws the picture: on the graphics processor through an SDL renderer, or on this
// processor into the window's surface. Automatic takes the renderer unless it draws in software (as under
// a virtual X server), where the surface costs a fraction of the time.
enum class WindowDrawing { Automatic, Renderer, Surface };

// How the window starts.
struct WindowOptions {
    bool fullscreen = false;  // fullscreen on the desktop's resolution from the start
    WindowDrawing drawing = WindowDrawing::Automatic;
};

// Opens the window, runs `show` on its own thread and the UI loop on this one; returns show's exit
// status. Call it on the main thread after retraceInit (it adds the window's retrace observer). With no
// display: prints one clear line pointing to --headless and returns 1. Closing the window ends the process
// at once with status 0.
int runWindowed(const WindowOptions& options, std::function<int()> show);

}  // namespace host
