// The blob field's palettes and the steps of its frame, for the effect's loop, its tests and benchmark.
#pragma once

#include <array>
#include <cstdint>

// The ramps of both palettes: entries 0-84 ramp 0, 85-169 ramp 1, 170-254 ramp 2; entry 255 is black.
constexpr int kRampEntries = 85;

// Black through cyan, magenta and yellow to white: in ramp k component k follows the slow curve, the
// other two the fast curve of ramp k. The base palette until order position 8.
extern const std::array<uint8_t, 768> cmyRampPalette;
// Black to pure red, green and blue: in ramp k component k is floor(3e / 4), the others 0. The base
// palette from order position 8, row 0.
extern const std::array<uint8_t, 768> rgbRampPalette;

// The palette shown: entries 1 to 255 go to the DAC every frame. Zero at program start; written only by
// the blob field (flashes and decay), kept from one run of the effect to the next.
extern uint8_t blobPalette[768];
// The floor that blobPalette decays to after a flash; written by the blob field.
extern uint8_t blobBasePalette[768];

// One frame's blob centres (half-cell units: p down the field, q across) and colour mix.
struct BlobLayout {
    int32_t p[4];
    int32_t q[4];
    int32_t wA, wB, wC;  // channel weights
    int32_t kA, kB, kC;  // channel offsets
};

// Entries first to 255 of blobPalette to white, sent to the DAC at once.
void whiteOutFrom(uint32_t first);

// Each component of entries 1 to 255 falls by 3, but not below blobBasePalette's; entry 0 is left alone.
void decayBlobPalette();

// The nine phases to their start values.
void resetBlobPhases();

// Advances the nine phases one frame (wrapping at the show's period 6.29185308), then gives the frame's
// path, blob centres, weights and offsets.
BlobLayout advanceBlobPhases();

// Draws the field of `layout` into the page at window offset `page` with the plane mask as set: 20 cell
// rows of 64 cells in the upper half, each line carrying channel (line mod 3), the lower half the upper
// turned by 180 degrees. Writes each of the page's 30720 bytes once.
void drawBlobField(const BlobLayout& layout, uint32_t page);
