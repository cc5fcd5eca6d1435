// The turning, pulsing picture under the poem, the credits and the greetings, and the caption schedule
// that decides when their next line of text becomes current.
#pragma once

#include <cstdint>

#include "gfx/triangle.h"

// The quad's size factor for `angle` (256ths of a turn): sin(angle * 3.14159 / 128) + 3, from 2.0 at
// angle 192 to 4.0 at angle 64, rounded to single precision.
float quadScale(uint8_t angle);

// The quad's four screen corners for `angle`, a quarter turn apart on an ellipse about (160, 100) with
// half-axes 50 and 45 times quadScale. Corner 0 takes texel (0, 0), 1 (255, 0), 2 (255, 239), 3 (0, 239).
struct QuadCorners {
    int32_t x[4];
    int32_t y[4];
};
QuadCorners pictureQuadCorners(uint8_t angle);

// Draws the picture of dataBlock7 (a 256x256 ImageBlock; rows 0 to 239 shown) into `destination` as two
// textured triangles turned to `angle`. triangleA and triangleB give the texture corners (callers pass
// quadTriangleA and quadTriangleB); their screen corners are set on the copies. Texel 0 is transparent.
void drawPictureQuad(uint8_t* destination, TexturedTriangle triangleA, TexturedTriangle triangleB,
                     uint8_t angle);

// One line of a caption table. A table lists its lines in the order they become current and ends with an
// entry whose text is null.
struct CaptionEntry {
    int32_t x;          // left edge where the line is drawn left-aligned (greetings' first two lines)
    int32_t y;          // top row of the text
    uint32_t position;  // song order position at which the line becomes current
    uint32_t row;       // pattern row within that position
    const char* text;   // zero-terminated bytes; null marks the end of the table
};

// True once songPosition (as last polled) has reached the entry's place, compared unsigned.
bool captionReached(const CaptionEntry& entry);

// True when the entry after `currentLine` is the end of `table`: the effect is over.
bool captionsEnded(const CaptionEntry* table, int32_t currentLine);

// Makes the entry after `currentLine` current when captionReached says so: at most one entry a call, so
// entries with equal times become current in consecutive frames. The caller keeps the table unfinished.
void advanceCaption(const CaptionEntry* table, int32_t& currentLine);

// Copies palette entries 16 to 20 of dataBlock7 (the picture's own colours) into targetPalette.
void takePictureColours();
