// The AudioWorklet output: topped up at every retrace to a little more than the browser's own buffer.
#include "platform/web/page_audio.h"

#include <emscripten.h>

#include "platform/retrace.h"
#include "platform/song_clock.h"

namespace host::web {
namespace {

// True when the page has a running output at `rate` samples a second (Module.pageAudio).
EM_JS(int, pageAudioReady, (uint32_t rate),
      { return Module.pageAudio && Module.pageAudio.rate == rate ? 1 : 0; });
// Frames handed to the worklet that it has not played yet.
EM_JS(uint32_t, pageAudioBuffered, (), { return Module.pageAudio.buffered(); });
// Frames handed over that have not been heard yet: the worklet's own plus the output latency.
EM_JS(uint32_t, pageAudioQueued, (), { return Module.pageAudio.queued(); });
// Hands `frames` mono 16-bit samples to the worklet.
EM_JS(void, pageAudioPush, (const int16_t* samples, int frames),
      { Module.pageAudio.push(HEAP16.subarray(samples >> 1, (samples >> 1) + frames)); });
EM_JS(void, pageAudioStop, (), { Module.pageAudio.stop(); });

class PageAudio final : public AudioOutput, public RetraceObserver {
  public:
    std::vector<std::string> deviceNames() override { return {"Web Audio"}; }

    bool open(int, uint32_t rate, bool, AudioFill fill, std::string* error) override {
        if (!pageAudioReady(rate)) {
            *error = "the page has no sound output at " + std::to_string(rate) + " Hz";
            return false;
        }
        fill_ = std::move(fill);
        aheadFrames_ = rate / 10;
        retraceAddObserver(this);
        topUp();
        return true;
    }

    uint32_t queuedFrames() override { return pageAudioQueued(); }

    void close() override {
        retraceRemoveObserver(this);
        pageAudioStop();
        fill_ = nullptr;
    }

    void onRetrace(uint64_t) override { topUp(); }

  private:
    // Keeps the worklet's queue at aheadFrames_: a retrace is 14 ms, the queue 100 ms.
    void topUp() {
        for (uint32_t buffered = pageAudioBuffered(); buffered < aheadFrames_; buffered += kChunk) {
            fill_(chunk_, kChunk);
            pageAudioPush(chunk_, kChunk);
        }
    }

    static constexpr int kChunk = 512;  // frames a message to the worklet carries
    AudioFill fill_;
    uint32_t aheadFrames_ = 4410;
    int16_t chunk_[kChunk];
};

PageAudio pageAudio;

}  // namespace

AudioOutput* pageAudioOutput() {
    return &pageAudio;
}

}  // namespace host::web

extern "C" {

// The song's place as heard: order * 256 + row, or -1 when no song plays (for the page's tests).
EMSCRIPTEN_KEEPALIVE int webSongPlace() {
    uint32_t order = 0;
    uint32_t row = 0;
    if (!host::songPlaceHeard(&order, &row)) return -1;
    return static_cast<int>(order * 256 + row);
}

}  // extern "C"
