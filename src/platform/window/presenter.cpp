// The retrace observer that renders the emulated display for the window.
#include "platform/window/presenter.h"

#include <utility>

namespace host {

void Presenter::onRetrace(uint64_t retrace) {
    if (stopped_) return;
    renderDisplay(display, cursorBlinkOn(retrace), rendering_);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The buffers trade places, so neither thread allocates once the size has settled.
        std::swap(rendering_, newest_);
        fresh_ = true;
    }
    if (!wakePending_.exchange(true)) wake_();
}

bool Presenter::takeNewest(Picture& picture) {
    wakePending_ = false;
    std::lock_guard<std::mutex> lock(mutex_);
    if (!fresh_) return false;
    std::swap(picture, newest_);
    fresh_ = false;
    return true;
}

}  // namespace host
