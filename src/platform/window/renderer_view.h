// The window view on an SDL renderer (the graphics processor): the picture is enlarged by whole multiples
// with nearest-pixel sampling into a texture at least the final size, then drawn smoothly shrunk to it;
// or, scaling to the nearest pixel, drawn straight to its final size with nearest-pixel sampling.
#pragma once

#include "platform/window/window_view.h"

namespace host {

class RendererView final : public WindowView {
  public:
    RendererView(SDL_Renderer* renderer, Scaling scaling) : renderer_(renderer), scaling_(scaling) {}
    ~RendererView() override;

    void setPicture(const Picture& picture) override;
    void draw() override;
    // Waits for the display's vertical sync where the renderer has it.
    void show() override;
    bool readPixels(int* width, int* height, std::vector<uint32_t>* pixels) override;

  private:
    // Makes `texture` a width x height texture of `format`, `access` and scale mode, re-creating it when
    // the size changes.
    bool ensureTexture(SDL_Texture*& texture, uint32_t format, int access, int width, int height,
                       SDL_ScaleMode mode);
    // Draws the host's note over the picture drawn at `target`.
    void drawNote(const SDL_Rect& target);

    SDL_Renderer* renderer_;
    Scaling scaling_;
    SDL_Texture* picture_ = nullptr;   // the picture at its own size
    SDL_Texture* enlarged_ = nullptr;  // the picture enlarged by whole multiples
    SDL_Texture* note_ = nullptr;      // the host's note, as noteSurface() last made it
    uint32_t noteTextureVersion_ = 0;  // the noteVersion() note_ was made from
    int pictureWidth_ = 0;
    int pictureHeight_ = 0;
};

}  // namespace host
