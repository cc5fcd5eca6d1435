// The sound device as the sound layer sees it. The window backend provides one over SDL; headless runs
// have none, and the song then advances silently on the retrace clock.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

// Fills `frames` mono 16-bit samples; called on the device's own thread.
using AudioFill = std::function<void(int16_t* out, int frames)>;

class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    // Names of the output devices the host reports, for the set-up menu.
    virtual std::vector<std::string> deviceNames() = 0;
    // Opens device `index` (-1: the host's default) at `rate` samples a second, mono, 8-bit when
    // `eightBit`, else 16-bit, and starts pulling from `fill`. False with *error set when it cannot.
    virtual bool open(int index, uint32_t rate, bool eightBit, AudioFill fill, std::string* error) = 0;
    // Frames handed to the device that have not been heard yet (its buffered latency), now.
    virtual uint32_t queuedFrames() = 0;
    // Stops pulling and releases the device.
    virtual void close() = 0;
    // The viewer's pause (any thread): while paused the device plays silence and pulls nothing, so the
    // song stands where it was heard.
    virtual void setPaused(bool) {}
    // The viewer's volume at the output (any thread): every sample the device plays is scaled by
    // `percent` / 100 (0 is silence); the song itself and its captures are not changed.
    virtual void setVolume(uint32_t) {}
};

// The backend's device layer, or null when there is none. Set by the backend before the show starts.
void setAudioOutput(AudioOutput* output);
AudioOutput* audioOutput();

}  // namespace host
