// Block 10: the landscape's palette and the two figures cut from it. Colours 0 to 64 are the ground's
// shades, night-blue ice from dark to light (the ball shows 0 to 63 with rotated channels, where the
// blues turn to warm reds and pinks); the figures are drawn in 65 to 255 on colour 0 inside their
// rectangles.
#include <algorithm>

#include "characters.h"
#include "data_set.h"

namespace gen {
namespace {

// Draws a character into a w x h rectangle of the picture at (x, y), composed on its own so nothing
// spills out, and keeps a one-pixel transparent border.
void drawFigure(IndexedImage& image, int x, int y, int w, int h, Character who, float size, float cyOffset,
                const CharacterRamps& ramps) {
    IndexedImage figure(w, h);
    drawCharacter(figure, who, static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f + cyOffset, size,
                  ramps);
    for (int fy = 0; fy < h; ++fy) {
        for (int fx = 0; fx < w; ++fx) {
            bool border = fx == 0 || fy == 0 || fx == w - 1 || fy == h - 1;
            image.at(x + fx, y + fy) = border ? 0 : figure.at(fx, fy);
        }
    }
}

}  // namespace

void buildFigures(DataSet& set) {
    IndexedImage image(320, 200);
    auto& pal = image.palette;
    setRamp(pal, 0, 65,
            {{0.0f, {0, 0, 4}},
             {0.3f, {4, 10, 24}},
             {0.6f, {14, 30, 44}},
             {0.85f, {36, 50, 58}},
             {1.0f, {56, 62, 63}}});
    // Zorbi (figure A): body, eye whites, dark, accent.
    setRamp(pal, 65, 32, {{0.0f, {2, 12, 2}}, {0.6f, {18, 46, 10}}, {1.0f, {50, 63, 30}}});
    setRamp(pal, 97, 8, {{0.0f, {40, 40, 44}}, {1.0f, {63, 63, 63}}});
    setRamp(pal, 105, 6, {{0.0f, {1, 1, 3}}, {1.0f, {10, 8, 16}}});
    setRamp(pal, 111, 8, {{0.0f, {30, 4, 14}}, {1.0f, {63, 30, 40}}});
    // The robot (figure B).
    setRamp(pal, 120, 32, {{0.0f, {4, 6, 10}}, {0.6f, {24, 30, 40}}, {1.0f, {56, 60, 63}}});
    setRamp(pal, 152, 8, {{0.0f, {40, 40, 44}}, {1.0f, {63, 63, 63}}});
    setRamp(pal, 160, 6, {{0.0f, {1, 1, 3}}, {1.0f, {10, 10, 16}}});
    setRamp(pal, 166, 10, {{0.0f, {30, 10, 0}}, {0.6f, {63, 40, 8}}, {1.0f, {63, 63, 40}}});
    for (int c = 176; c < 256; ++c) setColor(pal, c, {32, 32, 32});
    drawFigure(image, 79, 21, 113, 158, Character::Zorbi, 58.0f, 4.0f,
               {{65, 32}, {97, 8}, {105, 6}, {111, 8}});
    drawFigure(image, 193, 3, 120, 196, Character::Robot, 92.0f, 2.0f,
               {{120, 32}, {152, 8}, {160, 6}, {166, 10}});
    set.images[9] = image;
}

}  // namespace gen
