// What the window's key events mean: host keys (fullscreen, screenshot, pause, skips, volume) that never
// reach the show, and the codes the show's keyboard buffer receives for the others.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace host {

// What a key press does.
struct KeyMeaning {
    enum class Kind {
        Nothing,
        ToggleFullscreen,
        Screenshot,
        Pause,         // pause or resume
        NextPart,      // skip to the next part of the show
        PreviousPart,  // back to the previous part
        VolumeUp,
        VolumeDown,
        Mute,  // mute or unmute
        Code,
        Extended,
    };
    Kind kind = Kind::Nothing;
    uint8_t value = 0;  // the character code (Code) or the scan code (Extended)
};

// The meaning of a key press by its key and the modifiers held. Printable characters come as text input
// (textInputCodes) and mean Nothing here, unless Ctrl makes them control codes or they are host keys
// (P, M, +, =, -: the text input they also give is for no one).
KeyMeaning keyDownMeaning(SDL_Keycode key, uint16_t modifiers);

// The character codes of a text input (UTF-8): printable ASCII as itself, other characters as their code
// page 437 code where it has one; the rest are dropped.
std::vector<uint8_t> textInputCodes(const char* utf8);

// True for the kinds the host keeps: the key never reaches the show.
inline bool isHostKey(KeyMeaning::Kind kind) {
    return kind != KeyMeaning::Kind::Nothing && kind != KeyMeaning::Kind::Code &&
           kind != KeyMeaning::Kind::Extended;
}

}  // namespace host
