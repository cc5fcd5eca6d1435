// Frames at places of the song for the page's check mode.
#include "platform/web/check_shots.h"

#include <emscripten.h>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/song_clock.h"

namespace host::web {
namespace {

// Hands shot `index` (RGB, `width` x `height`) to the page; the page copies the bytes at once.
EM_JS(void, pageShot, (int index, const uint8_t* rgb, int width, int height),
      { Module.onShot(index, HEAPU8.slice(rgb, rgb + width * height * 3), width, height); });

class CheckShots final : public RetraceObserver {
  public:
    CheckShots(std::vector<SongPlace> places, bool endAfterLast)
        : places_(std::move(places)), taken_(places_.size(), false), endAfterLast_(endAfterLast) {}

    void onRetrace(uint64_t retrace) override {
        uint32_t order = 0;
        uint32_t row = 0;
        if (!songPlaceHeard(&order, &row)) return;
        for (size_t i = 0; i < places_.size(); ++i) {
            if (taken_[i] || places_[i].order != order || places_[i].row != row) continue;
            taken_[i] = true;
            ++takenCount_;
            // The cursor phase of the native screenshot: on for 16 retraces, off for 16.
            renderDisplay(display, (retrace / 16) % 2 == 0, picture_);
            pageShot(static_cast<int>(i), picture_.rgb.data(), picture_.width, picture_.height);
        }
        if (endAfterLast_ && takenCount_ == places_.size()) exitProgram(0);
    }

  private:
    std::vector<SongPlace> places_;
    std::vector<bool> taken_;
    size_t takenCount_ = 0;
    bool endAfterLast_;
    Picture picture_;
};

}  // namespace

void installCheckShots(const std::vector<SongPlace>& places, bool endAfterLast) {
    static CheckShots* shots = nullptr;  // lives for the run; the retrace clock keeps a pointer to it
    delete shots;
    shots = new CheckShots(places, endAfterLast);
    retraceAddObserver(shots);
}

}  // namespace host::web
