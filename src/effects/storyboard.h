// The storyboard's table of positions 23 to 28: what happens on the screen and the palette on each row.
#pragma once

#include <cstdint>

// Performs the actions of the storyboard's table line for order position p, row r, in their order:
// screen and palette clears, colour ranges taken from blocks 13 to 21, pieces and small pictures drawn
// straight into videoMemory, black outs, fades and flashes. Rows the table does not name do nothing.
void storyboardActions(uint32_t p, uint32_t r);
