// The transparent blits: clipping against 320x200, colour 0 skipped, source pitch.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/blits.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

// A 320x200 source whose pixel (c, r) is (c + 13 r) mod 256: every value, 0 and 255 included, on every
// few rows, and no two neighbours alike.
std::vector<uint8_t> patternPicture() {
    std::vector<uint8_t> p(64000);
    for (int r = 0; r < 200; ++r)
        for (int c = 0; c < 320; ++c) p[r * 320 + c] = static_cast<uint8_t>(c + 13 * r);
    return p;
}

// Checks a 320x200 destination: inside the rectangle of `w` x `h` destination pixels at (dx, dy) every
// pixel is the source pixel (sx + i, sy + j) or, where that is 0, untouched; everything else is untouched.
void expectPasted(const uint8_t* dst, const std::vector<uint8_t>& src, int dx, int dy, int w, int h, int sx,
                  int sy, const char* what) {
    int copied = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            uint8_t expected = kUntouched;
            if (x >= dx && x < dx + w && y >= dy && y < dy + h) {
                uint8_t s = src[(sy + y - dy) * 320 + (sx + x - dx)];
                if (s != 0) expected = s;
                copied += s != 0;
            }
            ASSERT_EQ(dst[y * 320 + x], expected) << what << ": at " << x << ", " << y;
        }
    }
    if (w > 0 && h > 0) {
        EXPECT_GT(copied, 0) << what;
    }
}

struct ClipCase {
    const char* what;
    int32_t x, y, width, height;
    // Where the drawn part lands and which source pixel lands at its top-left corner.
    int dx, dy, w, h, sx, sy;
};

// The rectangle is cut from the pattern at source (20, 30).
const ClipCase kClipCases[] = {
    {"inside", 100, 50, 40, 20, 100, 50, 40, 20, 0, 0},
    {"left edge", -10, 50, 30, 20, 0, 50, 20, 20, 10, 0},
    {"bottom edge", 100, 190, 40, 25, 100, 190, 40, 10, 0, 0},
    {"top edge", 100, -5, 40, 12, 100, 0, 40, 7, 0, 5},
    {"right edge", 300, 60, 40, 5, 300, 60, 20, 5, 0, 0},
    {"top-left corner", -3, -4, 10, 10, 0, 0, 7, 6, 3, 4},
    {"touching the left from outside", -30, 50, 30, 20, 0, 0, 0, 0, 0, 0},
    {"touching the top from outside", 10, -20, 30, 20, 0, 0, 0, 0, 0, 0},
    {"left of the screen", -40, 50, 30, 20, 0, 0, 0, 0, 0, 0},
    {"at x 320", 320, 50, 30, 20, 0, 0, 0, 0, 0, 0},
    {"at y 200", 10, 200, 30, 20, 0, 0, 0, 0, 0, 0},
    {"bottom-right corner", 300, 190, 40, 25, 300, 190, 20, 10, 0, 0},
};

TEST(BlitClipped, ClipsAgainstTheScreen) {
    const std::vector<uint8_t> src = patternPicture();
    for (const ClipCase& c : kClipCases) {
        std::vector<uint8_t> dst(64000, kUntouched);
        blitClipped(src.data() + 30 * 320 + 20, dst.data(), c.x, c.y, 320, 200, c.width, c.height);
        expectPasted(dst.data(), src, c.dx, c.dy, c.w, c.h, 20 + c.sx, 30 + c.sy, c.what);
    }
}

TEST(BlitClipped, ZeroIsTransparentAndEveryOtherValueCopied) {
    // A row of every byte value, 0 to 255.
    std::vector<uint8_t> src(256);
    for (int i = 0; i < 256; ++i) src[i] = static_cast<uint8_t>(i);
    std::vector<uint8_t> dst(64000, kUntouched);
    blitClipped(src.data(), dst.data(), 10, 3, 256, 1, 256, 1);
    EXPECT_EQ(dst[3 * 320 + 10], kUntouched);
    for (int i = 1; i < 256; ++i) ASSERT_EQ(dst[3 * 320 + 10 + i], i);
}

TEST(BlitClipped, PackedSourceRowsFollowThePitch) {
    // A packed picture of 168 columns and 5 rows.
    std::vector<uint8_t> src(168 * 5);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(1 + i % 251);
    std::vector<uint8_t> dst(64000, kUntouched);
    blitClipped(src.data(), dst.data(), 152, 195, 168, 5, 168, 5);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 168; ++c)
            ASSERT_EQ(dst[(195 + r) * 320 + 152 + c], src[r * 168 + c]) << r << "," << c;
        EXPECT_EQ(dst[(195 + r) * 320 + 151], kUntouched);
    }
    // Clipped at the top, the first rows skipped are whole pitches.
    std::vector<uint8_t> top(64000, kUntouched);
    blitClipped(src.data(), top.data(), 0, -3, 168, 5, 168, 5);
    for (int c = 0; c < 168; ++c) {
        ASSERT_EQ(top[c], src[3 * 168 + c]);
        ASSERT_EQ(top[320 + c], src[4 * 168 + c]);
        ASSERT_EQ(top[640 + c], kUntouched);
    }
}

TEST(BlitClippedToScreen, PastesIntoVideoMemoryWithPitch320) {
    const std::vector<uint8_t> src = patternPicture();
    for (const ClipCase& c : {kClipCases[1], kClipCases[2], kClipCases[9]}) {
        std::fill(videoMemory, videoMemory + 64000, kUntouched);
        blitClippedToScreen(src.data() + 30 * 320 + 20, c.x, c.y, c.width, c.height);
        expectPasted(videoMemory, src, c.dx, c.dy, c.w, c.h, 20 + c.sx, 30 + c.sy, c.what);
    }
}

TEST(BlitTransparent, CopiesTheRectangleBetweenTwo320WideBuffers) {
    const std::vector<uint8_t> src = patternPicture();
    std::vector<uint8_t> dst(64000, kUntouched);
    blitTransparent(113, 158, src.data() + 21 * 320 + 79, dst.data() + 21 * 320 + 103);
    expectPasted(dst.data(), src, 103, 21, 113, 158, 79, 21, "figure-sized");
    std::vector<uint8_t> one(64000, kUntouched);
    blitTransparent(1, 1, src.data() + 1, one.data() + 64000 - 1);
    expectPasted(one.data(), src, 319, 199, 1, 1, 1, 0, "one pixel");
}

}  // namespace
