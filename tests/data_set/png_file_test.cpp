// The PNG writer: what it writes reads back through libpng with the same pixels, palette and aspect, and a
// failed write leaves no file behind.
#include "platform/png_file.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

namespace {

// What libpng reads back from a file.
struct ReadBack {
    // Stays false unless every row was read; a missing file or any libpng error returns the struct
    // with ok still false.
    bool ok = false;
    int width = 0, height = 0, colorType = -1;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;
    bool hasPhys = false;
    png_uint_32 physX = 0, physY = 0;
};

// Reads the whole image one row at a time into a single buffer at libpng's row pitch, so the
// pixels can be compared byte for byte with the writer's input.
ReadBack readPng(const std::string& path) {
    ReadBack out;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any read error; the structs and file are released and the partly
    // filled result is returned with ok false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return out;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.colorType = png_get_color_type(png, info);
    png_colorp colors = nullptr;
    int count = 0;
    // Nonzero only when the file has a palette; its entries are flattened to r, g, b bytes, so 256
    // entries compare directly with a 768-byte palette.
    if (png_get_PLTE(png, info, &colors, &count) != 0) {
        for (int i = 0; i < count; ++i)
            out.palette.insert(out.palette.end(), {colors[i].red, colors[i].green, colors[i].blue});
    }
    int unit = 0;
    out.hasPhys = png_get_pHYs(png, info, &out.physX, &out.physY, &unit) != 0;
    // At 8 bits per sample this is width times channels: 37 bytes for the indexed test, 15 for the
    // 5-pixel RGB one, with no padding.
    size_t rowBytes = png_get_rowbytes(png, info);
    out.pixels.resize(rowBytes * static_cast<size_t>(out.height));
    for (int y = 0; y < out.height; ++y)
        png_read_row(png, out.pixels.data() + rowBytes * static_cast<size_t>(y), nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    out.ok = true;
    return out;
}

class PngFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test runs in parallel processes from sharing one directory.
        dir = std::filesystem::temp_directory_path() / ("korvex_png_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(PngFileTest, IndexedPictureReadsBackWithItsPalette) {
    constexpr int kW = 37, kH = 11;  // odd sizes catch row pitch mistakes
    std::vector<uint8_t> pixels(kW * kH), palette(768);
    // Values wrap at 256, e.g. i = 40 gives 280, stored as 24, so indices across the whole byte
    // range appear.
    for (int i = 0; i < kW * kH; ++i) pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 7);
    // 768 bytes hold 256 entries of three channels; byte 300 gets 255 - 44 = 211.
    for (int i = 0; i < 768; ++i) palette[static_cast<size_t>(i)] = static_cast<uint8_t>(255 - i % 256);
    std::string path = (dir / "indexed.png").string(), error;
    ASSERT_TRUE(writePngIndexed(path, kW, kH, pixels.data(), palette.data(), &error)) << error;
    ReadBack back = readPng(path);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.width, kW);
    EXPECT_EQ(back.height, kH);
    EXPECT_EQ(back.colorType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(back.pixels, pixels);
    EXPECT_EQ(back.palette, palette);
    // A successful write leaves no temporary file beside the output.
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));
}

TEST_F(PngFileTest, RgbPictureStoresThePixelAspectOnlyWhenNotSquare) {
    constexpr int kW = 5, kH = 3;
    std::vector<uint8_t> rgb(kW * kH * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 13);
    struct Case {
        int aspectX, aspectY;
        bool phys;
    };
    // A square pixel (1:1) must write no pHYs chunk and 5:6 must write one; naming files by
    // aspectY gives rgb1.png and rgb6.png, so the cases don't overwrite each other.
    for (Case c : {Case{1, 1, false}, Case{5, 6, true}}) {
        std::string path = (dir / ("rgb" + std::to_string(c.aspectY) + ".png")).string(), error;
        ASSERT_TRUE(writePngRgb(path, kW, kH, rgb.data(), c.aspectX, c.aspectY, &error)) << error;
        ReadBack back = readPng(path);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.colorType, PNG_COLOR_TYPE_RGB);
        EXPECT_EQ(back.pixels, rgb);
        EXPECT_EQ(back.hasPhys, c.phys);
        if (c.phys) {
            // A pixel 5 wide and 6 tall: more pixels per unit across than down, in the ratio 6:5.
            EXPECT_EQ(back.physX * 5, back.physY * 6);
        }
    }
}

TEST_F(PngFileTest, FailedWriteReportsOneLineAndLeavesNoFile) {
    std::vector<uint8_t> rgb(12, 0);
    // The parent directory is never created, so opening the file has to fail.
    std::string missing = (dir / "no_such_dir" / "x.png").string(), error;
    EXPECT_FALSE(writePngRgb(missing, 2, 2, rgb.data(), 1, 1, &error));
    EXPECT_FALSE(error.empty());
    // The error message holds no newline.
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_FALSE(std::filesystem::exists(missing + ".part"));
    error.clear();
    // A zero width must be refused with a message and must leave no temporary file.
    EXPECT_FALSE(writePngRgb((dir / "zero.png").string(), 0, 2, rgb.data(), 1, 1, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "zero.png.part"));
}

}  // namespace
