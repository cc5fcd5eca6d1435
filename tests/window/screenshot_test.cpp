// Screenshots: the scale to 1600x1200 at 4:3, the numbered names, and the letterbox of the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/screenshot.h"
#include "platform/window/surface_view.h"
#include "platform/window/window_view.h"

namespace host {
namespace {

Picture makePicture(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    return p;
}

TEST(ScalePicture, Mode13hRepeatsEachPixelFiveAcrossAndSixDown) {
    Picture in = makePicture(320, 200);
    for (size_t i = 0; i < in.rgb.size(); ++i) in.rgb[i] = static_cast<uint8_t>(i * 7 + i / 960);
    Picture out;
    scalePicture(in, kScreenshotWidth, kScreenshotHeight, out);
    ASSERT_EQ(out.width, 1600);
    ASSERT_EQ(out.height, 1200);
    int wrong = 0;
    for (int y = 0; y < 1200; ++y) {
        for (int x = 0; x < 1600; ++x) {
            for (int c = 0; c < 3; ++c) {
                wrong += out.rgb[(static_cast<size_t>(y) * 1600 + x) * 3 + c] !=
                         in.rgb[(static_cast<size_t>(y / 6) * 320 + x / 5) * 3 + c];
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(ScalePicture, TextModeBlendsOnlyWherePixelsMeet) {
    // 640 across to 1600 is 2.5 times: output columns 0, 1 lie in source column 0, column 2 straddles.
    Picture in = makePicture(640, 400);
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; ++x) in.rgb[(static_cast<size_t>(y) * 640 + x) * 3] = (x % 2) ? 255 : 0;
    }
    Picture out;
    scalePicture(in, 1600, 1200, out);
    auto red = [&](int x, int y) { return out.rgb[(static_cast<size_t>(y) * 1600 + x) * 3]; };
    for (int y : {0, 1, 2, 1199}) {
        EXPECT_EQ(red(0, y), 0);
        EXPECT_EQ(red(1, y), 0);
        EXPECT_EQ(red(2, y), 128);
        EXPECT_EQ(red(3, y), 255);
        EXPECT_EQ(red(4, y), 255);
        EXPECT_EQ(red(5, y), 0);
    }
}

TEST(Screenshot, NamesCountUpToTheFirstFreeNumber) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "korvex_screenshot_names";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EQ(std::filesystem::path(nextScreenshotPath(dir.string())).filename(), "korvex-0001.png");
    std::ofstream(dir / "korvex-0001.png") << "x";
    std::ofstream(dir / "korvex-0002.png") << "x";
    std::ofstream(dir / "korvex-0004.png") << "x";
    EXPECT_EQ(std::filesystem::path(nextScreenshotPath(dir.string())).filename(), "korvex-0003.png");
    std::filesystem::remove_all(dir);
}

TEST(Screenshot, NothingShownYetIsAnError) {
    std::string path;
    std::string error;
    EXPECT_FALSE(saveScreenshot(Picture{}, &path, &error));
    EXPECT_FALSE(error.empty());
}

TEST(Letterbox, PictureIsTheLargestCentred4By3Rectangle) {
    struct Case {
        int width, height, x, y, w, h;
    };
    const Case cases[] = {
        {1600, 1200, 0, 0, 1600, 1200},    // exact
        {1920, 1080, 240, 0, 1440, 1080},  // bars left and right
        {800, 1000, 0, 200, 800, 600},     // bars above and below
        {641, 480, 0, 0, 640, 480},        // rounding leaves the odd column
    };
    for (const Case& c : cases) {
        SDL_Rect r = letterboxRect(c.width, c.height);
        EXPECT_EQ(r.x, c.x) << c.width << "x" << c.height;
        EXPECT_EQ(r.y, c.y) << c.width << "x" << c.height;
        EXPECT_EQ(r.w, c.w) << c.width << "x" << c.height;
        EXPECT_EQ(r.h, c.h) << c.width << "x" << c.height;
    }
}

// The window's own sharp scale (two taps, shares in 256ths) matches the screenshot's exact area average to
// within rounding, for mode 13h and text mode at window sizes that do and do not divide evenly, in the
// pixel layouts of X servers (XRGB) and others (BGRA with alpha).
TEST(SurfaceScale, MatchesTheAreaAverage) {
    struct Case {
        int width, height, outWidth, outHeight;
        PixelLayout layout;
    };
    const PixelLayout xrgb{16, 8, 0, 0};
    const PixelLayout bgra{8, 16, 24, 0xFF};
    const Case cases[] = {
        {320, 200, 960, 720, xrgb},
        {320, 200, 1000, 750, xrgb},
        {640, 400, 960, 720, bgra},
        {320, 200, 320, 240, bgra},
    };
    for (const Case& c : cases) {
        Picture in = makePicture(c.width, c.height);
        for (size_t i = 0; i < in.rgb.size(); ++i) in.rgb[i] = static_cast<uint8_t>(i * 37 + i / 960);
        Picture expected;
        scalePicture(in, c.outWidth, c.outHeight, expected);
        int pitch = c.outWidth * 4 + 12;  // rows with padding, as a surface may have
        std::vector<uint8_t> out(static_cast<size_t>(pitch) * c.outHeight, 0xEE);
        SharpScaler scaler;
        for (int pass = 0; pass < 2; ++pass) {  // the second picture reuses the first one's steps
            scaler.scale(in.rgb.data(), c.width, c.height, c.layout, out.data(), pitch, c.outWidth,
                         c.outHeight);
        }
        int worst = 0;
        int wrongAlpha = 0;
        for (int y = 0; y < c.outHeight; ++y) {
            for (int x = 0; x < c.outWidth; ++x) {
                uint32_t p;
                std::memcpy(&p, &out[static_cast<size_t>(y) * pitch + x * 4], 4);
                const uint8_t* e = &expected.rgb[(static_cast<size_t>(y) * c.outWidth + x) * 3];
                int red = (p >> c.layout.redShift) & 255;
                int green = (p >> c.layout.greenShift) & 255;
                int blue = (p >> c.layout.blueShift) & 255;
                worst =
                    std::max({worst, std::abs(red - e[0]), std::abs(green - e[1]), std::abs(blue - e[2])});
                wrongAlpha += (p & c.layout.alpha) != c.layout.alpha;
            }
            EXPECT_EQ(out[static_cast<size_t>(y) * pitch + c.outWidth * 4], 0xEE) << "padding written";
        }
        EXPECT_LE(worst, 2) << c.width << "x" << c.height << " to " << c.outWidth << "x" << c.outHeight;
        EXPECT_EQ(wrongAlpha, 0);
    }
}

}  // namespace
}  // namespace host
