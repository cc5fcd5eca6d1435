// The pieces of the kaleidoscope's frame: the trail darkening and smoothing and the slices' geometry.
#pragma once

#include <cstdint>

#include "gfx/triangle.h"

// Darkens a 320x200 frame by ten colour steps: a byte of 10 to 137 loses 10, every other byte becomes 0
// (the difference taken as a signed byte, so 138 to 255 drop to 0 at once).
void darkenTrails(uint8_t* frame);

// Smooths a 320x200 frame in place: each byte at offsets 321 to 63678, in increasing order, becomes the
// floor of the mean of the bytes above, left, right and below it, its left and upper neighbours already
// smoothed. Offsets run linearly, so row ends take their neighbours from the adjacent rows.
void smoothTrails(uint8_t* frame);

// The disc's breathing scale at disc angle `mark`: sin * 2.0 + 2.5, as a 32-bit float (0.5 to 4.5).
float discScale(uint8_t mark);

// Fills one slice's triangle: the centre, then the disc's rim at disc angles `phase` and `phase` + 16
// times `scale`; texture corners on an ellipse about the picture's centre at the slice's texture angle
// `textureAngle` and a third and two thirds of a turn on.
void placeSlice(TexturedTriangle& slice, uint8_t textureAngle, uint8_t phase, float scale);
