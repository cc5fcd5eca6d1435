// How the window draws the emulated display's picture: at 4:3, letterboxed, scaled sharply. Two ways:
// on the graphics processor through an SDL renderer, or on this processor into the window's own surface
// where the graphics are drawn in software anyway (no graphics processor, or a virtual X server).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/window/window_backend.h"

namespace host {

// Where a picture goes in an output of width x height: the largest 4:3 rectangle, centred.
SDL_Rect letterboxRect(int outputWidth, int outputHeight);

class WindowView {
  public:
    virtual ~WindowView() = default;
    // Takes a picture to draw (UI thread); `picture` may change after the call.
    virtual void setPicture(const Picture& picture) = 0;
    // Draws the last picture with black bars around it, not yet shown.
    virtual void draw() = 0;
    // Shows what draw() drew (where the renderer has vertical sync, on the next one).
    virtual void show() = 0;
    // Reads back what draw() drew, as 0x00RRGGBB pixels row by row; false when it cannot.
    virtual bool readPixels(int* width, int* height, std::vector<uint32_t>* pixels) = 0;
    void present() {
        draw();
        show();
    }
};

}  // namespace host
