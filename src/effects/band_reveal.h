// The picture in flashing bands: the action of each beat row, for the effect's loop and its tests.
#pragma once

#include <cstdint>

// One pass's action for the song's place: at order position 4 or 5, on a beat row, a white flash and then
// a clear of the screen or the show or hide of one band (picture from mainFrame, straight into
// videoMemory). Any other place does nothing.
void bandRevealAction(uint32_t position, uint32_t row);
