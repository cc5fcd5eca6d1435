// korvex-icons: the program's icon for the desktop, made from the default data set's art: a square from
// the middle of the bump-mapped ball's picture, as the monitor shows it (pixels 1.2 times taller than
// wide), written as PNG files at the usual sizes of the hicolor icon theme.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/data_layout.h"
#include "platform/png_file.h"

namespace {

// The icon's picture: block 20 of the data file, an ImageBlock of 182x182 pixels.
constexpr int kBlock = 20;
constexpr int kWidth = 182;
constexpr int kHeight = 182;
// The icon sizes of the hicolor theme, in pixels.
constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

// A square of the picture as shown (182 pixels across span 152 rows' height), scaled to size x size by
// area averaging; RGB, 8 bits a channel.
std::vector<uint8_t> iconPixels(const std::vector<uint8_t>& block, int size) {
    const uint8_t* palette = block.data() + kImagePaletteOffset;
    const uint8_t* pixels = block.data() + kImagePixelsOffset;
    // 182 columns by 152 rows (182 / 1.2) is square on the monitor; centred.
    constexpr int kRows = 152;
    constexpr int kTop = (kHeight - kRows) / 2;
    std::vector<uint8_t> rgb(static_cast<size_t>(size) * size * 3);
    for (int y = 0; y < size; ++y) {
        int y0 = kTop + y * kRows / size;
        int y1 = std::max(y0 + 1, kTop + (y + 1) * kRows / size);
        for (int x = 0; x < size; ++x) {
            int x0 = x * kWidth / size;
            int x1 = std::max(x0 + 1, (x + 1) * kWidth / size);
            unsigned sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* colour = palette + 3 * pixels[sy * kWidth + sx];
                    // 6-bit DAC values to 8 bits, as the display does.
                    for (int c = 0; c < 3; ++c) sum[c] += (colour[c] << 2) | (colour[c] >> 4);
                }
            }
            unsigned count = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            for (int c = 0; c < 3; ++c)
                rgb[(static_cast<size_t>(y) * size + x) * 3 + c] = static_cast<uint8_t>(sum[c] / count);
        }
    }
    return rgb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: korvex-icons DATAFILE DIR (writes DIR/SIZExSIZE/apps/korvex.png)\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), {});
    if (data.size() != kDataFileBytes) {
        std::fprintf(stderr, "korvex-icons: %s is not a data file of %zu bytes\n", argv[1], kDataFileBytes);
        return 1;
    }
    static_assert(kDataBlockBytes[kBlock - 1] == imageBlockBytes(kWidth, kHeight));
    std::vector<uint8_t> block(data.begin() + static_cast<std::ptrdiff_t>(dataBlockOffset(kBlock)),
                               data.begin() + static_cast<std::ptrdiff_t>(dataBlockOffset(kBlock + 1)));
    for (int size : kSizes) {
        std::filesystem::path dir =
            std::filesystem::path(argv[2]) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        std::error_code code;
        std::filesystem::create_directories(dir, code);
        std::string error;
        std::vector<uint8_t> rgb = iconPixels(block, size);
        if (!writePngRgb((dir / "korvex.png").string(), size, size, rgb.data(), 1, 1, &error)) {
            std::fprintf(stderr, "korvex-icons: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
