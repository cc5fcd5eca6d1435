// The process's audio output, installed by the backend.
#include "platform/audio_output.h"

#include <atomic>

namespace host {
namespace {

// The backend's device layer; null until the window backend installs one (headless runs never do).
std::atomic<AudioOutput*> installedOutput{nullptr};

}  // namespace

void setAudioOutput(AudioOutput* output) {
    installedOutput.store(output);
}

AudioOutput* audioOutput() {
    return installedOutput.load();
}

}  // namespace host
