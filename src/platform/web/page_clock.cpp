// Page clocks: dots from performance.now(), sleeps through emscripten_sleep.
#include "platform/web/page_clock.h"

#include <emscripten.h>

#include <cmath>

namespace host::web {
namespace {

// Dots of the VGA dot clock in one millisecond.
constexpr double kDotsPerMs = static_cast<double>(kDotClockHz) / 1000.0;

// The page's steady time counted in dots from its first use.
class PageClock final : public Clock {
  public:
    PageClock() : startMs_(emscripten_get_now()) {}
    uint64_t nowDots() override {
        return static_cast<uint64_t>((emscripten_get_now() - startMs_) * kDotsPerMs);
    }
    void sleepUntil(uint64_t dots) override {
        // A browser timer may fire a little early against performance.now(): sleep again until due.
        for (uint64_t now = nowDots(); now < dots; now = nowDots()) {
            double ms = static_cast<double>(dots - now) / kDotsPerMs;
            emscripten_sleep(static_cast<unsigned>(std::ceil(ms)));
        }
    }

  private:
    double startMs_;
};

// The virtual clock, with a turn for the browser now and then.
class CheckClock final : public Clock {
  public:
    uint64_t nowDots() override { return virtualClock()->nowDots(); }
    void sleepUntil(uint64_t dots) override {
        virtualClock()->sleepUntil(dots);
        double now = emscripten_get_now();
        if (now - lastTurnMs_ >= kWorkMs) {
            emscripten_sleep(0);
            lastTurnMs_ = emscripten_get_now();
        }
    }

  private:
    static constexpr double kWorkMs = 25.0;  // work between two turns of the browser, in milliseconds
    double lastTurnMs_ = 0;
};

}  // namespace

Clock* pageClock() {
    static PageClock clock;
    return &clock;
}

Clock* checkClock() {
    static CheckClock clock;
    return &clock;
}

}  // namespace host::web
