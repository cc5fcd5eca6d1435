// The presentations drawn by whole multiples and as on a CRT: where the picture goes with whole multiples
// only, and the CRT look's scanlines, soft beam and meeting of neighbouring lines' colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/window/crt_scaler.h"
#include "platform/window/window_view.h"

namespace host {
namespace {

TEST(IntegerScale, WholeMultiplesNearest4By3ThenLargest) {
    struct Case {
        int outWidth, outHeight, width, height;
        int w, h;  // the picture's size in the window
    } cases[] = {
        {1600, 1200, 320, 200, 1600, 1200},  // 5x6: exactly 4:3
        {1920, 1080, 320, 200, 1280, 1000},  // 4x5 is nearer 4:3 than 5x5
        {1024, 768, 320, 200, 960, 600},     // 3x3, as 16:10, is nearer than 2x3
        {1000, 800, 320, 200, 960, 800},     // 3x4
        {640, 480, 320, 200, 640, 400},      // 2x2 ties 1x1 and is larger
        {1280, 960, 256, 480, 1280, 960},    // the planar mode: 5x2
        {1280, 1024, 720, 400, 720, 400},    // text mode
        {200, 100, 320, 200, 320, 200},      // too small a window: still once each
    };
    for (const Case& c : cases) {
        SDL_Rect r = integerRect(c.outWidth, c.outHeight, c.width, c.height);
        EXPECT_EQ(r.w, c.w) << c.outWidth << "x" << c.outHeight << " " << c.width << "x" << c.height;
        EXPECT_EQ(r.h, c.h) << c.outWidth << "x" << c.outHeight << " " << c.width << "x" << c.height;
        EXPECT_EQ(r.x, (c.outWidth - c.w) / 2);
        EXPECT_EQ(r.y, (c.outHeight - c.h) / 2);
    }
}

// A picture drawn with the CRT look into 0x00RRGGBB pixels.
std::vector<uint32_t> crt(const std::vector<uint8_t>& rgb, int width, int height, int outWidth,
                          int outHeight) {
    std::vector<uint32_t> out(static_cast<size_t>(outWidth) * outHeight);
    CrtScaler scaler;
    scaler.scale(rgb.data(), width, height, PixelLayout{}, reinterpret_cast<uint8_t*>(out.data()),
                 outWidth * 4, outWidth, outHeight);
    return out;
}

TEST(CrtLook, FlatWhiteShowsFourHundredScanlinesForMode13h) {
    std::vector<uint8_t> white(320 * 200 * 3, 255);
    std::vector<uint32_t> out = crt(white, 320, 200, 1280, 1200);
    // Down a column: bright at each scanline's centre, darker between, three rows a scanline.
    std::vector<int> green;
    for (int y = 0; y < 1200; ++y) green.push_back((out[static_cast<size_t>(y) * 1280 + 640] >> 8) & 0xFF);
    int brightest = *std::max_element(green.begin() + 3, green.end() - 3);
    int darkest = *std::min_element(green.begin() + 3, green.end() - 3);
    EXPECT_GE(brightest, 240);
    EXPECT_LE(darkest, 215);
    EXPECT_GE(darkest, 120) << "too dark between lines";
    for (int y = 3; y + 6 < 1200; ++y) EXPECT_EQ(green[y], green[y + 3]) << "row " << y;  // edges aside
    // Across a row: flat.
    for (int x = 0; x < 1280; ++x) ASSERT_EQ(out[600 * 1280 + x], out[600 * 1280]) << x;
}

TEST(CrtLook, TheBeamIsSoftAcross) {
    // One white column on black, four window pixels a picture pixel.
    std::vector<uint8_t> rgb(320 * 200 * 3, 0);
    for (int y = 0; y < 200; ++y) {
        for (int c = 0; c < 3; ++c) rgb[(static_cast<size_t>(y) * 320 + 100) * 3 + c] = 255;
    }
    std::vector<uint32_t> out = crt(rgb, 320, 200, 1280, 1200);
    const uint32_t* row = &out[static_cast<size_t>(601) * 1280];
    int partial = 0;
    for (int x = 390; x < 414; ++x) {
        int blue = row[x] & 0xFF;
        if (blue > 0 && blue < 200) ++partial;
    }
    EXPECT_GE(partial, 2) << "no soft edge on the beam";
    EXPECT_EQ(row[380] & 0xFF, 0u);
    EXPECT_EQ(row[420] & 0xFF, 0u);
}

TEST(CrtLook, NeighbouringLinesOfThePlanarModeMeet) {
    // Rows alternately red and green, as the planar mode's line-by-line channels: on the monitor every line
    // shows some of both.
    std::vector<uint8_t> rgb(256 * 480 * 3, 0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 256; ++x) rgb[(static_cast<size_t>(y) * 256 + x) * 3 + (y % 2)] = 255;
    }
    std::vector<uint32_t> out = crt(rgb, 256, 480, 1280, 960);
    for (int y = 2; y < 958; ++y) {
        uint32_t pixel = out[static_cast<size_t>(y) * 1280 + 640];
        EXPECT_GT((pixel >> 16) & 0xFF, 0u) << "row " << y;
        EXPECT_GT((pixel >> 8) & 0xFF, 0u) << "row " << y;
        EXPECT_EQ(pixel & 0xFF, 0u) << "row " << y;
    }
}

TEST(CrtLook, RowWeightsNeverBrightenAndFollowTheScanlines) {
    for (auto [height, outHeight] : {std::pair{200, 600}, {200, 1200}, {480, 960}, {480, 700}, {400, 1080}}) {
        std::vector<CrtScaler::RowMix> rows = CrtScaler::rowMixes(height, outHeight);
        ASSERT_EQ(rows.size(), static_cast<size_t>(outHeight));
        for (int y = 0; y < outHeight; ++y) {
            EXPECT_LE(rows[y].firstWeight + rows[y].secondWeight, 256u) << height << " " << y;
            EXPECT_GE(rows[y].first, 0);
            EXPECT_LT(rows[y].second, height);
            // The picture row under the output row is one of the two.
            int under = y * height / outHeight;
            EXPECT_TRUE(rows[y].first == under || rows[y].second == under) << height << " " << y;
        }
    }
}

}  // namespace
}  // namespace host
