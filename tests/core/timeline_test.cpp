// The timeline loop's firing rules, on a headless machine with a real module playing: 6 orders of 4 rows
// at speed 2 and 125 BPM (a row is 40 ms, an order 160 ms, the whole song 960 ms).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/timeline.h"
#include "headless_song.h"
#include "platform/keyboard.h"
#include "platform/part_steps.h"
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
    runTimelineFrom(timeline, 2);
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

// Plays its part as an effect does: until a key (or a skip) or the song reaches order `end`.
template <char name, uint32_t end>
void playUntil() {
    record<name>();
    while (!keyPressed() && songPosition.position < end) pollSongPosition();
}

// Asks for skips at chosen retraces, as the window does when the viewer presses Page Down or Page Up.
struct SkipsAt final : host::RetraceObserver {
    std::vector<std::pair<uint64_t, int>> skips;  // retrace, step
    void onRetrace(uint64_t retrace) override {
        for (auto [at, step] : skips) {
            if (retrace == at) host::requestPartStep(step);
        }
    }
};

TEST_F(TimelineTest, ASkipEndsThePartMovesTheSongAndGoesOnFromTheOtherPart) {
    // A until order 2, B (order 2) until 4, C (order 4) until 5: naturally B starts at 320 ms, retrace 23.
    SkipsAt at;
    at.skips = {{5, 1}, {12, -1}};
    host::retraceAddObserver(&at);
    const TimelineEntry timeline[] = {{0, 0, playUntil<'A', 2>, "A"},
                                      {2, 0, playUntil<'B', 4>, "B"},
                                      {4, 0, playUntil<'C', 5>, "C"},
                                      {1000, 0, nullptr, nullptr}};
    runTimeline(timeline);
    host::retraceRemoveObserver(&at);
    std::string order;
    for (const Call& call : calls) order += call.routine;
    ASSERT_EQ(order, "ABABC");
    // The skip forward: B at its own order, long before the song would have come to it.
    EXPECT_EQ(calls[1].position, 2u);
    EXPECT_LE(calls[1].retrace, 8u);
    // The skip back: A again at order 0, and from there the song and the parts run on as usual.
    EXPECT_EQ(calls[2].position, 0u);
    EXPECT_GE(calls[2].retrace, 12u);
    EXPECT_LE(calls[2].retrace, 15u);
    EXPECT_EQ(calls[3].position, 2u);
    EXPECT_GE(calls[3].retrace - calls[2].retrace, 21u) << "after the skip back, A plays its whole stretch";
    EXPECT_EQ(calls[4].position, 4u);
    EXPECT_FALSE(host::keyWaiting()) << "a skip is not a key";
}

TEST_F(TimelineTest, SkipsOutsideTheTimelineAreDroppedAndAreNoKey) {
    EXPECT_FALSE(host::requestPartStep(1));
    EXPECT_EQ(keyPressed(), 0);
    const TimelineEntry timeline[] = {{0, 0, record<'A'>, "A"}, {1000, 0, nullptr, nullptr}};
    runTimeline(timeline);
    EXPECT_FALSE(host::requestPartStep(-1)) << "the timeline has ended";
    EXPECT_EQ(keyPressed(), 0);
}

TEST(PartEntry, StepsGoBetweenTheFirstEntriesOfEachPosition) {
    void (*const routine)() = record<'x'>;
    const TimelineEntry timeline[] = {{0, 0, routine, "A"},
                                      {4, 0, routine, "B"},
                                      {4, 0, routine, "C"},
                                      {8, 0, routine, "D"},
                                      {1000, 0, nullptr, nullptr}};
    struct Case {
        uint32_t order;
        int step;
        const char* expected;  // null: no such part
    } cases[] = {
        {0, 1, "B"},     {3, 1, "B"},      {4, 1, "D"},  {7, 1, "D"},  {2, 2, "D"},
        {8, 1, nullptr}, {30, 1, nullptr}, {5, -1, "A"}, {4, -1, "A"}, {9, -1, "B"},
        {0, -1, "A"},    {9, -7, "A"},     {6, 0, "B"},
    };
    for (const Case& c : cases) {
        const TimelineEntry* entry = partEntry(timeline, c.order, c.step);
        if (c.expected == nullptr) {
            EXPECT_EQ(entry, nullptr) << c.order << " " << c.step;
        } else {
            ASSERT_NE(entry, nullptr) << c.order << " " << c.step;
            EXPECT_STREQ(entry->name, c.expected) << c.order << " " << c.step;
        }
    }
}

}  // namespace
