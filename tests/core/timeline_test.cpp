// The timeline loop's firing rules, on a headless machine with a real module playing: 6 orders of 4 rows
// at speed 2 and 125 BPM (a row is 40 ms, an order 160 ms, the whole song 960 ms).
#include <gtest/gtest.h>

#include <vector>

#include "core/clock.h"
#include "core/timeline.h"
#include "headless_song.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "test_files.h"

namespace {

// What a routine saw when it was called.
struct Call {
    char routine;
    uint32_t position;
    uint64_t retrace;
};
std::vector<Call> calls;

template <char name>
void record() {
    calls.push_back({name, songPosition.position, host::retraceCount()});
}

// Runs until the song as heard reaches order 3, polling as effects do.
void runUntilOrder3() {
    record<'L'>();
    while (songPosition.position != 3) {
        if (keyPressed()) return;
        pollSongPosition();
    }
}

// Returns when a key is waiting, as every effect does.
void runUntilKey() {
    record<'K'>();
    while (!keyPressed()) pollSongPosition();
}

class TimelineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        calls.clear();
        auto dir = testfiles::freshDirectory();
        testfiles::writeModule(dir / "song.xm", 6, 4, 2, 125);
        ASSERT_TRUE(testfiles::startHeadlessSong(dir / "song.xm"));
        host::keySetAutoEnter(false);
    }
    void TearDown() override { testfiles::stopHeadlessSong(); }
};

TEST_F(TimelineTest, FirstEntryFiresOnTheFirstPassBeforeAnyPoll) {
    // The song is at order 2 by now, but nothing has polled it: the first test sees the zero position.
    ASSERT_TRUE(testfiles::sleepUntilOrder(2));
    const TimelineEntry timeline[] = {{0, 0, record<'A'>, "A"}, {1000, 0, nullptr, nullptr}};
    runTimeline(timeline);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].routine, 'A');
    EXPECT_EQ(calls[0].position, 0u);
}

TEST_F(TimelineTest, TwoEntriesAtOnePositionFireOnConsecutivePasses) {
    const TimelineEntry timeline[] = {{0, 0, record<'A'>, "A"},
                                      {1, 0, record<'B'>, "B"},
                                      {1, 0, record<'C'>, "C"},
                                      {1000, 0, nullptr, nullptr}};
    runTimeline(timeline);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].routine, 'B');
    EXPECT_EQ(calls[2].routine, 'C');
    EXPECT_EQ(calls[1].position, 1u);
    EXPECT_EQ(calls[2].position, 1u);
    EXPECT_EQ(calls[2].retrace, calls[1].retrace + 1) << "one pass a retrace, one entry a pass";
}

TEST_F(TimelineTest, PassedEntryWaitsForTheSongToComeBack) {
    // L runs until order 3, so the entry at order 2 has gone by; it fires only when the song loops to it.
    const TimelineEntry timeline[] = {
        {0, 0, runUntilOrder3, "L"}, {2, 0, record<'B'>, "B"}, {1000, 0, nullptr, nullptr}};
    runTimeline(timeline);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].routine, 'B');
    EXPECT_EQ(calls[1].position, 2u);
    // Order 2 of the second pass starts at 960 + 320 ms: 89.7 retraces of 14.27 ms.
    EXPECT_GE(calls[1].retrace, 89u);
    EXPECT_LE(calls[1].retrace, 92u);
}

TEST_F(TimelineTest, ASeekRunsTheEntriesCoveringTheStartWhereTheSongStands) {
    const TimelineEntry timeline[] = {{0, 0, record<'A'>, "A"},
                                      {1, 0, record<'B'>, "B"},
                                      {1, 0, record<'C'>, "C"},
                                      {3, 0, record<'D'>, "D"},
                                      {1000, 0, nullptr, nullptr}};
    // The first entry at the last position at or before the order.
    const std::pair<uint32_t, char> covering[] = {{0, 'A'}, {1, 'B'}, {2, 'B'}, {3, 'D'}, {999, 'D'}};
    for (auto [order, name] : covering) EXPECT_EQ(*entriesCovering(timeline, order)->name, name) << order;

    // Started at order 2 (inside the stretch of B and C): both fire at order 2, then D at its own place.
    ASSERT_TRUE(testfiles::sleepUntilOrder(2));
    runTimelineFrom(entriesCovering(timeline, 2), 2);
    ASSERT_EQ(calls.size(), 3u);
    const std::pair<char, uint32_t> expected[] = {{'B', 2}, {'C', 2}, {'D', 3}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(calls[i].routine, expected[i].first) << i;
        EXPECT_EQ(calls[i].position, expected[i].second) << i;
    }
}

TEST_F(TimelineTest, AKeyEndsTheLoopAndStaysUnread) {
    host::keyPush('x');
    const TimelineEntry timeline[] = {{0, 0, record<'A'>, "A"}, {1000, 0, nullptr, nullptr}};
    runTimeline(timeline);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(host::keyWaiting());
}

TEST_F(TimelineTest, AKeyDuringAnEffectEndsTheShowAfterIt) {
    struct PushAt final : host::RetraceObserver {
        void onRetrace(uint64_t retrace) override {
            if (retrace == 10) host::keyPush(27);
        }
    } pushAt;
    host::retraceAddObserver(&pushAt);
    const TimelineEntry timeline[] = {
        {0, 0, runUntilKey, "K"}, {0, 0, record<'B'>, "B"}, {1000, 0, nullptr, nullptr}};
    runTimeline(timeline);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(readKey(), 27);
}

}  // namespace
