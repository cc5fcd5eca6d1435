// The sound library's set-up menu, drawn in the emulated text mode: sound device, mixing rate and output
// width, each changed in place; Enter confirms, Esc cancels keeping what was chosen.
#pragma once

#include <string>
#include <vector>

#include "platform/music.h"

namespace host {

// Mixing rates the menu offers, in samples a second.
constexpr uint32_t kMenuRates[] = {11025, 22050, 32000, 44100, 48000};

// Runs the menu on the text screen over `config`, offering Automatic, each of `deviceNames` and No sound.
// Keys come from readKey: Up and Down choose a line, Left and Right change its setting (at once, in
// `config`), Enter returns 1, Esc returns 0. The text screen is cleared when the menu closes.
int runSetupMenu(MusicConfig& config, const std::vector<std::string>& deviceNames);

}  // namespace host
