// Sharp scaling of the emulated display's picture on an SDL renderer.
#include "platform/window/renderer_view.h"

#include <algorithm>

namespace host {

// Only the textures that were made are destroyed; the renderer is left to its owner.
RendererView::~RendererView() {
    if (note_ != nullptr) SDL_DestroyTexture(note_);
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    if (enlarged_ != nullptr) SDL_DestroyTexture(enlarged_);
}

bool RendererView::ensureTexture(SDL_Texture*& texture, uint32_t format, int access, int width, int height,
                                 SDL_ScaleMode mode) {
    // Only the size is compared: a texture of the asked size is kept, whatever format, access or
    // scale mode is passed.
    if (texture != nullptr) {
        int w = 0;
        int h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        if (w == width && h == height) return true;
        SDL_DestroyTexture(texture);
    }
    texture = SDL_CreateTexture(renderer_, format, access, width, height);
    // On failure `texture` stays null, the old one already destroyed, so the next call tries to
    // create it anew.
    if (texture == nullptr) return false;
    SDL_SetTextureScaleMode(texture, mode);
    return true;
}

void RendererView::setPicture(const Picture& picture) {
    // An empty picture leaves the last texture and its size in place.
    if (picture.width <= 0 || picture.height <= 0) return;
    if (!ensureTexture(picture_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, picture.width,
                       picture.height, SDL_ScaleModeNearest)) {
        return;
    }
    // The picture's RGB rows are packed, 3 bytes a pixel, so the pitch is width * 3.
    SDL_UpdateTexture(picture_, nullptr, picture.rgb.data(), picture.width * 3);
    pictureWidth_ = picture.width;
    pictureHeight_ = picture.height;
}

void RendererView::draw() {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (picture_ != nullptr && pictureWidth_ > 0) {
        int outputWidth = 0;
        int outputHeight = 0;
        SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
        SDL_Rect target = pictureRect(scaling_, outputWidth, outputHeight, pictureWidth_, pictureHeight_);
        // Whole multiples that reach the target on each axis; the smooth step then only shrinks, so a
        // pixel edge blends over at most one pixel of the window.
        int across = std::max(1, (target.w + pictureWidth_ - 1) / pictureWidth_);
        int down = std::max(1, (target.h + pictureHeight_ - 1) / pictureHeight_);
        SDL_Texture* source = picture_;
        // When render targets are unsupported, or the enlarged texture cannot be made or targeted,
        // the picture is drawn straight with nearest sampling, as for the other scaling.
        if (scaling_ == Scaling::Sharp && SDL_RenderTargetSupported(renderer_) &&
            ensureTexture(enlarged_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          pictureWidth_ * across, pictureHeight_ * down, SDL_ScaleModeLinear) &&
            SDL_SetRenderTarget(renderer_, enlarged_) == 0) {
            SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
            // The window must be the target again before the final copy, or it would draw into the
            // enlarged texture.
            SDL_SetRenderTarget(renderer_, nullptr);
            source = enlarged_;
        }
        SDL_RenderCopy(renderer_, source, nullptr, &target);
        drawNote(target);
    }
}

void RendererView::drawNote(const SDL_Rect& target) {
    SDL_Surface* note = noteSurface(target.h);
    if (note == nullptr) return;
    // The note texture is rebuilt only when noteVersion() has moved on since it was made, though
    // noteSurface() is asked on each draw with the target's height.
    if (note_ == nullptr || noteTextureVersion_ != noteVersion()) {
        if (note_ != nullptr) SDL_DestroyTexture(note_);
        note_ = SDL_CreateTextureFromSurface(renderer_, note);
        if (note_ == nullptr) return;
        SDL_SetTextureBlendMode(note_, SDL_BLENDMODE_BLEND);
        noteTextureVersion_ = noteVersion();
    }
    SDL_Rect place = noteRect(target, note);
    SDL_RenderCopy(renderer_, note_, nullptr, &place);
}

void RendererView::show() {
    SDL_RenderPresent(renderer_);
}

bool RendererView::readPixels(int* width, int* height, std::vector<uint32_t>* pixels) {
    if (SDL_GetRendererOutputSize(renderer_, width, height) != 0 || *width <= 0 || *height <= 0) return false;
    pixels->resize(static_cast<size_t>(*width) * *height);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->data(), *width * 4) != 0)
        return false;
    // The alpha byte is cleared so that only the RGB bits remain in each read pixel.
    for (uint32_t& pixel : *pixels) pixel &= 0x00FFFFFFu;
    return true;
}

}  // namespace host
