// Fuzz target: the caption font loader, then every glyph drawn at the screen's corners.
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "gfx/font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::MemoryFile file(data, size);
    loadFont(file.path().c_str(), glyphTable, glyphPixels, fontPalette);
    std::vector<uint8_t> screen(64000);
    for (int code = 0; code < 256; ++code) {
        for (int32_t place : {0, 319, 63999})
            drawGlyph(screen.data(), static_cast<uint8_t>(code), place % 320, place / 320);
    }
    return 0;
}
