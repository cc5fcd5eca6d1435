// The emulated retrace clock. Retraces are due every `period` dots on the installed clock; the pump runs
// the timer's callbacks (frame counter, then fader) of each due retrace in turn, then the observers once
// for the last of them: the show's timing needs every retrace, showing and recording only the newest, so
// a machine that falls behind catches up instead of falling further behind.
#include "platform/retrace.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/interrupts.h"

namespace host {
namespace {

// A steady clock counted in dots since its first use, which the viewer can hold still (pause): while held
// it reads the time at which it was held, a sleep on it lasts until it is let go, and the time held is
// left out of its count from then on.
class RealClock final : public Clock {
  public:
    RealClock() : start_(std::chrono::steady_clock::now()) {}
    uint64_t nowDots() override {
        std::lock_guard lock(mutex_);
        return dotsAt(held_ ? heldAt_ : std::chrono::steady_clock::now());
    }
    void sleepUntil(uint64_t dots) override {
        // Round up so that the wake-up is never before the retrace.
        auto ns = (static_cast<unsigned __int128>(dots) * 1000000000u + kDotClockHz - 1) / kDotClockHz;
        std::unique_lock lock(mutex_);
        for (;;) {
            if (held_) {
                changed_.wait(lock);
                continue;
            }
            auto due = start_ + heldFor_ + std::chrono::nanoseconds(static_cast<int64_t>(ns));
            if (std::chrono::steady_clock::now() >= due) return;
            changed_.wait_until(lock, due);
        }
    }
    void hold(bool held) {
        std::lock_guard lock(mutex_);
        auto now = std::chrono::steady_clock::now();
        if (held && !held_) heldAt_ = now;
        if (!held && held_) heldFor_ += now - heldAt_;
        held_ = held;
        changed_.notify_all();
    }
    bool held() {
        std::lock_guard lock(mutex_);
        return held_;
    }

  private:
    // Dots at steady-clock time `t`, the time held so far left out. Caller holds mutex_.
    uint64_t dotsAt(std::chrono::steady_clock::time_point t) const {
        auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(t - start_ - heldFor_);
        return static_cast<uint64_t>(static_cast<unsigned __int128>(ns.count()) * kDotClockHz / 1000000000u);
    }

    std::chrono::steady_clock::time_point start_;
    std::mutex mutex_;  // guards the hold; the show's thread reads, the window's thread holds and lets go
    std::condition_variable changed_;                // signalled at each hold and release
    bool held_ = false;                              // the viewer paused
    std::chrono::steady_clock::time_point heldAt_;   // when the clock was held
    std::chrono::steady_clock::duration heldFor_{};  // time held in all, left out of the count
};

RealClock& steadyClock() {
    static RealClock clock;
    return clock;
}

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
    return &steadyClock();
}

void realClockHold(bool held) {
    steadyClock().hold(held);
}

bool realClockHeld() {
    return steadyClock().held();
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
