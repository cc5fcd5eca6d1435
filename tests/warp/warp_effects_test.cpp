// The warped picture scroll and the warped scroll of two pictures, run through their stretches of a song
// on the headless machine, watched at every retrace: the scroll against the frames counted, where the
// picture stands, the bands around it, the palettes and flashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effect_machine.h"
#include "effects/effects.h"
#include "gfx/warp.h"
#include "platform/platform.h"

namespace {

using effecttest::firstPictureRow;

// What a retrace saw.
struct Sample {
    uint32_t position, row;  // songPosition as the effect last polled it
    uint16_t scroll;         // warpScroll
    uint32_t lastFrame;      // the frame stamp of the last catchUpFrames
    int pictureRow;          // the screen row the picture starts on
    bool bandsBlank;         // rows 0 to 7 and every row below the picture hold colour 0
    uint8_t brightest;       // the largest component of currentPalette
};

// A 256x256 picture: components up to 40 (so a white flash stands out), every pixel non-zero.
void writePicture(uint8_t* block, uint32_t seed) {
    for (uint32_t i = 0; i < kPaletteBytes; ++i) block[kImagePaletteOffset + i] = (i * 7 + seed) % 41;
    for (uint32_t i = 0; i < 65536; ++i) block[kImagePixelsOffset + i] = 1 + (i * 13 + seed) % 255;
}

// Screen layout maps: a wave over the identity, every byte of both maps in use.
void writeScreenMaps(uint8_t* block) {
    for (uint32_t y = 0; y < 200; ++y) {
        for (uint32_t x = 0; x < 320; ++x) {
            block[y * 320 + x] = static_cast<uint8_t>(x + y % 5);
            block[64000 + y * 320 + x] = static_cast<uint8_t>(y + x % 3);
        }
    }
}

class WarpEffectTest : public ::testing::Test {
  protected:
    void start(uint32_t first, uint32_t last) {
        ASSERT_TRUE(effecttest::startEffectMachine(first, last));
        effecttest::everyRetrace([this] { samples.push_back(sample()); });
    }
    void TearDown() override { effecttest::stopEffectMachine(); }

    static Sample sample() {
        Sample s{songPosition.position, songPosition.row, warpScroll, lastFrame, firstPictureRow(), true, 0};
        int end = std::min(s.pictureRow + 184, 200);
        for (int i = 0; i < 64000; ++i) {
            int row = i / 320;
            if ((row < 8 || row >= end) && videoMemory[i] != 0) s.bandsBlank = false;
        }
        s.brightest = *std::max_element(currentPalette, currentPalette + 768);
        return s;
    }

    // True when some retrace during (position, row) showed the picture from screen row `pictureRow`.
    bool seen(uint32_t position, uint32_t row, int pictureRow) const {
        return std::any_of(samples.begin(), samples.end(), [&](const Sample& s) {
            return s.position == position && s.row == row && s.pictureRow == pictureRow;
        });
    }
    // The screen rows the picture started on during rows first..last of `position`.
    std::vector<int> pictureRows(uint32_t position, uint32_t first, uint32_t last) const {
        std::vector<int> rows;
        for (const Sample& s : samples)
            if (s.position == position && s.row >= first && s.row <= last) rows.push_back(s.pictureRow);
        return rows;
    }

    std::vector<Sample> samples;
};

TEST_F(WarpEffectTest, WarpedScrollFlowsDropsOnAccentRowsAndFlashesAtPosition21) {
    start(20, 22);
    writePicture(dataBlock2, 0);
    writeScreenMaps(dataBlock26);
    std::memset(videoMemory, 0x33, 64000);  // what the storyboard's predecessor left
    warpScroll = 0;
    warpScreenOffset = 2560;
    uint32_t stamp = lastFrame;

    warpedScrollEffect();

    EXPECT_EQ(songPosition.position, 22u);
    ASSERT_GT(samples.size(), 500u);
    // One column and one row a retrace, whatever the passes took.
    EXPECT_EQ(warpScroll, static_cast<uint16_t>(257 * (lastFrame - stamp)));
    EXPECT_EQ(std::memcmp(targetPalette, dataBlock2 + kImagePaletteOffset, 768), 0);

    // From black over 100 retraces: the first shows nothing, the hundredth the picture's own colours.
    EXPECT_EQ(samples.front().brightest, 0);
    EXPECT_GE(samples[99].brightest, 39);
    EXPECT_LE(samples[99].brightest, 40);
    // The white flash on row 0 of position 21 (gone 15 retraces after the row); elsewhere only the
    // accents' soft flash, 40 + 15 at most.
    for (const Sample& s : samples) {
        if (s.position == 21 && s.row < 5) continue;
        ASSERT_LE(s.brightest, 55) << s.position << ":" << s.row;
    }
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](const Sample& s) {
        return s.position == 21 && s.row == 0 && s.brightest >= 58;
    }));

    for (const Sample& s : samples) ASSERT_TRUE(s.bandsBlank) << s.position << ":" << s.row;
    // On each accent row the picture is drawn from row 16 less the pass's own retrace of climb.
    for (uint32_t position : {20u, 21u}) {
        for (uint32_t row : {28u, 32u, 36u}) EXPECT_TRUE(seen(position, row, 15)) << position << ":" << row;
        for (int r : pictureRows(position, 40, 63))
            ASSERT_EQ(r, 8) << "climbed back by row 40 of " << position;
    }
    for (int r : pictureRows(20, 1, 27)) ASSERT_EQ(r, 8);
    for (int r : pictureRows(21, 1, 27)) ASSERT_EQ(r, 8) << "row 0 of position 21 flashes but does not drop";
    int lowest = 0;
    for (const Sample& s : samples) lowest = std::max(lowest, s.pictureRow);
    EXPECT_EQ(lowest, 15);
}

TEST_F(WarpEffectTest, WarpedPicturesRotateChannelsThenScrollTheSecondPictureBackwards) {
    start(29, 33);
    writePicture(dataBlock1, 0);
    dataBlock1[kImagePaletteOffset + 15] = 10;  // colour 5: red 10, green 20, blue 30
    dataBlock1[kImagePaletteOffset + 16] = 20;
    dataBlock1[kImagePaletteOffset + 17] = 30;
    writePicture(dataBlock6, 100);
    writeScreenMaps(dataBlock23);
    warpScroll = 12345;  // as the warped picture scroll left it
    warpScreenOffset = 2560;
    lastFrame = frameCount - 50;  // the storyboard in between did not catch up
    samples.push_back({29, 0, warpScroll, lastFrame, 0, true, 0});

    std::vector<uint8_t> rotated;
    effecttest::everyRetrace([&] {
        samples.push_back(sample());
        if (rotated.empty() && songPosition.position == 30)
            rotated.assign(targetPalette, targetPalette + 768);
    });
    warpedPicturesEffect();

    EXPECT_EQ(songPosition.position, 33u);
    ASSERT_EQ(rotated.size(), 768u);
    EXPECT_EQ((std::vector<int>{rotated[15], rotated[16], rotated[17]}), (std::vector<int>{30, 10, 20}));
    for (int j = 0; j < 256; ++j) {
        const uint8_t* source = dataBlock1 + kImagePaletteOffset + 3 * j;
        ASSERT_EQ(rotated[3 * j], source[2]) << j;
        ASSERT_EQ(rotated[3 * j + 1], source[0]) << j;
        ASSERT_EQ(rotated[3 * j + 2], source[1]) << j;
    }
    // The second picture in its own colours.
    EXPECT_EQ(std::memcmp(targetPalette, dataBlock6 + kImagePaletteOffset, 768), 0);
    EXPECT_EQ(std::memcmp(workImage, dataBlock6, imageBlockBytes(256, 256)), 0);

    // Between two retraces the scroll moved by the frames counted, forwards before 31:0, backwards after.
    EXPECT_GE(samples[2].lastFrame - samples[0].lastFrame, 50u) << "the first pass counts every retrace";
    int forwards = 0, backwards = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        const Sample& a = samples[i - 1];
        const Sample& b = samples[i];
        uint32_t frames = b.lastFrame - a.lastFrame;
        if (a.position < 31 && b.position < 31) {
            ASSERT_EQ(b.scroll, static_cast<uint16_t>(a.scroll + 257 * frames)) << a.position << ":" << a.row;
            forwards += frames;
        } else if (a.position >= 31 && b.position >= 31) {
            ASSERT_EQ(b.scroll, static_cast<uint16_t>(a.scroll - 257 * frames)) << a.position << ":" << a.row;
            backwards += frames;
        }
    }
    EXPECT_GT(forwards, 400);
    EXPECT_GT(backwards, 400);

    for (const Sample& s : samples) ASSERT_TRUE(s.bandsBlank) << s.position << ":" << s.row;
    for (uint32_t position : {29u, 30u, 31u, 32u}) {
        for (uint32_t row : {0u, 8u, 12u, 14u, 24u, 32u, 40u, 44u, 46u, 56u})
            EXPECT_TRUE(seen(position, row, 15)) << position << ":" << row;
        for (int r : pictureRows(position, 19, 23))
            ASSERT_EQ(r, 8) << "climbed back after row 14 of " << position;
        for (int r : pictureRows(position, 50, 55))
            ASSERT_EQ(r, 8) << "climbed back after row 46 of " << position;
    }
}

}  // namespace
