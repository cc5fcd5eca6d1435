// The picture in flashing bands: the three byte ranges and the rows around them, the beat table of both
// positions, and on a playing song an action repeated on every pass while its row lasts, and rows that
// the song never reaches doing nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/band_reveal.h"
#include "effects/effects.h"
#include "headless_song.h"
#include "platform/music.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "test_files.h"

namespace {

// The bands' byte ranges of the screen.
struct Range {
    uint32_t start;
    uint32_t end;
};
constexpr Range kBandBytes[3] = {{12160, 26560}, {26880, 42240}, {42560, 56000}};

// What band n (1..3) of the screen holds: 'P' the picture's pixels, '.' colour 0, '?' anything else.
char bandOnScreen(const uint8_t* picturePixels, int n) {
    const Range& r = kBandBytes[n - 1];
    bool blank = true;
    bool shown = true;
    for (uint32_t i = r.start; i < r.end; ++i) {
        blank = blank && videoMemory[i] == 0;
        shown = shown && videoMemory[i] == picturePixels[i];
    }
    return blank ? '.' : shown ? 'P' : '?';
}

// The three bands of the screen: "PP." is bands 1 and 2 shown, band 3 blank.
std::string bandsOnScreen(const uint8_t* picturePixels) {
    return {bandOnScreen(picturePixels, 1), bandOnScreen(picturePixels, 2), bandOnScreen(picturePixels, 3)};
}

// True when every byte outside the three bands (rows 0-37, 83, 132 and 175-199) is colour 0.
bool outsideBandsBlank() {
    uint32_t from = 0;
    for (const Range& r : kBandBytes) {
        for (uint32_t i = from; i < r.start; ++i) {
            if (videoMemory[i] != 0) return false;
        }
        from = r.end;
    }
    for (uint32_t i = from; i < 64000; ++i) {
        if (videoMemory[i] != 0) return false;
    }
    return true;
}

// The effect's buffers, without the loading step: a picture with no zero pixel and a palette of its own.
class BandsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        picture.assign(imageBlockBytes(320, 200), 0);
        for (size_t i = 0; i < 768; ++i) picture[kImagePaletteOffset + i] = static_cast<uint8_t>(i % 61);
        for (size_t i = 0; i < 64000; ++i)
            picture[kImagePixelsOffset + i] = static_cast<uint8_t>(1 + i % 251);
        frame.assign(65536, 0);
        dataBlock11 = picture.data();
        mainFrame = frame.data();
        targetPalette = target;
        currentPalette = current;
        fadeLevels = levels;
        fadeDeltas = deltas;
        fadeStepsLeft = 0;
        std::memset(target, 0, sizeof target);
        std::memset(current, 0, sizeof current);
        setVideoMode(0x13);
    }
    void TearDown() override {
        dataBlock11 = mainFrame = nullptr;
        targetPalette = currentPalette = nullptr;
        fadeLevels = fadeDeltas = nullptr;
        fadeStepsLeft = 0;
    }
    std::string bands() const { return bandsOnScreen(picture.data() + kImagePixelsOffset); }

    std::vector<uint8_t> picture;
    std::vector<uint8_t> frame;
    uint8_t target[768];
    uint8_t current[768];
    float levels[768];
    float deltas[768];
};

TEST_F(BandsFixture, BeatRowsShowAndHideTheBandsInBothOrders) {
    std::memcpy(frame.data(), picture.data() + kImagePixelsOffset, 64000);
    std::memset(videoMemory, 0x3C, 65536);
    struct Step {
        uint32_t position;
        uint32_t row;
        const char* bands;  // after the action
        bool flash;
    };
    const Step steps[] = {
        {4, 0, "...", true},   {4, 1, "...", false}, {4, 28, "P..", true},  {4, 29, "P..", false},
        {4, 32, "PP.", true},  {4, 36, "PPP", true}, {4, 40, "PPP", false}, {4, 54, ".PP", true},
        {4, 56, "..P", true},  {4, 60, "...", true}, {3, 28, "...", false}, {6, 28, "...", false},
        {5, 0, "...", true},   {5, 28, "..P", true}, {5, 32, ".PP", true},  {5, 36, "PPP", true},
        {5, 40, "PPP", false}, {5, 54, "P.P", true}, {5, 56, "P..", true},  {5, 60, "...", true},
    };
    for (const Step& step : steps) {
        fadeStepsLeft = 0;
        std::memset(current, 0, sizeof current);
        bandRevealAction(step.position, step.row);
        SCOPED_TRACE(testing::Message() << "position " << step.position << " row " << step.row);
        EXPECT_EQ(bands(), step.bands);
        EXPECT_TRUE(outsideBandsBlank());
        EXPECT_EQ(fadeStepsLeft, step.flash ? 15 : 0);
        EXPECT_EQ(current[100], step.flash ? 63 : 0) << "a flash sets the palette to white at once";
    }
    EXPECT_EQ(videoMemory[64000], 0x3C) << "the clear stops at 64000 bytes";
}

// One retrace as the effect's loop left it: the song's place as last polled, the fade's steps left and
// the screen's bands.
struct Seen {
    SongPosition at;
    int32_t stepsLeft;
    std::string bands;
    bool outsideBlank;
};

// Records every retrace while the effect runs.
class BandWatcher final : public host::RetraceObserver {
  public:
    BandWatcher(const uint8_t* picturePixels, std::vector<Seen>* seen)
        : pixels_(picturePixels), seen_(seen) {}
    void onRetrace(uint64_t) override {
        seen_->push_back({songPosition, fadeStepsLeft, bandsOnScreen(pixels_), outsideBandsBlank()});
    }

  private:
    const uint8_t* pixels_;
    std::vector<Seen>* seen_;
};

class BandsOnSong : public BandsFixture {
  protected:
    // Plays a module of 7 orders of `rows` rows (a row 40 ms long, about 2.8 retraces) with the fader on
    // the retrace timer, and runs the effect from order 4 until it returns, recording every retrace.
    void runEffect(int rows) {
        auto dir = testfiles::freshDirectory();
        testfiles::writeModule(dir / "song.xm", 7, rows, 2, 125);
        ASSERT_TRUE(testfiles::startHeadlessSong(dir / "song.xm"));
        ASSERT_EQ(musicStartTimer(0, frameCounterCallback, nullptr, fadeStep), 0);
        ASSERT_TRUE(testfiles::sleepUntilOrder(4, 5000));
        pollSongPosition();
        BandWatcher watcher(picture.data() + kImagePixelsOffset, &seen);
        host::retraceAddObserver(&watcher);
        bandRevealEffect();
        finalBands = bands();
        testfiles::stopHeadlessSong();
        host::retraceInit(host::virtualClock());  // drops the watcher
    }
    // The first recorded retrace at the place.
    const Seen& firstAt(uint32_t position, uint32_t row) {
        for (const Seen& s : seen) {
            if (s.at.position == position && s.at.row == row) return s;
        }
        ADD_FAILURE() << "never at position " << position << " row " << row;
        static const Seen none{};
        return none;
    }

    std::vector<Seen> seen;
    std::string finalBands;
};

// A beat row of positions 4 and 5 in `rows`.
bool isBeatIn(const SongPosition& at, std::initializer_list<uint32_t> rows) {
    return (at.position == 4 || at.position == 5) &&
           std::find(rows.begin(), rows.end(), at.row) != rows.end();
}

TEST_F(BandsOnSong, ActionsRepeatWhileTheirRowLastsAndTheBandsComeAndGo) {
    runEffect(64);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(songPosition.position, 6u) << "returns at the first pass that sees position 6";
    EXPECT_EQ(finalBands, "...");
    EXPECT_EQ(std::memcmp(target, picture.data() + kImagePaletteOffset, 768), 0);

    // A pass on a beat row flashes anew, so every retrace that follows one finds the fade one step from
    // white; any other pass lets it run down.
    for (const Seen& s : seen) {
        SCOPED_TRACE(testing::Message() << "position " << s.at.position << " row " << s.at.row);
        ASSERT_TRUE(s.outsideBlank);
        EXPECT_EQ(s.stepsLeft == 14, isBeatIn(s.at, {0, 28, 32, 36, 54, 56, 60}));
    }
    // Row 28 of position 4 lasts more than one retrace; after it the fade runs down a step a retrace.
    auto first = std::find_if(seen.begin(), seen.end(),
                              [](const Seen& s) { return s.at.position == 4 && s.at.row == 28; });
    ASSERT_NE(first, seen.end());
    auto after = std::find_if(first, seen.end(), [](const Seen& s) { return s.at.row != 28; });
    ASSERT_GE(after - first, 2);
    ASSERT_LT(after + 1, seen.end());
    EXPECT_EQ(after->stepsLeft, 13);
    EXPECT_EQ((after + 1)->stepsLeft, 12);

    // Top band first in position 4, bottom band first in position 5; all three at row 40 of both.
    EXPECT_EQ(firstAt(4, 28).bands, "P..");
    EXPECT_EQ(firstAt(4, 32).bands, "PP.");
    EXPECT_EQ(firstAt(4, 40).bands, "PPP");
    EXPECT_EQ(firstAt(4, 55).bands, ".PP");
    EXPECT_EQ(firstAt(5, 28).bands, "..P");
    EXPECT_EQ(firstAt(5, 32).bands, ".PP");
    EXPECT_EQ(firstAt(5, 40).bands, "PPP");
    EXPECT_EQ(firstAt(5, 55).bands, "P.P");
}

TEST_F(BandsOnSong, RowsTheSongNeverReachesDoNothing) {
    // Patterns of 30 rows: rows 32 to 60 never come, so only rows 0 and 28 act.
    runEffect(30);
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        SCOPED_TRACE(testing::Message() << "position " << s.at.position << " row " << s.at.row);
        ASSERT_NE(s.bands[1], 'P') << "band 2 is only shown on row 32";
        EXPECT_EQ(s.stepsLeft == 14, isBeatIn(s.at, {0, 28}));
    }
    EXPECT_EQ(firstAt(4, 29).bands, "P..");
    EXPECT_EQ(firstAt(5, 1).bands, "...");
    EXPECT_EQ(finalBands, "..P") << "band 3 shown in position 5 and never hidden";
}

}  // namespace
