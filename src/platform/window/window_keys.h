// What the window's key events mean: host keys (fullscreen, screenshot) that never reach the show, and
// the codes the show's keyboard buffer receives for the others.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace host {

// What a key press does.
struct KeyMeaning {
    enum class Kind { Nothing, ToggleFullscreen, Screenshot, Code, Extended };
    Kind kind = Kind::Nothing;
    uint8_t value = 0;  // the character code (Code) or the scan code (Extended)
};

// The meaning of a key press by its key and the modifiers held. Printable characters come as text input
// (textInputCodes) and mean Nothing here, unless Ctrl makes them control codes.
KeyMeaning keyDownMeaning(SDL_Keycode key, uint16_t modifiers);

// The character codes of a text input (UTF-8): printable ASCII as itself, other characters as their code
// page 437 code where it has one; the rest are dropped.
std::vector<uint8_t> textInputCodes(const char* utf8);

}  // namespace host
