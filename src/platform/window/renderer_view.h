// The window view on an SDL renderer (the graphics processor): the picture is enlarged by whole multiples
// with nearest-pixel sampling into a texture at least the final size, then drawn smoothly shrunk to it.
#pragma once

#include "platform/window/window_view.h"

namespace host {

class RendererView final : public WindowView {
  public:
    explicit RendererView(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~RendererView() override;

    void setPicture(const Picture& picture) override;
    // Waits for the display's vertical sync where the renderer has it.
    void present() override;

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
