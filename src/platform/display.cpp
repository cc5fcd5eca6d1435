// The display operations of the machine: mode set, DAC writes and the retrace waits.
#include <cstring>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/trace.h"

namespace host {

Display display{};

namespace {

// The state a BIOS mode set leaves: memory cleared, the mode's registers and default colours.
void resetDisplay(uint8_t mode) {
    std::memset(display.vram, 0, sizeof display.vram);
    std::memset(&display.text, 0, sizeof display.text);
    resetPlanarDisplay(mode);  // the registers of the mode; the planes cleared
    if (mode == 0x13) {
        display.mode = DisplayMode::Mode13h;
        loadDefaultPalette13h(display.dac);
    } else {
        // Text mode: blank cells in light grey on black.
        display.mode = DisplayMode::Text;
        for (TextCell& cell : display.text.cells) cell = {' ', 0x07};
        loadDefaultPaletteText(display.dac);
    }
}

// The machine starts in text mode, as DOS leaves it: the sound set-up menu is drawn before any mode set.
struct StartInTextMode {
    StartInTextMode() { resetDisplay(0x03); }
} startInTextMode;

}  // namespace
}  // namespace host

uint8_t* videoMemory = host::display.vram;

void setVideoMode(uint8_t mode) {
    host::resetDisplay(mode);
    host::retraceSetPeriod(host::kFrameDots70);
    traceEvent("mode", ",\"mode\":" + std::to_string(mode));
}

void writeDac(uint8_t first, const uint8_t* bytes, size_t count) {
    // The index register advances one colour per three components and wraps past 255.
    size_t component = size_t{first} * 3;
    for (size_t i = 0; i < count; ++i) {
        host::display.dac[component] = bytes[i] & 63;
        component = (component + 1) % 768;
    }
}

void waitRetrace() {
    host::retraceSleepNext();
}

void waitNextFrame() {
    host::retraceSleepNext();
}
