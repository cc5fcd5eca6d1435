// The emulated retrace clock. Retraces are due every `period` dots on the installed clock; the pump runs
// the timer's callbacks (frame counter, then fader) of each due retrace in turn, then the observers once
// for the last of them: the show's timing needs every retrace, showing and recording only the newest, so
// a machine that falls behind catches up instead of falling further behind.
#include "platform/retrace.h"

#include <chrono>
#include <thread>
#include <vector>

#include "platform/interrupts.h"

namespace host {
namespace {

// A steady clock counted in dots since its first use.
class RealClock final : public Clock {
  public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    uint64_t nowDots() override {
        auto ns =
            std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start_);
        return static_cast<uint64_t>(static_cast<unsigned __int128>(ns.count()) * kDotClockHz / 1000000000u);
    }
    void sleepUntil(uint64_t dots) override {
        // Round up so that the wake-up is never before the retrace.
        auto ns = (static_cast<unsigned __int128>(dots) * 1000000000u + kDotClockHz - 1) / kDotClockHz;
        std::this_thread::sleep_until(start_ + std::chrono::nanoseconds(static_cast<int64_t>(ns)));
    }

  private:
    std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when slept on.
class VirtualClock final : public Clock {
  public:
    uint64_t nowDots() override { return now_; }
    void sleepUntil(uint64_t dots) override {
        if (dots > now_) now_ = dots;
    }

  private:
    uint64_t now_ = 0;
};

Clock* clock_ = nullptr;                 // the installed clock; set by retraceInit
uint64_t period_ = kFrameDots70;         // dots per retrace of the current mode
uint64_t pendingPeriod_ = kFrameDots70;  // period from the next retrace on
uint64_t nextRetrace_ = kFrameDots70;    // clock time of the next retrace, in dots
uint64_t count_ = 0;                     // retraces run so far
bool sleptSincePace_ = false;            // the show slept on the clock since the last pace point
void (*beforeRetrace_)() = nullptr;      // the retrace timer's callbacks; null while it is stopped
void (*inRetrace_)() = nullptr;
bool timerRunning_ = false;
std::vector<RetraceObserver*> observers_;

void runTimer() {
    ++count_;
    if (timerRunning_) {
        if (beforeRetrace_ != nullptr) beforeRetrace_();
        if (inRetrace_ != nullptr) inRetrace_();
    }
}

Clock& installedClock() {
    if (clock_ == nullptr) clock_ = realClock();
    return *clock_;
}

}  // namespace

Clock* realClock() {
    static RealClock clock;
    return &clock;
}

Clock* virtualClock() {
    static VirtualClock clock;
    return &clock;
}

void retraceInit(Clock* clock) {
    clock_ = clock;
    period_ = pendingPeriod_ = kFrameDots70;
    nextRetrace_ = clock->nowDots() + period_;
    count_ = 0;
    sleptSincePace_ = false;
    timerRunning_ = false;
    beforeRetrace_ = inRetrace_ = nullptr;
    observers_.clear();
}

void retraceSetPeriod(uint64_t dots) {
    pendingPeriod_ = dots;
}

void retraceAddObserver(RetraceObserver* observer) {
    observers_.push_back(observer);
}

void retraceRemoveObserver(RetraceObserver* observer) {
    std::erase(observers_, observer);
}

void retraceStartTimer(void (*beforeRetrace)(), void (*inRetrace)()) {
    beforeRetrace_ = beforeRetrace;
    inRetrace_ = inRetrace;
    timerRunning_ = true;
}

void retraceStopTimer() {
    timerRunning_ = false;
}

bool retraceTimerRunning() {
    return timerRunning_;
}

void retracePump() {
    endIfInterrupted();
    uint64_t now = installedClock().nowDots();
    if (now < nextRetrace_) return;
    // The timer runs for every overdue retrace; nextRetrace_ is left at the last one while the observers
    // run, so that retraceDueDots() names it.
    for (;;) {
        runTimer();
        if (now < nextRetrace_ + pendingPeriod_) break;
        period_ = pendingPeriod_;
        nextRetrace_ += period_;
    }
    for (RetraceObserver* observer : observers_) observer->onRetrace(count_);
    period_ = pendingPeriod_;
    nextRetrace_ += period_;
}

void retraceSleepNext() {
    installedClock().sleepUntil(nextRetrace_);
    retracePump();
    sleptSincePace_ = true;
}

void retracePace() {
    if (!sleptSincePace_) retraceSleepNext();
    sleptSincePace_ = false;
}

uint64_t retraceNowDots() {
    return installedClock().nowDots();
}

uint64_t retraceDueDots() {
    return nextRetrace_;
}

uint64_t retraceCount() {
    return count_;
}

}  // namespace host
