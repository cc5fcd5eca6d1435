// Screenshots and scripted keys at places of the song.
#include "platform/song_triggers.h"

#include <charconv>
#include <cstdio>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/png_file.h"
#include "platform/retrace.h"
#include "platform/song_clock.h"

namespace host {
namespace {

bool parseNumber(const std::string& text, uint32_t* value) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

class SongTriggers final : public RetraceObserver {
  public:
    SongTriggers(std::vector<ScreenshotRequest> screenshots, std::vector<SongPlace> keys)
        : screenshots_(std::move(screenshots)), keys_(std::move(keys)) {
        shotTaken_.assign(screenshots_.size(), false);
        keyPressed_.assign(keys_.size(), false);
    }

    void onRetrace(uint64_t retrace) override {
        uint32_t order = 0;
        uint32_t row = 0;
        if (!songPlaceHeard(&order, &row)) return;
        for (size_t i = 0; i < keys_.size(); ++i) {
            if (!keyPressed_[i] && keys_[i].order == order && keys_[i].row == row) {
                keyPressed_[i] = true;
                keyPush(' ');
            }
        }
        for (size_t i = 0; i < screenshots_.size(); ++i) {
            if (!shotTaken_[i] && screenshots_[i].place.order == order && screenshots_[i].place.row == row) {
                shotTaken_[i] = true;
                writeShot(screenshots_[i].file, retrace);
            }
        }
    }

  private:
    void writeShot(const std::string& file, uint64_t retrace) {
        renderDisplay(display, (retrace / 16) % 2 == 0, picture_);
        // Every mode is shown at 4:3: the pixel aspect is (4 * height) : (3 * width), e.g. 5:6 for 320x200.
        int aspectX = 4 * picture_.height;
        int aspectY = 3 * picture_.width;
        std::string error;
        if (!writePngRgb(file, picture_.width, picture_.height, picture_.rgb.data(), aspectX, aspectY,
                         &error)) {
            std::fprintf(stderr, "korvex: screenshot not written: %s\n", error.c_str());
        }
    }

    std::vector<ScreenshotRequest> screenshots_;
    std::vector<SongPlace> keys_;
    std::vector<bool> shotTaken_;
    std::vector<bool> keyPressed_;
    Picture picture_;
};

}  // namespace

bool parseSongPlace(const std::string& text, SongPlace* place) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    return parseNumber(text.substr(0, colon), &place->order) &&
           parseNumber(text.substr(colon + 1), &place->row);
}

void installSongTriggers(const std::vector<ScreenshotRequest>& screenshots,
                         const std::vector<SongPlace>& keys) {
    if (screenshots.empty() && keys.empty()) return;
    static SongTriggers* triggers = nullptr;  // lives for the run; the retrace clock keeps a pointer to it
    delete triggers;
    triggers = new SongTriggers(screenshots, keys);
    retraceAddObserver(triggers);
}

}  // namespace host
