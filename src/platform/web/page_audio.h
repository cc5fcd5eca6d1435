// The page's sound output: the sound layer renders the song on the show's thread as natively, and the page
// plays the blocks in an AudioWorklet (web/song-worklet.js). What the device still holds, for the song as
// heard, is what the worklet has not played yet plus the output latency the AudioContext reports.
#pragma once

#include "platform/audio_output.h"

namespace host::web {

// The page's output; its open() fails when the page has no running AudioContext at the asked rate.
AudioOutput* pageAudioOutput();

}  // namespace host::web
