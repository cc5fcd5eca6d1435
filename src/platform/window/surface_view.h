// The window view drawn on this processor into the window's own surface (shared memory with the X
// server), for machines whose graphics are rendered in software: a sharp scale that repeats pixels and
// blends only the window pixels that straddle two picture pixels, done once per picture row and then
// copied down the rows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/crt_scaler.h"
#include "platform/window/pixel_mix.h"
#include "platform/window/window_view.h"

namespace host {

// The steps of `to` output positions over `from` picture positions (area coverage, two taps at most).
std::vector<ScaleStep> scaleSteps(int from, int to);
// The same with each output position taking the picture position under its centre alone (no share).
std::vector<ScaleStep> nearestSteps(int from, int to);

// Scales a `width` x `height` RGB picture (3 bytes a pixel) into 32-bit pixels of `layout`, an output of
// `outWidth` x `outHeight` pixels whose rows are `outPitch` bytes apart, sharply or to the nearest pixel.
// Keeps its steps and scratch rows from one picture to the next of the same sizes.
class SharpScaler {
  public:
    explicit SharpScaler(Scaling scaling = Scaling::Sharp) : scaling_(scaling) {}

    void scale(const uint8_t* rgb, int width, int height, const PixelLayout& layout, uint8_t* out,
               int outPitch, int outWidth, int outHeight);

  private:
    // Output pixels across: `count` copies of picture column `index`, or (share > 0) one pixel that blends
    // it with the next column.
    struct Span {
        int index;
        uint32_t share;
        int count;
    };

    // Scales picture row `y` across into `out`.
    void scaleRow(const uint8_t* rgb, const PixelLayout& layout, int y, uint32_t* out) const;

    Scaling scaling_;
    int width_ = 0, height_ = 0, outWidth_ = 0, outHeight_ = 0;
    std::vector<Span> spans_;
    std::vector<ScaleStep> rows_;
    std::vector<int> homeRow_;      // for each picture row, the first output row that only copies it, or -1
    std::vector<uint32_t> spare_;   // scaled rows of picture rows without a home row
    std::vector<uint32_t*> rowAt_;  // for each picture row, where its scaled row is for the picture at hand
};

class SurfaceView final : public WindowView {
  public:
    SurfaceView(SDL_Window* window, Scaling scaling) : window_(window), scaling_(scaling), scaler_(scaling) {}
    ~SurfaceView() override;

    void setPicture(const Picture& picture) override;
    void draw() override;
    // Copies to the window at once: there is no vertical sync to wait for.
    void show() override;
    bool readPixels(int* width, int* height, std::vector<uint32_t>* pixels) override;

  private:
    SDL_Window* window_;
    Scaling scaling_;
    Picture picture_;                 // the picture to draw
    SDL_Surface* staging_ = nullptr;  // for window surfaces whose channels are not whole bytes
    SharpScaler scaler_;              // scales the picture into the window
    CrtScaler crt_;                   // draws it with the CRT look instead (Scaling::Crt)
};

}  // namespace host
