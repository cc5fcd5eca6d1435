// The corners of the rotating square's quad.
#pragma once

#include <cstdint>

// One screen corner of the square at corner angle `angle` (256ths of a turn): five times the cosTable50
// and sinTable45 entries, truncated, about the screen's centre (160, 100). Far outside the screen.
struct SquareCorner {
    int32_t x, y;
};
SquareCorner squareCorner(uint8_t angle);

// Writes corners 0, 1, 2 into the screen fields of quadTriangleA and corners 0, 2, 3 into those of
// quadTriangleB, the corners taken at the four angles.
void placeSquare(const uint8_t angles[4]);
