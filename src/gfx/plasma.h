// The landscape's terrain: a 256x256 height map made by recursive midpoint displacement with a fixed
// random generator, and a shade map that lights each cell against its neighbour one row up.
#pragma once

#include <cstdint>

// Terrain height of cell (x, y) at byte y * 256 + x, 0 to 64; coordinates wrap modulo 256. All 0 at
// program start; the main sequence sets cell (0, 0) to 64, then generatePlasma fills the rest.
extern uint8_t plasmaMap[65536];
// Colour index of cell (x, y), same layout, 0 to 64. Written by shadePlasma.
extern uint8_t plasmaShadeMap[65536];
// State of the generator's linear congruential random source: 1 at program start, never reseeded.
// Advanced only by generatePlasma's draws.
extern uint32_t plasmaRandomState;

// Fills the square from corner (x1, y1) to corner (x2, y2), inclusive, by midpoint displacement. Edge
// midpoints are written only where still 0; every centre is written. The main sequence calls it once
// with (0, 0, 255, 255), which makes 65810 draws.
void generatePlasma(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Fills plasmaShadeMap from plasmaMap: a cell lower than the one above it is darker than half its height,
// a higher one brighter.
void shadePlasma();

// The start-up step: from a clear map and a generator at its start state (as at program start), cell
// (0, 0) set to 64, generatePlasma over the whole map, then shadePlasma.
void buildPlasmaMaps();
