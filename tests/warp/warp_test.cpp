// The coordinate-map warp: lookups, the scroll's carry, the screen placement and its blanked bands, and
// the three walks giving the same picture. The warp's buffers are pointed at the test's own, with guards.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/data_layout.h"
#include "core/loading.h"
#include "gfx/warp.h"
#include "gfx/warp_walk.h"
#include "platform/platform.h"

namespace {

constexpr size_t kGuard = 4096;
constexpr uint8_t kUntouched = 0xEE;

// workImage, mainFrame and videoMemory in the test's buffers, each followed by guard bytes.
class WarpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedScreen = videoMemory;
        savedWork = workImage;
        savedMain = mainFrame;
        image.assign(imageBlockBytes(256, 256) + kGuard, 0);
        texture.assign(65536 + kGuard, kUntouched);
        screen.assign(64000 + kGuard, kUntouched);
        workImage = image.data();
        mainFrame = texture.data();
        videoMemory = screen.data();
        std::memset(warpMaps, 0, kWarpMapsBytes);
        warpScroll = 0;
        warpScreenOffset = 2560;
    }
    void TearDown() override {
        for (size_t i = 0; i < kGuard; ++i) {
            ASSERT_EQ(screen[64000 + i], kUntouched) << "written past the screen at " << i;
            ASSERT_EQ(texture[65536 + i], kUntouched) << "written past the texture at " << i;
        }
        videoMemory = savedScreen;
        workImage = savedWork;
        mainFrame = savedMain;
    }

    uint8_t* texels() { return image.data() + kImagePixelsOffset; }
    // Texel (column, row) of the source picture takes f(column, row).
    template <typename F>
    void paintTexture(F f) {
        for (uint32_t i = 0; i < 65536; ++i) texels()[i] = static_cast<uint8_t>(f(i & 0xFF, i >> 8));
    }
    // The texture layout's identity maps: each pixel looks up its own column and row.
    void identityTextureMaps() {
        for (uint32_t i = 0; i < 65536; ++i) {
            warpMaps[i] = static_cast<uint8_t>(i & 0xFF);
            warpMaps[65536 + i] = static_cast<uint8_t>(i >> 8);
        }
    }
    uint8_t rendered(uint32_t column, uint32_t row) const { return texture[row * 256 + column]; }

    std::vector<uint8_t> image, texture, screen;
    uint8_t *savedScreen = nullptr, *savedWork = nullptr, *savedMain = nullptr;
};

TEST_F(WarpTest, ZeroMapsShowTheTexelAtTheScrollEverywhere) {
    paintTexture([](uint32_t c, uint32_t r) { return c * 7 + r * 3 + 1; });
    warpScroll = 0x1234;  // column 0x34, row 0x12
    uint8_t expected = texels()[0x1234];
    warpToTexture();
    for (uint32_t i = 0; i < 65536; ++i) ASSERT_EQ(texture[i], expected) << i;
    warpToScreen();
    for (uint32_t i = 2560; i < 2560 + 58880; ++i) ASSERT_EQ(screen[i], expected) << i;
}

TEST_F(WarpTest, IdentityMapsCopyTheTextureAndScroll257MovesOneColumnAndRowWithCarry) {
    identityTextureMaps();
    // Two passes per scroll, one with texels naming their column and one naming their row, pin the index.
    struct Case {
        uint16_t scroll;
        uint32_t (*column)(uint32_t c, uint32_t r);
        uint32_t (*row)(uint32_t c, uint32_t r);
    };
    const Case cases[] = {
        {0, [](uint32_t c, uint32_t) { return c; }, [](uint32_t, uint32_t r) { return r; }},
        // One column right and one row down; from column 255 the carry gives column 0 two rows down.
        {257, [](uint32_t c, uint32_t) { return (c + 1) & 0xFF; },
         [](uint32_t c, uint32_t r) { return (r + 1 + (c == 255 ? 1 : 0)) & 0xFF; }},
        // 0xFFFF: one column left, and (modulo 65536) the same row except at column 0, one row up.
        {0xFFFF, [](uint32_t c, uint32_t) { return (c + 255) & 0xFF; },
         [](uint32_t c, uint32_t r) { return (r + (c == 0 ? 255 : 0)) & 0xFF; }},
    };
    for (const Case& k : cases) {
        warpScroll = k.scroll;
        paintTexture([](uint32_t c, uint32_t) { return c; });
        warpToTexture();
        for (uint32_t r = 0; r < 256; ++r)
            for (uint32_t c = 0; c < 256; ++c)
                ASSERT_EQ(rendered(c, r), k.column(c, r)) << "scroll " << k.scroll << " at " << c << "," << r;
        paintTexture([](uint32_t, uint32_t r) { return r; });
        warpToTexture();
        for (uint32_t r = 0; r < 256; ++r)
            for (uint32_t c = 0; c < 256; ++c)
                ASSERT_EQ(rendered(c, r), k.row(c, r)) << "scroll " << k.scroll << " at " << c << "," << r;
    }
    // The last texel wraps to the start of row 1: 65535 + 257 = 256 modulo 65536.
    warpScroll = 257;
    paintTexture([](uint32_t c, uint32_t r) { return c == 0 && r == 1 ? 200 : 1; });
    warpToTexture();
    EXPECT_EQ(rendered(255, 255), 200);
    EXPECT_EQ(rendered(255, 254), 1);
}

// Screen layout maps that show texture row y + 1 at picture row y: every picture pixel names its row.
class WarpScreenTest : public WarpTest {
  protected:
    void SetUp() override {
        WarpTest::SetUp();
        paintTexture([](uint32_t, uint32_t r) { return r; });
        for (uint32_t y = 0; y < 200; ++y) {
            for (uint32_t x = 0; x < 320; ++x) {
                warpMaps[y * 320 + x] = static_cast<uint8_t>(x);
                warpMaps[64000 + y * 320 + x] = static_cast<uint8_t>(y + 1);
            }
        }
    }
    // What screen row `row` holds: the picture row + 1 it shows (the same in every column), 0 for a
    // blanked row, kUntouched for a row never written; -1 if its columns disagree.
    int screenRow(uint32_t row) const {
        uint8_t first = screen[row * 320];
        for (uint32_t x = 1; x < 320; ++x)
            if (screen[row * 320 + x] != first) return -1;
        return first;
    }
};

TEST_F(WarpScreenTest, OffsetsPlaceThePictureAndBlankTheBandsAroundIt) {
    struct Case {
        int32_t offset;
        uint32_t firstRow;  // the screen row that shows picture row 0
    };
    // 2560 and 5120 are the two the effects set; 4480 is on the climb back between them. Offsets outside
    // the range are held to its ends.
    const Case cases[] = {{2560, 8},  {5120, 16},   {4480, 14},  {2240, 8},
                          {5440, 16}, {-100000, 8}, {100000, 16}};
    for (const Case& c : cases) {
        std::memset(screen.data(), kUntouched, 64000);
        warpScreenOffset = c.offset;
        warpToScreen();
        for (uint32_t row = 0; row < 200; ++row) {
            int expected;
            if (row < 8) {
                expected = kUntouched;
            } else if (row < c.firstRow || row >= c.firstRow + 184) {
                expected = 0;
            } else {
                expected = static_cast<int>(row - c.firstRow + 1);
            }
            ASSERT_EQ(screenRow(row), expected) << "offset " << c.offset << ", screen row " << row;
        }
        EXPECT_EQ(warpScreenOffset, c.offset) << "the warp only reads the offset";
    }
}

TEST_F(WarpScreenTest, MapRows184To199AreNeverRead) {
    warpScroll = 0x0305;
    warpToScreen();
    std::vector<uint8_t> before(screen.begin(), screen.begin() + 64000);
    // Any change to the last 16 rows of either map leaves the picture as it was.
    for (uint32_t i = 184 * 320; i < 64000; ++i) {
        warpMaps[i] = static_cast<uint8_t>(i * 31 + 7);
        warpMaps[64000 + i] = static_cast<uint8_t>(i * 17 + 3);
    }
    std::memset(warpMaps + 128000, 0x99, kWarpMapsBytes - 128000);
    warpToScreen();
    EXPECT_TRUE(std::equal(before.begin(), before.end(), screen.begin()));
}

// Every pixel of a random pass, as the lookup defines it.
std::vector<uint8_t> lookedUp(const WarpPass& pass) {
    std::vector<uint8_t> out(pass.rowBytes * pass.rows);
    for (uint32_t y = 0; y < pass.rows; ++y) {
        for (uint32_t x = 0; x < pass.rowBytes; ++x) {
            uint32_t p = y * pass.rowBytes + x;
            uint32_t index = (pass.vMap[p] * 256u + pass.uMap[p] + pass.scroll) % 65536u;
            out[p] = pass.texture[index];
        }
    }
    return out;
}

TEST(WarpWalk, EveryWalkGivesEveryPixelItsLookup) {
    std::mt19937 random(8);
    std::vector<uint8_t> u(65536), v(65536), texels(65536);
    for (auto* buffer : {&u, &v, &texels})
        for (auto& b : *buffer) b = static_cast<uint8_t>(random());
    struct Shape {
        uint32_t rowBytes, rows;
    };
    for (Shape shape : {Shape{320, 184}, Shape{256, 256}, Shape{8, 16}}) {
        for (uint16_t scroll : {uint16_t{0}, uint16_t{257}, uint16_t{0xFEFF}, uint16_t{0x8001}}) {
            WarpPass pass{u.data(), v.data(), texels.data(), nullptr, shape.rowBytes, shape.rows, scroll};
            std::vector<uint8_t> expected = lookedUp(pass);
            expected.insert(expected.end(), 4, kUntouched);
            for (auto walk : {warpWalkRows, warpWalkBands, warpWalkWide}) {
                std::vector<uint8_t> out(shape.rowBytes * shape.rows + 4, kUntouched);
                pass.destination = out.data();
                walk(pass);
                EXPECT_EQ(out, expected) << shape.rowBytes << "x" << shape.rows << " scroll " << scroll;
            }
        }
    }
}

}  // namespace
