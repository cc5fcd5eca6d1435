// Lettering in the pictures: FreeType text painted with a shaded fill, a dark outline and a drop shadow.
#pragma once

#include "characters.h"
#include "text_mask.h"

namespace gen {

// How a line of text is painted.
struct LetterStyle {
    Ramp fill;                  // shaded top (bright) to bottom (darker)
    int outline = -1;           // palette index of a one-pixel outline, -1 for none
    int shadow = -1;            // palette index of a drop shadow two pixels down and right, -1 for none
    float topShade = 1.0f;      // fill shade at the top of the mask
    float bottomShade = 0.35f;  // fill shade at the bottom of the mask
};

// Paints the mask with its top-left corner at (x, y).
void paintText(IndexedImage& image, const TextMask& mask, int x, int y, const LetterStyle& style);

// Paints text centred on column cx with its mask's top at y; returns the mask's width.
int paintTextCentred(IndexedImage& image, TextRenderer& text, const std::string& line, Face face, int size,
                     int cx, int y, const LetterStyle& style);

}  // namespace gen
