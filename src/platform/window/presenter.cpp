// The retrace observer that renders the emulated display for the window.
#include "platform/window/presenter.h"

#include <cstring>
#include <type_traits>
#include <utility>

namespace host {

static_assert(std::is_trivially_copyable_v<Display>,
              "the presenter compares and copies the display bytewise");

void Presenter::onRetrace(uint64_t retrace) {
    if (stopped_) return;
    bool blinkOn = display.mode == DisplayMode::Text && cursorBlinkOn(retrace);
    // The display is plain data: a byte compare tells whether the picture would change.
    bool same = shown_ != nullptr && blinkOn == shownBlinkOn_ &&
                std::memcmp(shown_.get(), &display, sizeof(Display)) == 0;
    if (same && !everyRetrace_) return;
    if (!same) {
        if (shown_ == nullptr) shown_ = std::make_unique<Display>();
        std::memcpy(static_cast<void*>(shown_.get()), &display, sizeof(Display));
        shownBlinkOn_ = blinkOn;
        renderDisplay(display, blinkOn, rendering_);
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!same) {
            // The buffers trade places, so neither thread allocates once the size has settled.
            std::swap(rendering_, newest_);
            fresh_ = true;
        }
        stamp_ = {retrace, retraceDueDots()};
    }
    if (!wakePending_.exchange(true)) wake_();
}

bool Presenter::takeNewest(Picture& picture, RetraceStamp* stamp) {
    wakePending_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (stamp != nullptr) *stamp = stamp_;
    if (!fresh_) return false;
    std::swap(picture, newest_);
    fresh_ = false;
    return true;
}

}  // namespace host
