// The stall watch: a retrace observer that compares the time since the timeline last moved with the
// length of the playing song.
#include "platform/stall_watch.h"

#include <cstdint>
#include <cstdio>

#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/song_clock.h"
#include "platform/trace.h"

namespace host {
namespace {

class StallWatch final : public RetraceObserver {
  public:
    void onRetrace(uint64_t) override {
        SongLength song;
        uint64_t now = retraceNowDots();
        if (!songLength(&song) || moved_) {
            // No song to wait for (loading, exit prompt), or the timeline has just moved on.
            since_ = now;
            moved_ = false;
            return;
        }
        if (now - since_ <= song.dots) return;
        std::fprintf(stderr,
                     "korvex: the song (%u order positions) went once round without the show moving on; the "
                     "run ends\n",
                     song.orders);
        traceEvent("exit", ",\"status\":1");
        exitProgram(1);
    }
    void moved() { moved_ = true; }

  private:
    uint64_t since_ = 0;  // clock time (dots) at which the timeline last moved or the song started
    bool moved_ = false;  // the timeline moved since the last retrace
};

StallWatch watch;
bool watching = false;  // the watch is installed

}  // namespace

void watchForStalls() {
    retraceAddObserver(&watch);
    watching = true;
}

void noteTimelineMoved() {
    if (watching) watch.moved();
}

}  // namespace host
