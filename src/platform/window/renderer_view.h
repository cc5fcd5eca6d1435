// Draws the emulated display's picture in the window: at 4:3, letterboxed, scaled sharply (the picture is
// enlarged by whole multiples with nearest-pixel sampling, then smoothly to the final size).
#pragma once

#include <SDL.h>

#include "platform/display.h"

namespace host {

// Where a picture goes in an output of width x height: the largest 4:3 rectangle, centred.
SDL_Rect letterboxRect(int outputWidth, int outputHeight);

class SharpView {
  public:
    explicit SharpView(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SharpView();
    SharpView(const SharpView&) = delete;
    SharpView& operator=(const SharpView&) = delete;

    // Uploads a picture to be drawn.
    void setPicture(const Picture& picture);
    // Draws the last picture (black bars around it) and presents the frame; waits for the display's
    // vertical sync where the renderer has it.
    void present();

  private:
    // Makes `texture` a width x height texture of `format`, `access` and scale mode, re-creating it when
    // the size changes.
    bool ensureTexture(SDL_Texture*& texture, uint32_t format, int access, int width, int height,
                       SDL_ScaleMode mode);

    SDL_Renderer* renderer_;
    SDL_Texture* picture_ = nullptr;   // the picture at its own size
    SDL_Texture* enlarged_ = nullptr;  // the picture enlarged by whole multiples
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};

}  // namespace host
