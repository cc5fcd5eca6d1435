// How the window draws the emulated display's picture: at 4:3, letterboxed, scaled sharply. Two ways:
// on the graphics processor through an SDL renderer, or on this processor into the window's own surface
// where the graphics are drawn in software anyway (no graphics processor, or a virtual X server).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/window/window_backend.h"

namespace host {

// Where a picture goes in an output of width x height: the largest 4:3 rectangle, centred.
SDL_Rect letterboxRect(int outputWidth, int outputHeight);

// Where a picture of `width` x `height` goes with whole multiples across and down: of the multiples that
// fit the output, those nearest 4:3, the largest of them; centred. At least one of each.
SDL_Rect integerRect(int outputWidth, int outputHeight, int width, int height);

// Where the picture goes with `scaling`: integerRect for Integer, else letterboxRect.
SDL_Rect pictureRect(Scaling scaling, int outputWidth, int outputHeight, int width, int height);

class WindowView {
  public:
    virtual ~WindowView();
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
    // A short line the host shows over the picture from the next draw on ("" for none): white on a dim
    // box at the picture's top left. It is drawn into the window only, never into the picture.
    void setNote(const std::string& text) { note_ = text; }

  protected:
    // The note for a picture shown `pictureHeight` pixels high, as a surface with alpha; null when there
    // is none. Kept until the text or the size changes; noteVersion() then changes too.
    SDL_Surface* noteSurface(int pictureHeight);
    uint32_t noteVersion() const { return noteVersion_; }
    // Where the note goes over the picture drawn at `target`.
    static SDL_Rect noteRect(const SDL_Rect& target, const SDL_Surface* note);

  private:
    std::string note_;      // the note asked for
    std::string noteText_;  // the note noteSurface_ shows
    int noteScale_ = 0;     // its glyphs' size in multiples of 8x16
    SDL_Surface* noteSurface_ = nullptr;
    uint32_t noteVersion_ = 0;  // changes with each new noteSurface_
};

}  // namespace host
