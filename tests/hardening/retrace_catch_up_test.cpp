// The retrace clock on a machine that fell behind: every overdue retrace runs the timer's callbacks (the
// show's timing counts them), the observers (presenter, captures) run once, for the newest.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/retrace.h"

namespace {

// A clock that stands where the test puts it.
class SetClock final : public host::Clock {
  public:
    uint64_t nowDots() override { return now; }
    void sleepUntil(uint64_t dots) override {
        if (dots > now) now = dots;
    }
    uint64_t now = 0;
};

int beforeCalls = 0;
int inCalls = 0;
void countBefore() {
    ++beforeCalls;
}
void countIn() {
    ++inCalls;
}

// What an observer saw: the retrace number it was given and the due time it read.
struct Seen {
    uint64_t retrace;
    uint64_t due;
};
struct Recorder final : host::RetraceObserver {
    void onRetrace(uint64_t retrace) override { seen.push_back({retrace, host::retraceDueDots()}); }
    std::vector<Seen> seen;
};

TEST(RetraceCatchUp, TimerForEveryOverdueRetraceObserversOnceForTheNewest) {
    constexpr uint64_t kPeriod = host::kFrameDots70;
    struct Case {
        uint64_t late;     // clock time of the pump, in periods and a part
        uint64_t overdue;  // retraces due by then
    } cases[] = {{1, 1}, {5, 5}, {240, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late);
        SetClock clock;
        host::retraceInit(&clock);
        Recorder recorder;
        host::retraceAddObserver(&recorder);
        host::retraceStartTimer(countBefore, countIn);
        beforeCalls = inCalls = 0;
        clock.now = c.late * kPeriod + kPeriod / 2;
        host::retracePump();
        EXPECT_EQ(beforeCalls, static_cast<int>(c.overdue));
        EXPECT_EQ(inCalls, static_cast<int>(c.overdue));
        ASSERT_EQ(recorder.seen.size(), 1u);
        EXPECT_EQ(recorder.seen[0].retrace, c.overdue);
        EXPECT_EQ(recorder.seen[0].due, c.overdue * kPeriod);  // the newest retrace's own time
        EXPECT_EQ(host::retraceCount(), c.overdue);
        EXPECT_EQ(host::retraceDueDots(), (c.overdue + 1) * kPeriod);
        // Nothing more is due until the clock moves on.
        host::retracePump();
        EXPECT_EQ(recorder.seen.size(), 1u);
        host::retraceStopTimer();
        host::retraceRemoveObserver(&recorder);
    }
}

TEST(RetraceCatchUp, APeriodSetDuringTheCatchUpTakesEffectAfterTheNextRetrace) {
    SetClock clock;
    host::retraceInit(&clock);
    // The planar mode's period from the next retrace on: retraces at 1, 2 periods of 13h, then longer.
    constexpr uint64_t kLonger = host::kFrameDots70 + 1000;
    host::retraceSetPeriod(kLonger);
    clock.now = host::kFrameDots70 + kLonger + kLonger / 2;
    host::retracePump();
    EXPECT_EQ(host::retraceCount(), 2u);
    EXPECT_EQ(host::retraceDueDots(), host::kFrameDots70 + 2 * kLonger);
}

}  // namespace
