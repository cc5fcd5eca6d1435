// The display operations of the machine: mode set, DAC writes and the retrace waits.
#include <cstring>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/trace.h"

namespace host {

Display display{};

}  // namespace host

uint8_t* videoMemory = host::display.vram;

void setVideoMode(uint8_t mode) {
    using host::display;
    std::memset(display.vram, 0, sizeof display.vram);
    std::memset(&display.text, 0, sizeof display.text);
    host::resetPlanarDisplay(mode);  // the registers of the mode; the planes cleared
    if (mode == 0x13) {
        display.mode = host::DisplayMode::Mode13h;
        host::loadDefaultPalette13h(display.dac);
    } else {
        // Text mode: blank cells in light grey on black.
        display.mode = host::DisplayMode::Text;
        for (host::TextCell& cell : display.text.cells) cell = {' ', 0x07};
        host::loadDefaultPaletteText(display.dac);
    }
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
