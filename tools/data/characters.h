// The cast of the show's pictures, drawn from shaded shapes with hard edges and one-pixel outlines: zorbi
// the blob and its friends. Each character is painted with four colour ramps, so it can live in any palette
// range of any picture.
#pragma once

#include <functional>

#include "canvas.h"

namespace gen {

// A run of palette entries: first index and number of entries, dark to bright.
struct Ramp {
    int first = 0;
    int count = 1;
};

// Paints (x, y) with a shade (0 dark to 1 bright) of the ramp where the dithered coverage allows.
void paint(IndexedImage& image, int x, int y, Ramp ramp, float shade, float coverage);

// A signed distance or a shade at a pixel's centre (x + 0.5, y + 0.5) of the picture.
using PixelFunction = std::function<float(float, float)>;

// Paints a shape with a hard edge: every pixel of the box [x0, x1) x [y0, y1) whose centre lies inside
// (sdf < 0) gets its shade (0 dark to 1 bright, ordered-dithered between the ramp's entries); with an
// outline colour (>= 0), the pixels just outside that share an edge with the shape get it, a line one pixel
// wide. Pixels elsewhere are left as they are.
void drawShape(IndexedImage& image, int x0, int y0, int x1, int y1, const PixelFunction& sdf, Ramp ramp,
               const PixelFunction& shade, int outline = -1);

// The ramps a character is painted with.
struct CharacterRamps {
    Ramp body;    // the character's own colour
    Ramp light;   // eye whites and highlights
    Ramp dark;    // outlines, pupils, mouths
    Ramp accent;  // antenna tips, cheeks, visors
};

enum class Character {
    Zorbi,    // a round blob with big eyes and an antenna
    Cube,     // a square fellow with pixel eyes
    Pyramid,  // a one-eyed triangle
    Orb,      // a sleepy ball with a ring
    Robot,    // a tall robot with raised arms
};

// Draws a character centred at (cx, cy); size is half the height of its box in pixels (the Robot's box is
// about half as wide as high, the others square). Pixels outside the character are left as they are.
void drawCharacter(IndexedImage& image, Character who, float cx, float cy, float size,
                   const CharacterRamps& ramps);

}  // namespace gen
