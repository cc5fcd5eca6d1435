// The letterbox shared by both ways of drawing the window.
#include "platform/window/window_view.h"

namespace host {

SDL_Rect letterboxRect(int outputWidth, int outputHeight) {
    SDL_Rect rect;
    if (outputWidth * 3 > outputHeight * 4) {
        rect.h = outputHeight;
        rect.w = outputHeight * 4 / 3;
    } else {
        rect.w = outputWidth;
        rect.h = outputWidth * 3 / 4;
    }
    rect.x = (outputWidth - rect.w) / 2;
    rect.y = (outputHeight - rect.h) / 2;
    return rect;
}

}  // namespace host
