// Text set with FreeType into coverage masks, for lettering in the generated pictures and the font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gen {

// Grey coverage of rendered text: 0 to 255 per pixel.
struct TextMask {
    int width = 0;
    int height = 0;
    int baseline = 0;  // row of the baseline inside the mask
    std::vector<uint8_t> coverage;
    float at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
        return coverage[static_cast<size_t>(y) * width + x] / 255.0f;
    }
};

// The typefaces that the pictures use: those of fonts-dejavu-core, and the storyboard's display face (bold
// Comic Neue of fonts-comic-neue).
enum class Face { SansBold, Sans, SerifBold, SerifItalic, CondensedBold, Display };

// A FreeType library with the faces loaded on demand. Throws std::runtime_error when a face is missing.
class TextRenderer {
  public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Renders a line of text at the given pixel size; letterSpacing adds columns between glyphs. The mask is
    // trimmed to the ink horizontally and spans ascender to descender vertically.
    TextMask render(const std::string& text, Face face, int pixelSize, int letterSpacing = 0);
    // Renders one character code as a glyph bitmap (tight box); *bearingY gets rows from its top to the
    // baseline and *advance its advance in pixels.
    TextMask renderGlyph(uint32_t code, Face face, int pixelSize, int* bearingY, int* advance);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The directory with the DejaVu fonts: $KORVEX_DEJAVU_DIR, else the one of fonts-dejavu-core.
std::string fontDirectory();
// The directory with the display face: $KORVEX_DISPLAY_FONT_DIR, else the one of fonts-comic-neue.
std::string displayFontDirectory();

}  // namespace gen
