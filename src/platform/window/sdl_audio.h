// The audio device of the window backend: an AudioOutput over SDL2's audio, mono, pulled by SDL's own
// audio thread.
#pragma once

#include <string>

#include "platform/audio_output.h"

namespace host {

// The process's SDL audio output (one instance). The window backend installs it with setAudioOutput; it
// starts SDL's audio subsystem when first asked for devices or opened.
AudioOutput* sdlAudioOutput();

// The device that "Automatic" (device -1) opens, by the name deviceNames() gives it; "" for the system's
// default. A name no device has is told in one line at the open, and the default plays.
void setPreferredAudioDevice(const std::string& name);

}  // namespace host
