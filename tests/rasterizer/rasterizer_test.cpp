// The textured triangle rasterizer: fill convention, whole texels at span ends, clipping at every side,
// transparency, vertex order and shared edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "gfx/rasterizer.h"
#include "gfx/tables.h"

namespace {

constexpr size_t kFrameBytes = 64000;
constexpr size_t kGuard = 8192;
// The test textures never hold 0, so a pixel still 0 was not drawn.
constexpr uint8_t kUntouched = 0;

// A FrameBuffer with guard bytes on both sides, all kUntouched.
struct GuardedFrame {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kFrameBytes + 2 * kGuard, kUntouched);
    uint8_t* frame() { return bytes.data() + kGuard; }
    uint8_t at(int x, int y) { return frame()[y * 320 + x]; }
    bool guardsIntact() const {
        return std::all_of(bytes.begin(), bytes.begin() + kGuard,
                           [](uint8_t b) { return b == kUntouched; }) &&
               std::all_of(bytes.end() - kGuard, bytes.end(), [](uint8_t b) { return b == kUntouched; });
    }
};

// Textures that show which coordinate a pixel was taken from: 1 + u, 1 + v (the same for 0 and 255), or
// both mixed so that every texel differs from its neighbours. None holds 0.
std::vector<uint8_t> texture(int kind) {
    std::vector<uint8_t> t(65536);
    for (int v = 0; v < 256; ++v) {
        for (int u = 0; u < 256; ++u) {
            int value = 1 + (kind == 0 ? u : kind == 1 ? v : u * 7 + v * 13) % 255;
            t[v * 256 + u] = static_cast<uint8_t>(value);
        }
    }
    return t;
}

TexturedTriangle triangle(std::array<int, 6> uv, std::array<int, 6> xy) {
    return {uv[0], uv[1], uv[2], uv[3], uv[4], uv[5], xy[0], xy[1], xy[2], xy[3], xy[4], xy[5]};
}

class Rasterizer : public ::testing::Test {
  protected:
    void SetUp() override { buildScreenTables(); }
};

TEST_F(Rasterizer, SmallTriangleCoversItsRowsAndTakesWholeTexelsAtSpanEnds) {
    TexturedTriangle t = triangle({0, 0, 255, 0, 255, 255}, {10, 10, 20, 10, 20, 20});
    auto byU = texture(0);
    auto byV = texture(1);
    GuardedFrame u, v;
    drawTexturedTriangle(t, u.frame(), byU.data());
    drawTexturedTriangle(t, v.frame(), byV.data());
    // Rows 10 to 19, row y from column y to 19; nothing else, not column 20 nor row 20.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            bool inside = y >= 10 && y <= 19 && x >= y && x <= 19;
            ASSERT_EQ(u.at(x, y) != kUntouched, inside) << x << "," << y;
        }
    }
    // Row 10: u from 0 to 255 over 10 columns, du = 25.5, texture row 0.
    const int columns[] = {0, 25, 51, 76, 102, 127, 153, 178, 204, 229};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(u.at(10 + i, 10), 1 + columns[i]) << i;
        EXPECT_EQ(v.at(10 + i, 10), 1) << i;
    }
    // Row 19's single pixel starts at the left edge's whole texel (229, 229), not at its fraction.
    EXPECT_EQ(u.at(19, 19), 1 + 229);
    EXPECT_EQ(v.at(19, 19), 1 + 229);
    EXPECT_TRUE(u.guardsIntact());
}

TEST_F(Rasterizer, TexelZeroIsTransparentAndEveryOtherValueIsStored) {
    std::vector<uint8_t> tex(65536, 0);
    // Row 0 of the texture alternates 0 and 255.
    for (int u = 0; u < 256; ++u) tex[u] = u % 2 == 0 ? 0 : 255;
    GuardedFrame f;
    std::fill(f.bytes.begin(), f.bytes.end(), 0xEE);
    drawTexturedTriangle(triangle({0, 0, 255, 0, 0, 0}, {0, 0, 255, 0, 0, 100}), f.frame(), tex.data());
    // Row 0 spans columns 0..254 with du = 1: even columns keep the frame, odd ones take 255.
    for (int x = 0; x < 255; ++x) EXPECT_EQ(f.at(x, 0), x % 2 == 0 ? 0xEE : 255) << x;
}

TEST_F(Rasterizer, TrianglesOnOneRowOrOutsideTheWindowWriteNothing) {
    auto tex = texture(2);
    const std::array<int, 6> uv = {0, 0, 255, 0, 128, 255};
    const std::array<int, 6> cases[] = {
        {5, 50, 300, 50, 150, 50},          // all three vertices on one row
        {10, -90, 300, -40, 150, 0},        // above row 0 (its lowest row is never drawn)
        {10, 200, 300, 230, 150, 400},      // below row 199
        {-300, 10, -1, 100, -150, 190},     // left of column 0
        {319, 10, 600, 100, 400, 190},      // from column 319 on
        {-5000, -5000, 9000, -4000, 0, -1}  // huge, above the window
    };
    for (const auto& xy : cases) {
        GuardedFrame f;
        drawTexturedTriangle(triangle(uv, xy), f.frame(), tex.data());
        EXPECT_TRUE(std::all_of(f.bytes.begin(), f.bytes.end(), [](uint8_t b) { return b == kUntouched; }))
            << xy[0] << "," << xy[1];
    }
}

TEST_F(Rasterizer, LeftClipAdvancesTheTextureWithTheClippedColumns) {
    // Texture coordinates equal screen coordinates shifted by 50 columns: (u, v) = (x + 50, y).
    TexturedTriangle t = triangle({0, 0, 150, 0, 0, 100}, {-50, 0, 100, 0, -50, 100});
    auto byU = texture(0);
    auto byV = texture(1);
    GuardedFrame u, v;
    drawTexturedTriangle(t, u.frame(), byU.data());
    drawTexturedTriangle(t, v.frame(), byV.data());
    for (int y = 0; y < 200; ++y) {
        // The right edge runs from (100, 0) to (-50, 100): x = 100 - 1.5 y, exact in 16.16.
        int right = y < 100 ? (200 - 3 * y) >> 1 : 0;
        for (int x = 0; x < 320; ++x) {
            if (x < right) {
                ASSERT_EQ(u.at(x, y), 1 + x + 50) << x << "," << y;
                ASSERT_EQ(v.at(x, y), 1 + y) << x << "," << y;
            } else {
                ASSERT_EQ(u.at(x, y), kUntouched) << x << "," << y;
            }
        }
    }
}

TEST_F(Rasterizer, RightAndBottomClipStopAtColumn318AndRow199) {
    auto tex = texture(2);
    GuardedFrame f;
    drawTexturedTriangle(triangle({0, 0, 255, 0, 0, 255}, {0, 0, 400, 0, 0, 300}), f.frame(), tex.data());
    for (int y = 0; y < 200; ++y) {
        // The right edge x = 400 - 4y/3; cut at 319, never drawn itself.
        int right = std::min(319, 400 - (4 * y + 2) / 3);
        for (int x = 0; x < 320; ++x) ASSERT_EQ(f.at(x, y) != kUntouched, x < right) << x << "," << y;
    }
    EXPECT_NE(f.at(318, 0), kUntouched);
    EXPECT_NE(f.at(0, 199), kUntouched);
    EXPECT_TRUE(f.guardsIntact());
}

TEST_F(Rasterizer, VertexOrderDoesNotChangeThePixels) {
    auto tex = texture(2);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-120, 440);
    std::uniform_int_distribution<int> texel(0, 255);
    for (int n = 0; n < 200; ++n) {
        struct Vertex {
            int u, v, x, y;
        };
        std::array<Vertex, 3> vertices;
        for (Vertex& p : vertices)
            p = {texel(random), texel(random), coordinate(random), coordinate(random) / 2};
        std::array<int, 3> order = {0, 1, 2};
        GuardedFrame first;
        bool have = false;
        do {
            const Vertex& a = vertices[order[0]];
            const Vertex& b = vertices[order[1]];
            const Vertex& c = vertices[order[2]];
            GuardedFrame f;
            drawTexturedTriangle(triangle({a.u, a.v, b.u, b.v, c.u, c.v}, {a.x, a.y, b.x, b.y, c.x, c.y}),
                                 f.frame(), tex.data());
            ASSERT_TRUE(f.guardsIntact());
            if (!have) {
                first = f;
                have = true;
            } else {
                ASSERT_EQ(f.bytes, first.bytes) << "triangle " << n;
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

TEST_F(Rasterizer, TrianglesSharingADiagonalNeitherOverlapNorLeaveAGap) {
    std::vector<uint8_t> ones(65536, 1);
    // Quads turned about the centre at every angle, some reaching past the screen on every side.
    for (int scale = 1; scale <= 5; scale += 2) {
        for (int angle = 0; angle < 256; angle += 3) {
            int x[4], y[4];
            for (int k = 0; k < 4; ++k) {
                int i = (angle + 64 * k + k * k) & 255;  // an irregular quad
                x[k] = cosTable50[i] * scale + 160;
                y[k] = sinTable45[i] * scale + 100;
            }
            TexturedTriangle a = triangle({0, 0, 255, 0, 255, 239}, {x[0], y[0], x[1], y[1], x[2], y[2]});
            TexturedTriangle b = triangle({0, 0, 255, 239, 0, 239}, {x[0], y[0], x[2], y[2], x[3], y[3]});
            GuardedFrame fa, fb;
            drawTexturedTriangle(a, fa.frame(), ones.data());
            drawTexturedTriangle(b, fb.frame(), ones.data());
            for (int row = 0; row < 200; ++row) {
                int runs = 0;
                bool previous = false;
                for (int col = 0; col < 320; ++col) {
                    bool inA = fa.at(col, row) == 1, inB = fb.at(col, row) == 1;
                    ASSERT_FALSE(inA && inB) << "overlap at " << col << "," << row << " angle " << angle;
                    bool covered = inA || inB;
                    if (covered && !previous) ++runs;
                    previous = covered;
                }
                // A convex quad covers one run of columns per row: a gap would split it.
                ASSERT_LE(runs, 1) << "gap on row " << row << " angle " << angle << " scale " << scale;
            }
        }
    }
}

}  // namespace
