// The storyboard: lines of its table on a screen and palettes of known content, rows that do nothing,
// a key during position 22, and a whole run from position 22 to 29 on a headless song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/effects.h"
#include "effects/storyboard.h"
#include "headless_song.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "test_files.h"

namespace {

// Width and height of block n's picture (12 to 21).
struct Size {
    int width, height;
};
Size blockSize(int n) {
    switch (n) {
        case 18:
            return {141, 140};
        case 19:
            return {153, 152};
        case 20:
            return {182, 182};
        case 21:
            return {168, 200};
        default:
            return {320, 200};
    }
}

// Pixel (x, y) of block n: a value that tells blocks and places apart, 0 (transparent) at every seventh.
uint8_t blockPixel(int n, int x, int y) {
    if ((x + 2 * y) % 7 == 0) return 0;
    const uint8_t v = static_cast<uint8_t>(n * 13 + x + 3 * y);
    return v == 0 ? 1 : v;
}
// Palette byte i of block n: 1 to 63, different in every block.
uint8_t blockPaletteByte(int n, int i) {
    return static_cast<uint8_t>((n * 11 + i) % 63 + 1);
}

// A screen built up layer by layer as the table's terms say.
struct Screen {
    std::vector<uint8_t> pixels = std::vector<uint8_t>(64000, 0);
    // piece n (sx, sy) w x h at (dx, dy); small pictures are pieces of themselves at (0, 0).
    void piece(int n, int sx, int sy, int w, int h, int dx, int dy) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (uint8_t v = blockPixel(n, sx + i, sy + j)) pixels[(dy + j) * 320 + dx + i] = v;
    }
    void small(int n, int dx, int dy) { piece(n, 0, 0, blockSize(n).width, blockSize(n).height, dx, dy); }
};

class Storyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        uint8_t** const pointers[] = {&dataBlock12, &dataBlock13, &dataBlock14, &dataBlock15, &dataBlock16,
                                      &dataBlock17, &dataBlock18, &dataBlock19, &dataBlock20, &dataBlock21};
        for (int n = 12; n <= 21; ++n) {
            std::vector<uint8_t>& b = blocks_[n - 12];
            const Size size = blockSize(n);
            b.assign(kDataBlockBytes[n - 1], 0);
            for (int i = 0; i < 768; ++i) b[kImagePaletteOffset + i] = blockPaletteByte(n, i);
            for (int y = 0; y < size.height; ++y)
                for (int x = 0; x < size.width; ++x)
                    b[kImagePixelsOffset + y * size.width + x] = blockPixel(n, x, y);
            *pointers[n - 12] = b.data();
        }
        targetPalette = target_;
        currentPalette = current_;
        fadeLevels = levels_;
        fadeDeltas = deltas_;
        fadeStepsLeft = 0;
    }

    // Colours a..b of targetPalette hold those of block n.
    void expectColoursOf(int n, int a, int b) {
        for (int i = a * 3; i < (b + 1) * 3; ++i)
            ASSERT_EQ(target_[i], blockPaletteByte(n, i)) << "byte " << i;
    }
    void expectBlack(int a, int b) {
        for (int i = a * 3; i < (b + 1) * 3; ++i) ASSERT_EQ(target_[i], 0) << "byte " << i;
    }
    static void expectScreen(const Screen& s, const char* what) {
        for (int i = 0; i < 64000; ++i)
            ASSERT_EQ(videoMemory[i], s.pixels[i]) << what << ": at " << i % 320 << ", " << i / 320;
    }

    std::vector<uint8_t> blocks_[10];
    uint8_t target_[768] = {}, current_[768] = {};
    float levels_[768] = {}, deltas_[768] = {};
};

TEST_F(Storyboard, RowsTheTableDoesNotNameDoNothing) {
    const std::pair<uint32_t, uint32_t> places[] = {{23, 9},  {23, 0},  {23, 57}, {24, 8}, {25, 7},
                                                    {26, 63}, {27, 16}, {28, 56}, {22, 8}, {29, 8}};
    for (auto [p, r] : places) {
        std::memset(videoMemory, 0x33, 64000);
        std::memset(target_, 5, 768);
        std::memset(current_, 6, 768);
        std::memset(host::display.dac, 7, 768);
        fadeStepsLeft = 3;
        storyboardActions(p, r);
        EXPECT_TRUE(std::all_of(videoMemory, videoMemory + 64000, [](uint8_t v) { return v == 0x33; }))
            << p << "/" << r;
        EXPECT_TRUE(std::all_of(target_, target_ + 768, [](uint8_t v) { return v == 5; })) << p << "/" << r;
        EXPECT_TRUE(std::all_of(current_, current_ + 768, [](uint8_t v) { return v == 6; })) << p << "/" << r;
        EXPECT_TRUE(
            std::all_of(host::display.dac, host::display.dac + 768, [](uint8_t v) { return v == 7; }));
        EXPECT_EQ(fadeStepsLeft, 3) << p << "/" << r;
    }
}

TEST_F(Storyboard, FirstPieceOfAPageFadesInThroughItsOwnColours) {
    std::memset(videoMemory, 0, 64000);
    std::memset(target_, 9, 768);
    std::memset(current_, 6, 768);
    storyboardActions(23, 8);
    Screen s;
    s.piece(14, 220, 15, 90, 25, 220, 15);
    expectScreen(s, "23/8");
    expectColoursOf(14, 0, 15);
    expectBlack(16, 255);
    EXPECT_EQ(fadeStepsLeft, 10);
    EXPECT_EQ(current_[0], 6) << "a fade in starts from the colours on screen";

    // The next line adds its piece and colours; the first stay.
    storyboardActions(23, 24);
    s.piece(14, 160, 50, 160, 60, 160, 50);
    expectScreen(s, "23/24");
    expectColoursOf(14, 0, 31);
    expectBlack(32, 255);
}

TEST_F(Storyboard, NewPageWithASmallPictureAndTwoPieces) {
    std::memset(videoMemory, 0x33, 64000);
    std::memset(target_, 9, 768);
    storyboardActions(23, 56);
    Screen s;
    s.small(21, 0, 0);
    s.piece(14, 0, 0, 180, 25, 140, 0);  // reaches the right edge exactly
    s.piece(14, 0, 25, 85, 20, 235, 25);
    expectScreen(s, "23/56");
    expectBlack(0, 63);
    expectColoursOf(14, 64, 79);
    expectBlack(80, 95);
    expectColoursOf(21, 96, 127);
    expectBlack(128, 254);
    expectColoursOf(21, 255, 255);
}

TEST_F(Storyboard, FlashOnPosition25Row8EndsBlackButForItsColours) {
    std::memset(target_, 9, 768);
    storyboardActions(25, 8);
    EXPECT_TRUE(std::all_of(current_, current_ + 768, [](uint8_t v) { return v == 63; })) << "white at once";
    for (int i = 0; i < 15; ++i) fadeStep();
    for (int i = 0; i < 768; ++i) {
        if (i >= 32 * 3 && i < 48 * 3) {
            const int goal = blockPaletteByte(15, i);
            ASSERT_GE(current_[i], goal - 1) << i;  // a float fade may end one short
            ASSERT_LE(current_[i], goal) << i;
        } else {
            ASSERT_EQ(current_[i], 0) << i;
        }
    }
    // The next page keeps colours 32 to 47 from row 8 and takes the rest anew.
    storyboardActions(25, 24);
    expectColoursOf(18, 0, 31);
    expectColoursOf(15, 32, 255);
    Screen s;
    s.piece(15, 15, 35, 70, 25, 0, 87);
    s.small(18, 179, 30);
    expectScreen(s, "25/24");
}

TEST_F(Storyboard, BlackOutWritesTheDacAloneAndRepeatsTheSamePicture) {
    std::memset(current_, 6, 768);
    std::memset(host::display.dac, 7, 768);
    for (int pass = 0; pass < 2; ++pass) {
        storyboardActions(25, 40);
        EXPECT_TRUE(std::all_of(host::display.dac, host::display.dac + 96, [](uint8_t v) { return v == 0; }));
        EXPECT_TRUE(
            std::all_of(host::display.dac + 96, host::display.dac + 768, [](uint8_t v) { return v == 7; }));
        EXPECT_TRUE(std::all_of(current_, current_ + 768, [](uint8_t v) { return v == 6; }));
        EXPECT_EQ(fadeStepsLeft, 10);
        Screen s;
        s.piece(15, 10, 60, 115, 24, 205, 88);
        s.small(19, 0, 24);  // packed rows, 153 bytes apart
        expectScreen(s, "25/40");
        expectColoursOf(19, 0, 31);
    }
}

TEST_F(Storyboard, PiecesReachTheBottomEdge) {
    std::memset(videoMemory, 0, 64000);
    storyboardActions(27, 8);
    storyboardActions(27, 56);
    Screen s;
    s.piece(16, 0, 22, 200, 23, 60, 22);
    s.piece(16, 0, 5, 320, 15, 0, 185);
    expectScreen(s, "27/8 and 27/56");
    EXPECT_TRUE(std::any_of(videoMemory + 63680, videoMemory + 64000, [](uint8_t v) { return v != 0; }))
        << "row 199 drawn";
}

// The whole effect on a headless machine: `orders` orders of `rows` rows at 20 ms a row.
class StoryboardRun : public Storyboard {
  protected:
    void start(int orders, int rows) {
        auto dir = testfiles::freshDirectory();
        testfiles::writeModule(dir / "song.xm", orders, rows, 1, 125);
        ASSERT_TRUE(testfiles::startHeadlessSong(dir / "song.xm"));
        host::keySetAutoEnter(false);
    }
    void TearDown() override { testfiles::stopHeadlessSong(); }
};

// Pushes a key at a chosen retrace and looks at the screen just before.
struct KeyAt final : host::RetraceObserver {
    void onRetrace(uint64_t retrace) override {
        if (retrace != at) return;
        screenBefore.assign(videoMemory, videoMemory + 64000);
        host::keyPush(' ');
    }
    uint64_t at = 0;
    std::vector<uint8_t> screenBefore;
};

TEST_F(StoryboardRun, AKeyDuringPosition22EndsItOnAClearedScreen) {
    start(30, 4);
    ASSERT_TRUE(testfiles::sleepUntilOrder(22, 3000));
    pollSongPosition();
    ASSERT_EQ(songPosition.position, 22u);
    KeyAt key;
    key.at = host::retraceCount() + 5;
    host::retraceAddObserver(&key);
    storyboardEffect();

    ASSERT_EQ(key.screenBefore.size(), 64000u);
    EXPECT_TRUE(
        std::equal(key.screenBefore.begin(), key.screenBefore.end(), blocks_[0].begin() + kImagePixelsOffset))
        << "position 22 shows the full picture";
    EXPECT_TRUE(std::all_of(videoMemory, videoMemory + 64000, [](uint8_t v) { return v == 0; }));
    expectColoursOf(14, 0, 255);
    EXPECT_TRUE(std::all_of(current_, current_ + 768, [](uint8_t v) { return v == 63; })) << "flashed";
    EXPECT_EQ(fadeStepsLeft, 15);
    EXPECT_EQ(songPosition.position, 22u) << "nothing of the table ran";
    EXPECT_TRUE(host::keyWaiting());
}

TEST_F(StoryboardRun, FromPosition22To29EndsOnTheLastPage) {
    // 64-row patterns at 20 ms a row: every row is polled at least once.
    start(31, 64);
    ASSERT_TRUE(testfiles::sleepUntilOrder(22, 3000));
    pollSongPosition();
    storyboardEffect();
    EXPECT_EQ(songPosition.position, 29u);
    Screen s;
    s.piece(13, 0, 5, 320, 20, 0, 35);
    s.piece(13, 0, 30, 320, 60, 0, 60);
    s.piece(13, 60, 100, 190, 30, 60, 130);
    expectScreen(s, "the last page of position 28");
    expectColoursOf(13, 0, 47);
    expectBlack(48, 255);
    EXPECT_FALSE(host::keyWaiting());
}

}  // namespace
