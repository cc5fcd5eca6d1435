// Screenshots and scripted keys at places of the song.
#include "platform/song_triggers.h"

#include <charconv>
#include <cstdio>

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/retrace.h"
#include "platform/screenshot.h"
#include "platform/song_clock.h"

namespace host {
namespace {

// Accepts only a whole decimal number: empty text, a sign, trailing characters ("12x") or a value
// above the uint32_t range all give false.
bool parseNumber(const std::string& text, uint32_t* value) {
    if (text.empty()) return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return error == std::errc() && end == text.data() + text.size();
}

// Each request carries its own taken or pressed flag, so it fires at most once however long the
// song stays at its place.
class SongTriggers final : public RetraceObserver {
  public:
    SongTriggers(std::vector<ScreenshotRequest> screenshots, std::vector<SongPlace> keys)
        : screenshots_(std::move(screenshots)), keys_(std::move(keys)) {
        shotTaken_.assign(screenshots_.size(), false);
        keyPressed_.assign(keys_.size(), false);
    }

    // Matching needs the exact order and row at a check, so a row the song passes between two
    // checks never fires; report then tells of such a screenshot. Keys are pushed before
    // screenshots, so a shot at the same place as a key shows the frame from before that key is
    // read.
    void onRetrace(uint64_t retrace) override {
        uint32_t order = 0;
        uint32_t row = 0;
        // With no song playing, nothing fires and no flag is set, so requests wait for a later
        // song.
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

    // Tells what went wrong with the screenshots; the number of lines told.
    int report() const {
        // The flag is set before the write is tried, so a failed write is counted once, through
        // failures_, and not also as a place never reached.
        int told = 0;
        for (size_t i = 0; i < screenshots_.size(); ++i) {
            if (shotTaken_[i]) continue;
            const ScreenshotRequest& shot = screenshots_[i];
            std::fprintf(stderr,
                         "korvex: screenshot \"%s\" not taken: the run never reached order %u, row %u\n",
                         shot.file.c_str(), shot.place.order, shot.place.row);
            ++told;
        }
        for (const std::string& failure : failures_) std::fprintf(stderr, "korvex: %s\n", failure.c_str());
        return told + static_cast<int>(failures_.size());
    }

  private:
    void writeShot(const std::string& file, uint64_t retrace) {
        // The second argument flips every 16 retraces: retraces 0 to 15 give true, 16 to 31 give
        // false.
        renderDisplay(display, (retrace / 16) % 2 == 0, picture_);
        std::string error;
        if (!writeScreenshot(picture_, file, &error)) failures_.push_back("screenshot not written: " + error);
    }

    std::vector<ScreenshotRequest> screenshots_;
    std::vector<SongPlace> keys_;
    std::vector<bool> shotTaken_;
    std::vector<bool> keyPressed_;
    std::vector<std::string> failures_;  // one line for each screenshot that could not be written
    Picture picture_;
};

SongTriggers* triggers = nullptr;  // lives for the run; the retrace clock keeps a pointer to it

}  // namespace

// Splits at the first colon: "3:12" gives order 3, row 12; "3:1:2" fails because "1:2" has
// trailing text. On failure `place->order` may already have been written.
bool parseSongPlace(const std::string& text, SongPlace* place) {
    size_t colon = text.find(':');
    if (colon == std::string::npos) return false;
    return parseNumber(text.substr(0, colon), &place->order) &&
           parseNumber(text.substr(colon + 1), &place->row);
}

void installSongTriggers(const std::vector<ScreenshotRequest>& screenshots,
                         const std::vector<SongPlace>& keys) {
    // The observer is removed before the object is deleted, so the retrace clock never keeps a
    // pointer to freed triggers.
    if (triggers != nullptr) retraceRemoveObserver(triggers);
    delete triggers;
    triggers = nullptr;
    if (screenshots.empty() && keys.empty()) return;
    triggers = new SongTriggers(screenshots, keys);
    retraceAddObserver(triggers);
}

int finishSongTriggers(int status) {
    if (triggers == nullptr) return status;
    // Removing the observer first means no trigger can fire during or after the report; a nonzero
    // `status` is passed on unchanged.
    retraceRemoveObserver(triggers);
    int told = triggers->report();
    return told > 0 && status == 0 ? 1 : status;
}

}  // namespace host
