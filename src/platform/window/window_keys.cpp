// Key events of the window as host actions or as the keyboard codes of the emulated machine.
#include "platform/window/window_keys.h"

#include "platform/cp437_font.h"

namespace host {
namespace {

// Wraps a character code as a Code meaning; extended() below does the same for a scan code with
// Kind::Extended.
KeyMeaning code(uint8_t value) {
    return {KeyMeaning::Kind::Code, value};
}
KeyMeaning extended(uint8_t scanCode) {
    return {KeyMeaning::Kind::Extended, scanCode};
}

// Decodes one UTF-8 sequence at `s`, advancing it; malformed bytes decode as U+FFFD.
char32_t nextCodePoint(const unsigned char*& s) {
    unsigned char lead = *s++;
    if (lead < 0x80) return lead;
    // The lead byte gives the count of continuation bytes: 0xF0 and up 3, 0xE0 up 2, 0xC0 up 1,
    // while a lone 0x80..0xBF byte is malformed. For "é" (C3 A9): extra 1, point 3, then (3 << 6)
    // | 0x29 = 0xE9.
    int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // 0x3F >> extra keeps the lead's payload bits: 0x1F for two-byte, 0x0F for three-byte, 0x07
    // for four-byte sequences.
    char32_t point = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        // A bad continuation byte is not consumed, so a terminating 0 stops the caller's loop
        // instead of being skipped over.
        if ((*s & 0xC0) != 0x80) return 0xFFFD;
        point = (point << 6) | (*s++ & 0x3F);
    }
    return point;
}

}  // namespace

KeyMeaning keyDownMeaning(SDL_Keycode key, uint16_t modifiers) {
    bool alt = (modifiers & KMOD_ALT) != 0;
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    // These host keys are checked before any modifier test, so they work whatever else is held.
    if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
        return {KeyMeaning::Kind::ToggleFullscreen, 0};
    }
    if (key == SDLK_F12) return {KeyMeaning::Kind::Screenshot, 0};
    if (key == SDLK_PAUSE) return {KeyMeaning::Kind::Pause, 0};
    // The letter and punctuation host keys only count without Alt or Ctrl, so Ctrl+P falls through
    // and reaches the show as control code 16.
    if (!alt && !ctrl) {
        switch (key) {
            case SDLK_p:
                return {KeyMeaning::Kind::Pause, 0};
            case SDLK_PAGEDOWN:
                return {KeyMeaning::Kind::NextPart, 0};
            case SDLK_PAGEUP:
                return {KeyMeaning::Kind::PreviousPart, 0};
            case SDLK_PLUS:
            case SDLK_EQUALS:  // + without Shift on most layouts
            case SDLK_KP_PLUS:
                return {KeyMeaning::Kind::VolumeUp, 0};
            case SDLK_MINUS:
            case SDLK_KP_MINUS:
                return {KeyMeaning::Kind::VolumeDown, 0};
            case SDLK_m:
                return {KeyMeaning::Kind::Mute, 0};
            default:
                break;
        }
    }
    if (alt) return {};  // Alt combinations give the show nothing
    // SDL's letter keycodes are the lowercase ASCII letters, so Ctrl+C gives 'c' - 'a' + 1 = 3.
    if (ctrl && key >= SDLK_a && key <= SDLK_z) return code(static_cast<uint8_t>(key - SDLK_a + 1));

    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return code(13);
        case SDLK_ESCAPE:
            return code(27);
        case SDLK_BACKSPACE:
            return code(8);
        case SDLK_TAB:
            return code(9);
        // Keys without a character: the PC keyboard's scan codes.
        case SDLK_F1:
            return extended(59);
        case SDLK_F2:
            return extended(60);
        case SDLK_F3:
            return extended(61);
        case SDLK_F4:
            return extended(62);
        case SDLK_F5:
            return extended(63);
        case SDLK_F6:
            return extended(64);
        case SDLK_F7:
            return extended(65);
        case SDLK_F8:
            return extended(66);
        case SDLK_F9:
            return extended(67);
        case SDLK_F10:
            return extended(68);
        case SDLK_HOME:
            return extended(71);
        case SDLK_UP:
            return extended(72);
        case SDLK_LEFT:
            return extended(75);
        case SDLK_RIGHT:
            return extended(77);
        case SDLK_END:
            return extended(79);
        case SDLK_DOWN:
            return extended(80);
        case SDLK_INSERT:
            return extended(82);
        case SDLK_DELETE:
            return extended(83);
        default:
            // Printable keys land here as Nothing; their characters arrive separately through
            // textInputCodes.
            return {};
    }
}

std::vector<uint8_t> textInputCodes(const char* utf8) {
    std::vector<uint8_t> codes;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(utf8);
    while (*s != 0) {
        char32_t point = nextCodePoint(s);
        if (point >= 0x20 && point < 0x7F) {
            codes.push_back(static_cast<uint8_t>(point));
            continue;
        }
        // Linear search of the table's upper half; the first match wins. Control characters and
        // 0x7F are never found, since the search starts at 0x80, so they are dropped with unmapped
        // code points.
        for (int c = 0x80; c < 256; ++c) {
            if (cp437Unicode[c] == point) {
                codes.push_back(static_cast<uint8_t>(c));
                break;
            }
        }
    }
    return codes;
}

}  // namespace host
