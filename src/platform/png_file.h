// PNG files written by the host: screenshots, captured frames and the data set's exported pictures.
#pragma once

#include <cstdint>
#include <string>

// Writes an 8-bit indexed PNG; palette is 256 RGB triplets of 8-bit components. Returns false and sets
// *error (one line) on failure. A regular file is written to path + ".part" then renamed, so no half
// file is left; a device or a pipe is written straight.
bool writePngIndexed(const std::string& path, int width, int height, const uint8_t* pixels,
                     const uint8_t* paletteRgb8, std::string* error);

// Writes an RGB PNG from width*height*3 bytes; aspectX:aspectY is the pixel aspect stored in pHYs
// (1:1 writes no pHYs). Same failure and ".part" rules.
bool writePngRgb(const std::string& path, int width, int height, const uint8_t* rgb, int aspectX, int aspectY,
                 std::string* error);
