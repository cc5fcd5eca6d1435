// Hands the emulated display to the window: at each retrace, on the show's thread, the display is rendered
// into a picture; the window's UI thread takes the newest one when it is woken.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/display.h"
#include "platform/retrace.h"

namespace host {

// The retrace that the newest picture belongs to.
struct RetraceStamp {
    uint64_t retrace = 0;  // counted from 1; 0 before the first
    uint64_t dueDots = 0;  // when it was due on the retrace clock, in dots
};

class Presenter final : public RetraceObserver {
  public:
    // `wake` is called (show thread) when a picture is ready and the UI thread has not yet been woken
    // for an earlier one: it must be cheap and thread-safe (the window pushes an event). With
    // `everyRetrace`, every retrace counts as a new picture (for presenting each one), changed or not.
    explicit Presenter(std::function<void()> wake, bool everyRetrace = false)
        : wake_(std::move(wake)), everyRetrace_(everyRetrace) {}

    // Renders the display as it stands and makes it the newest picture (show thread). A display that has
    // not changed since the last picture (memory, DAC, text, cursor phase) gives no new picture.
    void onRetrace(uint64_t retrace) override;

    // UI thread, on being woken: allows the next wake-up, then swaps the newest picture into `picture` if
    // one arrived since the last take. True when `picture` changed. `stamp` (optional) gets the retrace
    // of the newest picture, also when it did not change.
    bool takeNewest(Picture& picture, RetraceStamp* stamp = nullptr);

    // Stops rendering and waking (once the window is gone); safe from any thread.
    void stop() { stopped_ = true; }

    // The cursor's blink phase at a retrace: on for 8 retraces, off for 8 (the adapter's cursor rate).
    static bool cursorBlinkOn(uint64_t retrace) { return ((retrace >> 3) & 1) == 0; }

  private:
    std::function<void()> wake_;
    bool everyRetrace_;
    std::atomic<bool> stopped_{false};
    std::atomic<bool> wakePending_{false};  // a wake-up is on its way and not yet taken
    Picture rendering_;                     // the show thread's picture being rendered
    std::unique_ptr<Display> shown_;        // the display as last rendered (show thread)
    bool shownBlinkOn_ = false;             // the cursor phase last rendered
    std::mutex mutex_;                      // guards newest_, fresh_ and stamp_
    Picture newest_;                        // the last finished picture
    bool fresh_ = false;                    // newest_ has not been taken yet
    RetraceStamp stamp_;                    // the newest retrace that gave a picture
};

}  // namespace host
