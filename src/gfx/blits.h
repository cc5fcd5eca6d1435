// Transparent rectangle blits: a rectangle of 8-bit pixels pasted onto a 320-byte-wide destination, every
// source pixel of colour 0 skipped so the destination shows through.
#pragma once

#include <cstdint>

// Pastes the width x height rectangle whose top-left pixel is `source` (rows sourcePitch bytes apart) into
// the 320x200 buffer `destination` with its top-left pixel at (x, y), clipped to the buffer. x and y may
// lie off the buffer; sourceHeight is accepted for the callers' sake and not used.
void blitClipped(const uint8_t* source, uint8_t* destination, int32_t x, int32_t y, int32_t sourcePitch,
                 int32_t sourceHeight, int32_t width, int32_t height);

// blitClipped into videoMemory from a 320-wide source.
void blitClippedToScreen(const uint8_t* source, int32_t x, int32_t y, int32_t width, int32_t height);

// Pastes a width x height rectangle (both at least 1) from `source` to `destination`, both pointing at the
// rectangle's top-left pixel with 320 bytes a row. No clipping: the caller keeps it inside both buffers.
void blitTransparent(int32_t width, int32_t height, const uint8_t* source, uint8_t* destination);
