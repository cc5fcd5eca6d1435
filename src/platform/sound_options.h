// Choices of the command line that the sound layer honours.
#pragma once

#include <cstdint>

namespace host {

// Written by the program's main before the show starts; read by the sound layer.
struct SoundOptions {
    bool skipSetupMenu = false;  // --no-setup: the menu returns at once, settings stay automatic
    bool noSound = false;        // --no-sound: no device is opened; the song runs silently on the clock
    uint32_t startOrder = 0;     // --start ORDER: the order position the song starts playing from
};
extern SoundOptions soundOptions;

}  // namespace host
