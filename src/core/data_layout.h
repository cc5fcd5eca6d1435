// The layout of the show's data file: 28 raw blocks back to back, no header, and the ImageBlock format.
// Shared by the loader and by the generator of the default data set.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// An ImageBlock: 10 header bytes (read by nothing in the show), a 768-byte palette, then the pixels.
constexpr size_t kImageHeaderBytes = 10;
constexpr size_t kImagePaletteOffset = 10;
constexpr size_t kImagePixelsOffset = 778;
constexpr size_t kPaletteBytes = 768;

// Bytes of an ImageBlock of width x height pixels.
constexpr size_t imageBlockBytes(size_t width, size_t height) {
    return kImagePixelsOffset + width * height;
}

// Sizes of the 28 blocks of the data file, in read order (index 0 is block 1).
constexpr std::array<size_t, 28> kDataBlockBytes = {
    imageBlockBytes(256, 256),
    imageBlockBytes(256, 256),
    imageBlockBytes(256, 256),  // 1-3
    imageBlockBytes(256, 256),
    imageBlockBytes(256, 256),
    imageBlockBytes(256, 256),  // 4-6
    imageBlockBytes(256, 256),
    imageBlockBytes(256, 256),  // 7-8
    imageBlockBytes(320, 200),
    imageBlockBytes(320, 200),
    imageBlockBytes(320, 200),  // 9-11
    imageBlockBytes(320, 200),
    imageBlockBytes(320, 200),
    imageBlockBytes(320, 200),  // 12-14
    imageBlockBytes(320, 200),
    imageBlockBytes(320, 200),
    imageBlockBytes(320, 200),  // 15-17
    imageBlockBytes(141, 140),
    imageBlockBytes(153, 152),
    imageBlockBytes(182, 182),  // 18-20
    imageBlockBytes(168, 200),  // 21
    128000,
    128000,
    128000,  // 22-24: warp map pairs, screen layout (2 x 320 x 200)
    131072,  // 25: warp map pair, texture layout (2 x 256 x 256)
    128000,  // 26: warp map pair, screen layout
    263168,  // 27: 65792 little-endian 32-bit values
    131584,  // 28: 65792 little-endian 16-bit values
};

// Offset of block n (1-based) in the data file.
constexpr size_t dataBlockOffset(int n) {
    size_t offset = 0;
    for (int i = 1; i < n; ++i) offset += kDataBlockBytes[i - 1];
    return offset;
}

// Bytes of the whole data file: 2264170.
constexpr size_t kDataFileBytes = dataBlockOffset(29);
static_assert(kDataFileBytes == 2264170);
static_assert(dataBlockOffset(9) == 530512 && dataBlockOffset(22) == 1226346 &&
              dataBlockOffset(28) == 2132586);
