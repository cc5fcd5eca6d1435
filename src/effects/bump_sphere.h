// The pieces of the bump-mapped ball that can be looked at on their own.
#pragma once

#include <cstdint>

// Builds the light spot table: entry y * 256 + x = max(0, 63 - n), n the nearest integer (ties to even)
// to 63 * distance((x, y), (128, 128)) / 130.
void buildLightTable();
// The light table's entry at (x, y), after buildLightTable.
uint8_t lightTableAt(int x, int y);

// Rebuilds the 256x256 bump texture from the height bytes (66314 bytes: a whole ImageBlock) with the light
// at `light` (row * 256 + column, 16 bits).
void buildBumpTexture(const uint8_t* heights, uint16_t light, uint8_t* texture);

// Half-width of the ball's row y at radius R: the integer part of 1.15 * sqrt(R * R - y * y) at extended
// precision (one less where that product is a whole number), at least 1.
int32_t ballHalfWidth(int32_t radius, int32_t y);
// The ball's radius for a pulse counter value: 81 to 159.
int32_t ballRadius(uint8_t pulse);

// Reads the shape table (256 32-bit values, clamped to 0..255) and the remapping table (65792 16-bit
// values) from their data blocks.
void loadSphereTables(const uint8_t* shapeBlock, const uint8_t* remapBlock);
// Draws the ball of radius R into a 320x200 frame through the shape and remapping tables.
void drawBall(uint8_t* frame, const uint8_t* texture, uint8_t i, uint8_t d, uint8_t j, int32_t radius);
