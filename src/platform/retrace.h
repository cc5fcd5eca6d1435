// The emulated retrace clock: retraces at the rate of the emulated mode (70.086 Hz in mode 13h and text
// mode), the retrace timer's callbacks, and the observers (presenter, silent song, headless triggers) that
// run at each retrace. Everything here runs on the show's thread, at pump points.
#pragma once

#include <cstdint>

namespace host {

// The VGA dot clock: 25.175 MHz. Time on the retrace clock is counted in its ticks ("dots").
constexpr uint64_t kDotClockHz = 25175000;
// Dots per frame of mode 13h and text mode (800 x 449): 70.086 Hz.
constexpr uint64_t kFrameDots70 = 800 * 449;

// A source of time: real (steady clock, sleeps) or virtual (moves only when slept on).
class Clock {
  public:
    virtual ~Clock() = default;
    // Dots since the clock started.
    virtual uint64_t nowDots() = 0;
    // Returns once nowDots() >= dots; the real clock sleeps, the virtual clock jumps.
    virtual void sleepUntil(uint64_t dots) = 0;
};

// The steady clock of the machine.
Clock* realClock();
// Holds the steady clock still (true) or lets it go on from where it stood (false); any thread. While it
// is held, sleeps on it last until it is let go, so the show waits at its next pump point and no retrace,
// BIOS tick or silent song frame passes: the window's pause.
void realClockHold(bool held);
// True while the steady clock is held.
bool realClockHeld();
// A clock that stands still until slept on: headless runs are deterministic on it.
Clock* virtualClock();

// Something that runs at every retrace after the timer callbacks, once per pump when several retraces were
// overdue; `retrace` counts from 1.
class RetraceObserver {
  public:
    virtual ~RetraceObserver() = default;
    virtual void onRetrace(uint64_t retrace) = 0;
};

// Installs the clock and restarts the count of retraces (before the show starts).
void retraceInit(Clock* clock);
// Sets the retrace period from the next retrace on (a mode change), in dots.
void retraceSetPeriod(uint64_t dots);
// Adds an observer; observers run in the order added.
void retraceAddObserver(RetraceObserver* observer);
// Removes an observer, if it is there.
void retraceRemoveObserver(RetraceObserver* observer);
// Starts and stops the retrace timer's callbacks (before the retrace, then in the retrace).
void retraceStartTimer(void (*beforeRetrace)(), void (*inRetrace)());
void retraceStopTimer();
bool retraceTimerRunning();

// Runs every retrace that is due by now: the timer's callbacks for each, the observers once for the
// newest. First ends the run if an interrupt is pending (see interrupts.h).
void retracePump();
// Sleeps until the next retrace and runs it.
void retraceSleepNext();
// A pace point: a loop that calls it once a pass and does not otherwise sleep runs once per retrace.
void retracePace();
// Dots now on the installed clock.
uint64_t retraceNowDots();
// When the next retrace is due on the installed clock, in dots; inside an observer, the retrace being run.
uint64_t retraceDueDots();
// Retraces run so far.
uint64_t retraceCount();

}  // namespace host
