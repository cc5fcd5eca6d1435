// Key events of the window: host keys, the codes the show receives, and text input in code page 437.
#include <gtest/gtest.h>

#include "platform/window/window_keys.h"

namespace host {
namespace {

using Kind = KeyMeaning::Kind;

// One row of the table: an SDL key and modifier mask, the kind keyDownMeaning must give for it,
// and a value that is only compared when that kind is Code or Extended.
struct KeyCase {
    SDL_Keycode key;
    uint16_t modifiers;
    Kind kind;
    int value;
};

TEST(WindowKeys, KeyPressesMeanHostActionsOrShowCodes) {
    // The same key changes meaning with its modifiers: Return alone is code 13, but with either
    // Alt it toggles fullscreen; P alone or with Shift pauses, but with Ctrl it is code 16. Ctrl
    // with a letter gives that letter's place in the alphabet (C 3, M 13, P 16). A plain or Alt
    // letter is Nothing here because its character arrives through text input.
    const KeyCase cases[] = {
        {SDLK_F11, KMOD_NONE, Kind::ToggleFullscreen, 0},
        {SDLK_RETURN, KMOD_LALT, Kind::ToggleFullscreen, 0},
        {SDLK_RETURN, KMOD_RALT, Kind::ToggleFullscreen, 0},
        {SDLK_F12, KMOD_NONE, Kind::Screenshot, 0},
        {SDLK_p, KMOD_NONE, Kind::Pause, 0},
        {SDLK_p, KMOD_LSHIFT, Kind::Pause, 0},
        {SDLK_PAUSE, KMOD_NONE, Kind::Pause, 0},
        {SDLK_PAGEDOWN, KMOD_NONE, Kind::NextPart, 0},
        {SDLK_PAGEUP, KMOD_NONE, Kind::PreviousPart, 0},
        {SDLK_EQUALS, KMOD_LSHIFT, Kind::VolumeUp, 0},
        {SDLK_PLUS, KMOD_NONE, Kind::VolumeUp, 0},
        {SDLK_KP_PLUS, KMOD_NONE, Kind::VolumeUp, 0},
        {SDLK_MINUS, KMOD_NONE, Kind::VolumeDown, 0},
        {SDLK_KP_MINUS, KMOD_NONE, Kind::VolumeDown, 0},
        {SDLK_m, KMOD_NONE, Kind::Mute, 0},
        {SDLK_m, KMOD_LCTRL, Kind::Code, 13},  // Ctrl+M stays the show's carriage return
        {SDLK_p, KMOD_LCTRL, Kind::Code, 16},
        {SDLK_RETURN, KMOD_NONE, Kind::Code, 13},
        {SDLK_KP_ENTER, KMOD_NONE, Kind::Code, 13},
        {SDLK_ESCAPE, KMOD_NONE, Kind::Code, 27},
        {SDLK_BACKSPACE, KMOD_NONE, Kind::Code, 8},
        {SDLK_TAB, KMOD_NONE, Kind::Code, 9},
        {SDLK_c, KMOD_LCTRL, Kind::Code, 3},
        {SDLK_UP, KMOD_NONE, Kind::Extended, 72},
        {SDLK_DOWN, KMOD_NONE, Kind::Extended, 80},
        {SDLK_LEFT, KMOD_NONE, Kind::Extended, 75},
        {SDLK_RIGHT, KMOD_NONE, Kind::Extended, 77},
        {SDLK_F1, KMOD_NONE, Kind::Extended, 59},
        {SDLK_F10, KMOD_NONE, Kind::Extended, 68},
        {SDLK_DELETE, KMOD_NONE, Kind::Extended, 83},
        {SDLK_a, KMOD_NONE, Kind::Nothing, 0},  // comes as text input
        {SDLK_x, KMOD_LALT, Kind::Nothing, 0},
        {SDLK_LSHIFT, KMOD_LSHIFT, Kind::Nothing, 0},
    };
    for (const KeyCase& c : cases) {
        KeyMeaning meaning = keyDownMeaning(c.key, c.modifiers);
        EXPECT_EQ(meaning.kind, c.kind) << SDL_GetKeyName(c.key) << " mod " << c.modifiers;
        // Every other kind carries 0 in the table, and its value is left unchecked.
        if (c.kind == Kind::Code || c.kind == Kind::Extended) {
            EXPECT_EQ(meaning.value, c.value) << SDL_GetKeyName(c.key);
        }
    }
}

// textInputCodes takes UTF-8. ASCII bytes come out as themselves, and a multi-byte character
// becomes one code page 437 byte (C3 A9 becomes 0x82). A character with no such byte is dropped
// while the text after it still comes through.
TEST(WindowKeys, TextInputGivesAsciiAndCodePage437Codes) {
    EXPECT_EQ(textInputCodes("a"), (std::vector<uint8_t>{'a'}));
    EXPECT_EQ(textInputCodes("Hi ~"), (std::vector<uint8_t>{'H', 'i', ' ', '~'}));
    EXPECT_EQ(textInputCodes("\xC3\xA9"), (std::vector<uint8_t>{0x82}));      // é
    EXPECT_EQ(textInputCodes("\xE2\x96\xA0"), (std::vector<uint8_t>{0xFE}));  // ■
    // The literal is split in two because "\xACb" would read as a single hex escape, since b is a
    // hex digit.
    EXPECT_EQ(textInputCodes("\xE2\x82\xAC"
                             "b"),
              (std::vector<uint8_t>{'b'}));                           // € has no code
    // An unfinished sequence yields no byte at all, not a partial or replacement code.
    EXPECT_EQ(textInputCodes("\xE2\x82"), (std::vector<uint8_t>{}));  // cut short
}

}  // namespace
}  // namespace host
