// The pieces of the landscape flight that its frame is built from: the trail and ray direction tables,
// the column ray caster over the plasma maps, the trail blend and the song's events on a frame.
#pragma once

#include <cstdint>

// Entry a * 256 + b: byte a moved one step toward byte b (a + 1, a - 1 or a). Built by
// buildLandscapeTables.
extern uint8_t stepTowardTable[65536];
// Ray step of direction e (2048 a turn) in 8.24 map cells: the nearest integer to 8323072 * sin and
// * cos of 2 pi e / 2048, ties to even; 8323072 is 127/256 of a cell. Built by buildLandscapeTables.
extern int32_t rayStepX[2048];
extern int32_t rayStepY[2048];

// Builds the three tables at extended precision and leaves extended precision in force for the rest of
// the run (as the floating-point unit's reinitialisation did).
void buildLandscapeTables();

// Casts the 320 columns of one view into `target` (a 320x200 frame the caller has cleared) over plasmaMap
// and plasmaShadeMap: camera at (cameraX, cameraY) in unsigned 8.24 map cells, height 300.0, leftmost
// column looking along direction viewAngle. Each column is filled upward from row 199; rows 0 to 14 are
// never drawn.
void castTerrain(uint8_t* target, uint32_t cameraX, uint32_t cameraY, uint32_t viewAngle);

// Moves each of the 64000 pixels of `trail` one step toward the same pixel of `terrain` and writes the
// result to `shown` as well.
void blendTrail(uint8_t* trail, const uint8_t* terrain, uint8_t* shown);

// The song's events at order position p, row r on a composed frame: a figure of dataBlock10 pasted into
// `frame` on rows 7-9, 23-25, 39-41 and 55-57 (not 55-57 on position 15), the fade to black on row 57 of
// position 15 and the white flash on row 0 of position 14.
void landscapeEvents(uint32_t p, uint32_t r, uint8_t* frame);
