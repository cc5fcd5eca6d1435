// The blob field on a playing song: the mode's 59.94 Hz retraces, one page flip a retrace, beats that turn
// the palette white, the base palette's switch at position 8, the retrace timer stopped meanwhile
// (frameCount and a running fade stand still while the music plays on) and restarted on leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/fader.h"
#include "effects/blob_field.h"
#include "effects/effects.h"
#include "headless_song.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "test_files.h"

namespace {

using host::display;

// One retrace while the effect runs.
struct Seen {
    uint64_t dots;
    SongPosition at;  // as last polled by the effect
    uint32_t frames;  // frameCount
    int32_t stepsLeft;
    host::DisplayMode mode;
    uint16_t start;
    std::vector<uint8_t> dac;
};

class Watcher final : public host::RetraceObserver {
  public:
    void onRetrace(uint64_t) override {
        seen.push_back({host::retraceNowDots(), songPosition, frameCount, fadeStepsLeft, display.mode,
                        host::planarDisplayStart(display.vga),
                        std::vector<uint8_t>(display.dac, display.dac + 768)});
    }
    std::vector<Seen> seen;
};

// A song of 11 orders of 64 rows at 40 ms a row, the frame counter and the fader on the retrace timer as in
// the show, and a long fade under way.
class BlobFieldRun : public ::testing::Test {
  protected:
    void SetUp() override {
        targetPalette = target;
        currentPalette = current;
        fadeLevels = levels;
        fadeDeltas = deltas;
        std::memset(target, 0, sizeof target);
        std::memset(current, 63, sizeof current);
        auto dir = testfiles::freshDirectory();
        testfiles::writeModule(dir / "song.xm", 11, 64, 2, 125);
        ASSERT_TRUE(testfiles::startHeadlessSong(dir / "song.xm"));
        host::keySetAutoEnter(false);
        ASSERT_EQ(musicStartTimer(screenSyncValue, frameCounterCallback, nullptr, fadeStep), 0);
        fadeTo(0.0f, 5000);
        ASSERT_TRUE(testfiles::sleepUntilOrder(6, 5000));
        pollSongPosition();
    }
    void TearDown() override {
        testfiles::stopHeadlessSong();
        host::retraceInit(host::virtualClock());
        targetPalette = currentPalette = nullptr;
        fadeLevels = fadeDeltas = nullptr;
        fadeStepsLeft = 0;
    }
    // Entries 1 to 255 of the DAC equal those of `palette`.
    static bool dacShows(const std::vector<uint8_t>& dac, const uint8_t* palette) {
        return std::equal(dac.begin() + 3, dac.end(), palette + 3);
    }

    uint8_t target[768];
    uint8_t current[768];
    float levels[768];
    float deltas[768];
};

TEST_F(BlobFieldRun, ClocksStandStillWhileTheMusicPlaysAndResumeAfter) {
    uint32_t framesBefore = frameCount;
    int32_t stepsBefore = fadeStepsLeft;
    Watcher watcher;
    host::retraceAddObserver(&watcher);
    blobFieldEffect();

    const std::vector<Seen>& seen = watcher.seen;
    ASSERT_GT(seen.size(), 500u);
    EXPECT_EQ(songPosition.position, 10u);
    EXPECT_EQ(seen.front().at.position, 6u);
    EXPECT_EQ(seen.back().at.position, 10u)
        << "the song played on; the pass that saw position 10 was the last";
    for (const Seen& s : seen) {
        ASSERT_EQ(s.frames, framesBefore) << "frameCount stands still";
        ASSERT_EQ(s.stepsLeft, stepsBefore) << "the fade stands still";
        ASSERT_EQ(s.mode, host::DisplayMode::Planar);
    }
    // Retraces at 59.94 Hz (after the one at which the mode changed), and a page flip at every one.
    for (size_t i = 2; i < seen.size(); ++i) {
        ASSERT_EQ(seen[i].dots - seen[i - 1].dots, 800u * 525u) << i;
        ASSERT_NE(seen[i].start, seen[i - 1].start) << i;
    }

    // Back in mode 13h with its default colours; the timer runs the frame counter and the fader again.
    EXPECT_EQ(display.mode, host::DisplayMode::Mode13h);
    uint8_t defaults[768];
    host::loadDefaultPalette13h(defaults);
    EXPECT_EQ(std::memcmp(display.dac, defaults, 768), 0);
    EXPECT_EQ(frameCount, framesBefore);
    waitRetrace();
    waitRetrace();
    EXPECT_EQ(frameCount, framesBefore + 2);
    EXPECT_EQ(fadeStepsLeft, stepsBefore - 2);
}

TEST_F(BlobFieldRun, BeatsFlashWhiteAndDecayToTheBaseOfTheirPosition) {
    Watcher watcher;
    host::retraceAddObserver(&watcher);
    blobFieldEffect();

    const auto isBeat = [](const SongPosition& at) {
        const uint32_t rows[] = {0, 8, 24, 40, 56};
        bool listed = std::find(std::begin(rows), std::end(rows), at.row) != std::end(rows);
        switch (at.position) {
            case 6:
            case 8:
                return listed;
            case 7:
                return listed && at.row != 0;
            case 9:
                return (listed && at.row != 0) || at.row == 60;
            default:
                return false;
        }
    };
    int beats = 0;
    int settledCmy = 0;
    int settledRgb = 0;
    for (const Seen& s : watcher.seen) {
        SCOPED_TRACE(testing::Message() << "position " << s.at.position << " row " << s.at.row);
        ASSERT_EQ(s.dac[0] | s.dac[1] | s.dac[2], 0) << "entry 0 keeps its black";
        if (isBeat(s.at)) {
            // The flash reaches the DAC at once: the frame of every pass on a beat row is white.
            ASSERT_TRUE(std::all_of(s.dac.begin() + 3, s.dac.end(), [](uint8_t v) { return v == 63; }));
            ++beats;
        } else if (s.at.row >= 52 && s.at.row <= 55) {
            // Long after the last beat: at the base, cyan-magenta-yellow before position 8, then
            // red-green-blue.
            const uint8_t* base = s.at.position < 8 ? cmyRampPalette.data() : rgbRampPalette.data();
            ASSERT_TRUE(dacShows(s.dac, base));
            (s.at.position < 8 ? settledCmy : settledRgb) += 1;
        }
    }
    EXPECT_GT(beats, 19 * 2) << "each of the 19 beat rows lasts more than one frame";
    EXPECT_GT(settledCmy, 0);
    EXPECT_GT(settledRgb, 0);
}

TEST_F(BlobFieldRun, APendingKeyEndsItWithTheModeAndTimerRestored) {
    uint32_t framesBefore = frameCount;
    host::keyPush(' ');
    blobFieldEffect();
    EXPECT_TRUE(host::keyWaiting()) << "the key is left for the timeline";
    EXPECT_EQ(display.mode, host::DisplayMode::Mode13h);
    EXPECT_TRUE(host::retraceTimerRunning());
    waitRetrace();
    EXPECT_EQ(frameCount, framesBefore + 1);
}

}  // namespace
