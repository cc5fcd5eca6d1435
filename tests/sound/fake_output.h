// An audio device for the sound tests: the test pulls its frames by hand and says what it still holds.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio_output.h"

namespace sound_test {

class FakeOutput final : public host::AudioOutput {
  public:
    std::vector<std::string> names;  // what deviceNames reports
    bool openSucceeds = true;        // open fails with "device busy" when false
    bool announceClose = false;      // close writes "device closed" to standard error

    // What the last open was given.
    int openedIndex = -100;
    uint32_t openedRate = 0;
    bool openedEightBit = false;
    int opens = 0;
    bool isOpen = false;
    host::AudioFill fill;
    uint32_t queued = 0;  // answered by queuedFrames

    std::vector<std::string> deviceNames() override { return names; }
    bool open(int index, uint32_t rate, bool eightBit, host::AudioFill f, std::string* error) override {
        ++opens;
        openedIndex = index;
        openedRate = rate;
        openedEightBit = eightBit;
        if (!openSucceeds) {
            *error = "device busy";
            return false;
        }
        fill = std::move(f);
        isOpen = true;
        return true;
    }
    uint32_t queuedFrames() override { return queued; }
    void close() override {
        if (announceClose) std::fputs("device closed\n", stderr);
        isOpen = false;
        fill = nullptr;
    }

    // Pulls `frames` frames as the device would, `chunk` at a time.
    std::vector<int16_t> pull(int frames, int chunk = 1024) {
        std::vector<int16_t> out(frames);
        for (int done = 0; done < frames; done += chunk)
            fill(out.data() + done, std::min(chunk, frames - done));
        return out;
    }
};

}  // namespace sound_test
