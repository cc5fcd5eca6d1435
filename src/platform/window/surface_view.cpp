// Sharp scaling on this processor into the window's surface.
#include "platform/window/surface_view.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// A picture pixel as a 32-bit output pixel.
uint32_t pack(const uint8_t* rgb, const PixelLayout& layout) {
    return (uint32_t{rgb[0]} << layout.redShift) | (uint32_t{rgb[1]} << layout.greenShift) |
           (uint32_t{rgb[2]} << layout.blueShift) | layout.alpha;
}

}  // namespace

// Output position i covers [i*from, (i+1)*from) and picture column k covers [k*to, (k+1)*to), so
// the integer divide finds the column holding its start. For example, from=320 and to=1600 give
// intoNext <= 0 for every i, so each column is copied 5 times. From=3 and to=4 at i=1 give
// start=3, index=0 and intoNext=2, so share=(512+1)/3=171.
std::vector<ScaleStep> scaleSteps(int from, int to) {
    std::vector<ScaleStep> steps(to);
    // In units where an output position is `from` long and a picture position `to` long.
    for (int i = 0; i < to; ++i) {
        int64_t start = int64_t{i} * from;
        int index = static_cast<int>(start / to);
        int64_t intoNext = start + from - int64_t{index + 1} * to;  // the part past the first position
        uint32_t share = 0;
        // The last column has no neighbour to blend with, so a straddle there stays a plain copy
        // and the scale never reads past the row.
        if (intoNext > 0 && index + 1 < from) {
            // Rounds the overlap to 1/256ths of an output position. The cap keeps the current
            // column's weight, 256-share, at 1 or more.
            share = static_cast<uint32_t>((intoNext * 256 + from / 2) / from);
            if (share > 255) share = 255;
        }
        steps[i] = {index, share};
    }
    return steps;
}

std::vector<ScaleStep> nearestSteps(int from, int to) {
    std::vector<ScaleStep> steps(to);
    for (int i = 0; i < to; ++i) {
        // Takes the column under the output pixel's centre, (2i+1)/2 * from/to rounded down. With
        // 320 to 1600, i=2 gives 0 and i=7 gives 1.
        steps[i] = {static_cast<int>((int64_t{2} * i + 1) * from / (int64_t{2} * to)), 0};
    }
    return steps;
}

void SharpScaler::scaleRow(const uint8_t* rgb, const PixelLayout& layout, int y, uint32_t* out) const {
    // Rows are width_*3 bytes apart with no padding, so width_ must already hold this picture's
    // width.
    const uint8_t* source = &rgb[static_cast<size_t>(y) * width_ * 3];
    for (const Span& span : spans_) {
        uint32_t pixel = pack(&source[span.index * 3], layout);
        // A blended span always has count 1, so it writes exactly one pixel.
        if (span.share == 0) {
            for (int i = 0; i < span.count; ++i) *out++ = pixel;
        } else {
            *out++ = blend(pixel, pack(&source[(span.index + 1) * 3], layout), span.share);
        }
    }
}

void SharpScaler::scale(const uint8_t* rgb, int width, int height, const PixelLayout& layout, uint8_t* out,
                        int outPitch, int outWidth, int outHeight) {
    // The spans, row steps and scratch buffers are rebuilt only when a size changes. A run of
    // same-sized pictures reuses them as they are.
    if (width != width_ || height != height_ || outWidth != outWidth_ || outHeight != outHeight_) {
        width_ = width;
        height_ = height;
        outWidth_ = outWidth;
        outHeight_ = outHeight;
        spans_.clear();
        auto steps = scaling_ == Scaling::Sharp ? scaleSteps : nearestSteps;
        for (const ScaleStep& step : steps(width, outWidth)) {
            // Adjacent plain copies of the same column merge into one span, so scaleRow packs that
            // column once for the whole run.
            if (step.nextShare == 0 && !spans_.empty() && spans_.back().share == 0 &&
                spans_.back().index == step.index) {
                ++spans_.back().count;
            } else {
                spans_.push_back({step.index, step.nextShare, 1});
            }
        }
        rows_ = steps(height, outHeight);
        homeRow_.assign(height, -1);
        // Walking upwards leaves the smallest y that copies each picture row, so that row's scaled
        // pixels land where they are first needed.
        for (int y = outHeight - 1; y >= 0; --y) {
            if (rows_[y].nextShare == 0) homeRow_[rows_[y].index] = y;
        }
        // One spare slot per picture row, although only rows without a home row use theirs.
        spare_.assign(static_cast<size_t>(height) * outWidth, 0);
        rowAt_.assign(height, nullptr);
    }
    auto outputRow = [&](int y) {
        return reinterpret_cast<uint32_t*>(out + static_cast<size_t>(y) * outPitch);
    };
    // Each picture row is scaled across once, straight into the first output row that is a plain copy of it
    // (or a spare row); the other output rows copy it, or blend two where they straddle a boundary.
    std::fill(rowAt_.begin(), rowAt_.end(), nullptr);
    auto scaled = [&](int row) -> const uint32_t* {
        if (rowAt_[row] == nullptr) {
            // A blended row earlier in the output may scale a row into its home row ahead of time.
            // Only that home row itself is ever written there.
            uint32_t* place =
                homeRow_[row] >= 0 ? outputRow(homeRow_[row]) : &spare_[static_cast<size_t>(row) * outWidth];
            scaleRow(rgb, layout, row, place);
            rowAt_[row] = place;
        }
        return rowAt_[row];
    };
    for (int y = 0; y < outHeight; ++y) {
        uint32_t* target = outputRow(y);
        const ScaleStep& step = rows_[y];
        if (step.nextShare == 0) {
            const uint32_t* row = scaled(step.index);
            // When the scaled row already sits in its home row, target equals row and the copy is
            // skipped.
            if (row != target) std::memcpy(target, row, static_cast<size_t>(outWidth) * 4);
        } else {
            mixRows(scaled(step.index), 256 - step.nextShare, scaled(step.index + 1), step.nextShare, 0,
                    target, outWidth);
        }
    }
}

SurfaceView::~SurfaceView() {
    if (staging_ != nullptr) SDL_FreeSurface(staging_);
}

void SurfaceView::setPicture(const Picture& picture) {
    picture_.width = picture.width;
    picture_.height = picture.height;
    picture_.rgb.assign(picture.rgb.begin(), picture.rgb.end());
}

namespace {

// True for 32-bit formats whose channels are whole bytes (what the blend works on).
bool byteChannels(const SDL_PixelFormat* format) {
    // A zero loss means 8-bit channels, and a shift that is a multiple of 8 puts each one on a
    // byte. pack and the blends rely on this layout.
    return format->BytesPerPixel == 4 && format->Rloss == 0 && format->Gloss == 0 && format->Bloss == 0 &&
           format->Rshift % 8 == 0 && format->Gshift % 8 == 0 && format->Bshift % 8 == 0;
}

// Fills the window outside `target` with black.
void fillBars(SDL_Surface* window, const SDL_Rect& target) {
    uint32_t black = SDL_MapRGB(window->format, 0, 0, 0);
    // A bar with no width or height is skipped below. A picture that fills the window across gives
    // zero-width left and right bars.
    SDL_Rect bars[4] = {
        {0, 0, window->w, target.y},                                                 // above
        {0, target.y + target.h, window->w, window->h - target.y - target.h},        // below
        {0, target.y, target.x, target.h},                                           // left
        {target.x + target.w, target.y, window->w - target.x - target.w, target.h},  // right
    };
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0) SDL_FillRect(window, &bar, black);
    }
}

}  // namespace

void SurfaceView::draw() {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (window == nullptr) return;
    SDL_Rect target = pictureRect(scaling_, window->w, window->h, picture_.width, picture_.height);
    fillBars(window, target);
    if (picture_.width > 0 && target.w > 0 && target.h > 0) {
        // Drawn straight into the window when its pixels have byte channels, else through a staging surface.
        SDL_Surface* drawn = window;
        if (!byteChannels(window->format)) {
            // The staging surface is kept while the picture rectangle keeps its size. It is
            // recreated in XRGB8888 whenever that size changes.
            if (staging_ == nullptr || staging_->w != target.w || staging_->h != target.h) {
                if (staging_ != nullptr) SDL_FreeSurface(staging_);
                staging_ =
                    SDL_CreateRGBSurfaceWithFormat(0, target.w, target.h, 32, SDL_PIXELFORMAT_XRGB8888);
            }
            drawn = staging_;
        }
        if (drawn != nullptr) {
            PixelLayout layout;
            layout.redShift = drawn->format->Rshift;
            layout.greenShift = drawn->format->Gshift;
            layout.blueShift = drawn->format->Bshift;
            layout.alpha = drawn->format->Amask;
            SDL_LockSurface(drawn);
            uint8_t* out = static_cast<uint8_t*>(drawn->pixels);
            // In the window, the output starts at the picture rectangle's corner at 4 bytes a
            // pixel. The staging surface is exactly that rectangle, so it starts at its origin and
            // the blit places it.
            if (drawn == window) out += static_cast<size_t>(target.y) * drawn->pitch + target.x * 4;
            if (scaling_ == Scaling::Crt) {
                crt_.scale(picture_.rgb.data(), picture_.width, picture_.height, layout, out, drawn->pitch,
                           target.w, target.h);
            } else {
                scaler_.scale(picture_.rgb.data(), picture_.width, picture_.height, layout, out, drawn->pitch,
                              target.w, target.h);
            }
            SDL_UnlockSurface(drawn);
            if (drawn != window) SDL_BlitSurface(staging_, nullptr, window, &target);
        } else {
            // Without a staging surface the picture's area is left black rather than showing stale
            // pixels.
            SDL_FillRect(window, &target, SDL_MapRGB(window->format, 0, 0, 0));
        }
    }
    // The note goes on last, over the picture, at a size taken from the picture's height.
    if (SDL_Surface* note = noteSurface(target.h)) {
        SDL_Rect place = noteRect(target, note);
        SDL_BlitSurface(note, nullptr, window, &place);
    }
}

void SurfaceView::show() {
    SDL_UpdateWindowSurface(window_);
}

bool SurfaceView::readPixels(int* width, int* height, std::vector<uint32_t>* pixels) {
    SDL_Surface* window = SDL_GetWindowSurface(window_);
    if (window == nullptr) return false;
    *width = window->w;
    *height = window->h;
    pixels->resize(static_cast<size_t>(window->w) * window->h);
    // The window's own pitch is read, and the result is packed at width*4 bytes a row.
    if (SDL_ConvertPixels(window->w, window->h, window->format->format, window->pixels, window->pitch,
                          SDL_PIXELFORMAT_XRGB8888, pixels->data(), window->w * 4) != 0) {
        return false;
    }
    // The top byte is cleared so the pixels hold only RGB whatever the window's format leaves
    // there.
    for (uint32_t& pixel : *pixels) pixel &= 0x00FFFFFFu;
    return true;
}

}  // namespace host
