// What both ways of drawing the window share: where the picture goes (letterboxed at 4:3, or by whole
// multiples) and the host's note over it.
#include "platform/window/window_view.h"

#include <algorithm>
#include <cmath>

#include "platform/cp437_font.h"

namespace host {

SDL_Rect letterboxRect(int outputWidth, int outputHeight) {
    SDL_Rect rect;
    // Compares aspect ratios by cross-multiplying. 1920x1080: 5760 > 4320, so height limits:
    // 1440x1080 at x 240, y 0.
    if (outputWidth * 3 > outputHeight * 4) {
        rect.h = outputHeight;
        rect.w = outputHeight * 4 / 3;
    } else {
        rect.w = outputWidth;
        // Integer division truncates. 1000x1000 gives 1000x750, centred at y 125.
        rect.h = outputWidth * 3 / 4;
    }
    rect.x = (outputWidth - rect.w) / 2;
    rect.y = (outputHeight - rect.h) / 2;
    return rect;
}

SDL_Rect integerRect(int outputWidth, int outputHeight, int width, int height) {
    int across = 1;
    int down = 1;
    double bestError = 1e9;
    // Tries every pair of multiples that fits. If even one times does not fit, both loops are
    // skipped and the rectangle stays at 1x1 multiples, larger than the output, with negative
    // offsets.
    for (int m = 1; m * width <= outputWidth; ++m) {
        for (int n = 1; n * height <= outputHeight; ++n) {
            // How far from 4:3, as a ratio's logarithm; near ties (within 1%) go to the larger.
            double error = std::abs(
                std::log(static_cast<double>(m * width) * 3 / (static_cast<double>(n * height) * 4)));
            bool larger = m * n > across * down;
            // For 320x200 in 1920x1080 the pick is 4 across, 5 down: 1280x1000, whose log(0.96)
            // error of 0.04 beats 3x4's 0.105. It is centred at (320, 40).
            if (error < bestError - 0.01 || (error < bestError + 0.01 && larger)) {
                across = m;
                down = n;
                bestError = std::min(error, bestError);
            }
        }
    }
    SDL_Rect rect{0, 0, width * across, height * down};
    rect.x = (outputWidth - rect.w) / 2;
    rect.y = (outputHeight - rect.h) / 2;
    return rect;
}

SDL_Rect pictureRect(Scaling scaling, int outputWidth, int outputHeight, int width, int height) {
    // Without a known picture size, Integer falls back to the 4:3 letterbox.
    if (scaling == Scaling::Integer && width > 0 && height > 0)
        return integerRect(outputWidth, outputHeight, width, height);
    return letterboxRect(outputWidth, outputHeight);
}

WindowView::~WindowView() {
    if (noteSurface_ != nullptr) SDL_FreeSurface(noteSurface_);
}

SDL_Surface* WindowView::noteSurface(int pictureHeight) {
    // An empty note returns null but keeps the cached surface for a later identical note.
    if (note_.empty()) return nullptr;
    // Glyphs of the text-mode font, 8x16 at 480 picture lines and whole multiples above.
    int scale = std::max(1, pictureHeight / 480);
    // Reused while text and scale are unchanged; noteVersion then stays the same as well.
    if (noteSurface_ != nullptr && note_ == noteText_ && scale == noteScale_) return noteSurface_;
    if (noteSurface_ != nullptr) SDL_FreeSurface(noteSurface_);
    const int pad = 4;
    // Eight pixels per character, padded 4 on every side. "Paused" gives 56x24, or 112x48 at scale
    // 2.
    int width = static_cast<int>(note_.size()) * 8 + 2 * pad;
    int height = 16 + 2 * pad;
    SDL_Surface* unscaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    noteSurface_ =
        SDL_CreateRGBSurfaceWithFormat(0, width * scale, height * scale, 32, SDL_PIXELFORMAT_ARGB8888);
    // On failure noteText_ is left stale, so the next call tries to build the surface again.
    if (unscaled == nullptr || noteSurface_ == nullptr) {
        if (unscaled != nullptr) SDL_FreeSurface(unscaled);
        if (noteSurface_ != nullptr) SDL_FreeSurface(noteSurface_);
        noteSurface_ = nullptr;
        return nullptr;
    }
    constexpr uint32_t kBox = 0xB0000000u;  // black, about two thirds opaque
    constexpr uint32_t kInk = 0xFFFFFFFFu;
    for (int y = 0; y < height; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(unscaled->pixels) + y * unscaled->pitch);
        for (int x = 0; x < width; ++x) {
            int gx = x - pad;
            int gy = y - pad;
            bool ink = false;
            if (gx >= 0 && gy >= 0 && gy < 16 && gx < static_cast<int>(note_.size()) * 8) {
                uint8_t code = static_cast<uint8_t>(note_[gx / 8]);
                // Each byte is a code page 437 code; a glyph row's top bit is its leftmost pixel.
                ink = (cp437Font[code][gy] & (0x80 >> (gx % 8))) != 0;
            }
            row[x] = ink ? kInk : kBox;
        }
    }
    // Without blending, the scaled blit copies the box's alpha as it is, rather than mixing it
    // onto the new surface's empty pixels.
    SDL_SetSurfaceBlendMode(unscaled, SDL_BLENDMODE_NONE);
    SDL_BlitScaled(unscaled, nullptr, noteSurface_, nullptr);
    SDL_FreeSurface(unscaled);
    SDL_SetSurfaceBlendMode(noteSurface_, SDL_BLENDMODE_BLEND);
    noteText_ = note_;
    noteScale_ = scale;
    ++noteVersion_;
    return noteSurface_;
}

SDL_Rect WindowView::noteRect(const SDL_Rect& target, const SDL_Surface* note) {
    // The margin is a third of the note's height: 8 pixels at scale 1, 16 at scale 2.
    int margin = note->h / 3;
    return SDL_Rect{target.x + margin, target.y + margin, note->w, note->h};
}

}  // namespace host
