// The set-up menu: a blue box in the middle of the text screen with one line per setting.
#include "platform/setup_menu.h"

#include <algorithm>
#include <iterator>

#include "platform/display.h"
#include "platform/platform.h"

namespace host {
namespace {

// Keys as readKey gives them: Enter and Esc, and the scan codes that follow a 0 for the cursor keys.
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEscape = 27;
constexpr uint8_t kScanUp = 72;
constexpr uint8_t kScanDown = 80;
constexpr uint8_t kScanLeft = 75;
constexpr uint8_t kScanRight = 77;

// Colours: white on blue for the box, black on cyan for the chosen line, yellow on blue for the title.
constexpr uint8_t kBoxAttr = 0x1F;
constexpr uint8_t kChosenAttr = 0x30;
constexpr uint8_t kTitleAttr = 0x1E;
constexpr uint8_t kClearAttr = 0x07;

// The box: columns 14 to 65, rows 8 to 16.
constexpr int kBoxLeft = 14;
constexpr int kBoxTop = 8;
constexpr int kBoxWidth = 52;
constexpr int kBoxHeight = 9;
constexpr int kLabelColumn = kBoxLeft + 3;
constexpr int kValueColumn = kBoxLeft + 18;
constexpr int kValueWidth = kBoxWidth - 21;  // room for a value between its arrows

constexpr int kLines = 3;  // device, rate, output

void putCell(int x, int y, uint8_t ch, uint8_t attr) {
    display.text.cells[y * kTextColumns + x] = TextCell{ch, attr};
}

// Writes `text` from (x, y), at most `width` cells, padding with blanks; bytes outside ASCII (UTF-8 device
// names) show as '?'.
void putText(int x, int y, const std::string& text, int width, uint8_t attr) {
    for (int i = 0; i < width; ++i) {
        uint8_t ch = i < static_cast<int>(text.size()) ? static_cast<uint8_t>(text[i]) : ' ';
        putCell(x + i, y, ch < 0x80 ? ch : '?', attr);
    }
}

void clearScreen() {
    for (TextCell& cell : display.text.cells) cell = TextCell{' ', kClearAttr};
    display.text.cursorX = 0;
    display.text.cursorY = 0;
}

// The menu's choices and where each line stands.
struct MenuState {
    std::vector<std::string> devices;  // "Automatic", each device name, "No sound"
    int device = 0;                    // index in devices
    int rate = 3;                      // index in kMenuRates
    int eightBit = 0;                  // 0 16-bit, 1 8-bit
    int line = 0;                      // the chosen line
};

void drawMenu(const MenuState& menu) {
    clearScreen();
    // Frame in double lines with the title on its top edge.
    for (int y = 0; y < kBoxHeight; ++y) {
        for (int x = 0; x < kBoxWidth; ++x) {
            bool top = y == 0, bottom = y == kBoxHeight - 1, left = x == 0, right = x == kBoxWidth - 1;
            uint8_t ch = ' ';
            if ((top || bottom) && (left || right)) {
                ch = top ? (left ? 0xC9 : 0xBB) : (left ? 0xC8 : 0xBC);
            } else if (top || bottom) {
                ch = 0xCD;
            } else if (left || right) {
                ch = 0xBA;
            }
            putCell(kBoxLeft + x, kBoxTop + y, ch, kBoxAttr);
        }
    }
    const std::string title = " Sound set-up ";
    putText(kBoxLeft + (kBoxWidth - static_cast<int>(title.size())) / 2, kBoxTop, title,
            static_cast<int>(title.size()), kTitleAttr);

    const std::string labels[kLines] = {"Sound device", "Mixing rate", "Output"};
    const std::string values[kLines] = {menu.devices[menu.device],
                                        std::to_string(kMenuRates[menu.rate]) + " Hz",
                                        menu.eightBit ? "8-bit" : "16-bit"};
    for (int i = 0; i < kLines; ++i) {
        int y = kBoxTop + 2 + i;
        uint8_t attr = i == menu.line ? kChosenAttr : kBoxAttr;
        putText(kBoxLeft + 2, y, "", kBoxWidth - 4, attr);
        putText(kLabelColumn, y, labels[i], kValueColumn - kLabelColumn, attr);
        putCell(kValueColumn - 2, y, 0x11, attr);  // left-pointing triangle
        putText(kValueColumn, y, values[i], kValueWidth, attr);
        int valueEnd = std::min(static_cast<int>(values[i].size()), kValueWidth);
        putCell(kValueColumn + valueEnd + 1, y, 0x10, attr);  // right-pointing triangle
    }
    // Key help: arrows in code page 437.
    putText(kBoxLeft + 3, kBoxTop + kBoxHeight - 2,
            "\x18\x19 choose  \x1B\x1A change  Enter start  Esc cancel", kBoxWidth - 6, kBoxAttr);
    display.text.cursorX = 0;
    display.text.cursorY = kTextRows - 1;
}

// Steps `index` by `step` within `count` choices, wrapping round.
int cycle(int index, int step, int count) {
    return (index + step + count) % count;
}

// Writes the menu's choices back into the settings.
void apply(const MenuState& menu, MusicConfig& config) {
    int names = static_cast<int>(menu.devices.size()) - 2;
    if (menu.device == 0) {
        config.device = -1;
    } else if (menu.device == names + 1) {
        config.device = -2;
    } else {
        config.device = menu.device - 1;
    }
    config.mixRate = kMenuRates[menu.rate];
    config.outputMode &= ~(kOutput8Bit | kOutput16Bit);
    config.outputMode |= menu.eightBit ? kOutput8Bit : kOutput16Bit;
}

MenuState stateFrom(const MusicConfig& config, const std::vector<std::string>& deviceNames) {
    MenuState menu;
    menu.devices.push_back("Automatic");
    menu.devices.insert(menu.devices.end(), deviceNames.begin(), deviceNames.end());
    menu.devices.push_back("No sound");
    int names = static_cast<int>(deviceNames.size());
    if (config.device == -2) {
        menu.device = names + 1;
    } else if (config.device >= 0 && config.device < names) {
        menu.device = config.device + 1;
    }
    // The offered rate nearest at or above the setting, else the highest.
    const uint32_t* rate = std::lower_bound(std::begin(kMenuRates), std::end(kMenuRates), config.mixRate);
    menu.rate = static_cast<int>(std::min(rate - std::begin(kMenuRates), std::ssize(kMenuRates) - 1));
    menu.eightBit = (config.outputMode & kOutput8Bit) && !(config.outputMode & kOutput16Bit);
    return menu;
}

}  // namespace

int runSetupMenu(MusicConfig& config, const std::vector<std::string>& deviceNames) {
    MenuState menu = stateFrom(config, deviceNames);
    int result = 0;
    for (;;) {
        drawMenu(menu);
        uint8_t key = readKey();
        if (key == kKeyEnter) {
            result = 1;
            break;
        }
        if (key == kKeyEscape) break;
        if (key != 0) continue;
        int step = 0;
        switch (readKey()) {
            case kScanUp:
                menu.line = cycle(menu.line, -1, kLines);
                break;
            case kScanDown:
                menu.line = cycle(menu.line, 1, kLines);
                break;
            case kScanLeft:
                step = -1;
                break;
            case kScanRight:
                step = 1;
                break;
            default:
                break;
        }
        if (step == 0) continue;
        switch (menu.line) {
            case 0:
                menu.device = cycle(menu.device, step, static_cast<int>(menu.devices.size()));
                break;
            case 1:
                menu.rate = cycle(menu.rate, step, static_cast<int>(std::size(kMenuRates)));
                break;
            default:
                menu.eightBit = cycle(menu.eightBit, step, 2);
                break;
        }
        apply(menu, config);
    }
    clearScreen();
    return result;
}

}  // namespace host
