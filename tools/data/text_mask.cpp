// FreeType rendering of lines and single glyphs into coverage masks.
#include "text_mask.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace gen {

// Returns the directory named by the environment variable when it is set, and the fixed system
// directory otherwise.
std::string fontDirectory() {
    const char* env = std::getenv("KORVEX_DEJAVU_DIR");
    return env != nullptr ? env : "/usr/share/fonts/truetype/dejavu";
}

std::string displayFontDirectory() {
    const char* env = std::getenv("KORVEX_DISPLAY_FONT_DIR");
    return env != nullptr ? env : "/usr/share/fonts/opentype/comic-neue";
}

// Owns the FreeType library handle and a cache of opened faces keyed by Face, so each font file is
// opened at most once per renderer.
struct TextRenderer::Impl {
    FT_Library library = nullptr;
    std::map<Face, FT_Face> faces;

    // A cache hit returns at once; on a miss the file and directory are chosen from the enum, and
    // only Display reads a different directory.
    FT_Face face(Face which) {
        auto found = faces.find(which);
        if (found != faces.end()) return found->second;
        const char* file = "DejaVuSans-Bold.ttf";
        std::string directory = fontDirectory();
        const char* package = "fonts-dejavu-core";
        switch (which) {
            case Face::SansBold:
                file = "DejaVuSans-Bold.ttf";
                break;
            case Face::Sans:
                file = "DejaVuSans.ttf";
                break;
            case Face::SerifBold:
                file = "DejaVuSerif-Bold.ttf";
                break;
            case Face::SerifItalic:
                file = "DejaVuSerif-Italic.ttf";
                break;
            case Face::CondensedBold:
                file = "DejaVuSansCondensed-Bold.ttf";
                break;
            case Face::Display:
                file = "ComicNeue-Bold.otf";
                directory = displayFontDirectory();
                package = "fonts-comic-neue";
                break;
        }
        std::string path = directory + "/" + file;
        FT_Face loaded = nullptr;
        // The throw happens before anything is cached, so a later call for the same face tries the
        // load again.
        if (FT_New_Face(library, path.c_str(), 0, &loaded) != 0) {
            throw std::runtime_error("cannot load the font " + path + " (package " + package + ")");
        }
        faces[which] = loaded;
        return loaded;
    }
};

TextRenderer::TextRenderer() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("cannot start FreeType");
}

// Each cached face is released before the library, because shutting the library down first would
// leave these handles dangling.
TextRenderer::~TextRenderer() {
    for (auto& [which, face] : impl_->faces) FT_Done_Face(face);
    FT_Done_FreeType(impl_->library);
}

TextMask TextRenderer::render(const std::string& text, Face which, int pixelSize, int letterSpacing) {
    FT_Face face = impl_->face(which);
    // The pixel size is stored in the shared cached face, so each call must set it again before
    // reading metrics or loading glyphs.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    // Metrics are 26.6 fixed point; adding 63 before shifting rounds up, e.g. an ascender of 1000
    // (15.6 px) gives 1063 >> 6 = 16 rows.
    int ascender = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    int descender = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    // First pass: the pen positions and the ink extent.
    struct Placed {
        std::vector<uint8_t> bits;
        int left, top, width, rows;
    };
    std::vector<Placed> placed;
    int pen = 0, minX = INT_MAX, maxX = INT_MIN;
    FT_UInt previous = 0;
    // Each byte is looked up as its own character code, so text outside single-byte codes is not
    // combined into one character.
    for (unsigned char ch : text) {
        FT_UInt index = FT_Get_Char_Index(face, ch);
        // Kerning applies only between two glyphs the face maps, and the shift drops the 26.6
        // fraction.
        if (previous != 0 && index != 0 && FT_HAS_KERNING(face)) {
            FT_Vector kern;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &kern);
            pen += static_cast<int>(kern.x >> 6);
        }
        // A glyph that fails to load is skipped entirely: the pen does not move and the kerning
        // predecessor stays the same.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        FT_GlyphSlot slot = face->glyph;
        Placed p;
        p.left = pen + slot->bitmap_left;
        // Row 'ascender' becomes the baseline, so bitmap_top rows above it land at the top of the
        // glyph.
        p.top = ascender - slot->bitmap_top;
        p.width = static_cast<int>(slot->bitmap.width);
        p.rows = static_cast<int>(slot->bitmap.rows);
        p.bits.resize(static_cast<size_t>(p.width) * p.rows);
        // The bitmap is copied row by row using pitch as the stride, because the slot is
        // overwritten by the next load.
        for (int y = 0; y < p.rows; ++y) {
            for (int x = 0; x < p.width; ++x) {
                p.bits[static_cast<size_t>(y) * p.width + x] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
            }
        }
        // Glyphs with no ink, such as a space, still advance the pen but do not widen the extent.
        if (p.width > 0) {
            minX = std::min(minX, p.left);
            maxX = std::max(maxX, p.left + p.width);
        }
        placed.push_back(std::move(p));
        pen += static_cast<int>(slot->advance.x >> 6) + letterSpacing;
        previous = index;
    }
    TextMask mask;
    // If there is no ink at all (empty text, or spaces only), an empty 0×0 mask is returned.
    if (minX > maxX) return mask;
    mask.width = maxX - minX;
    mask.height = ascender + descender;
    mask.baseline = ascender;
    mask.coverage.assign(static_cast<size_t>(mask.width) * mask.height, 0);
    for (const Placed& p : placed) {
        for (int y = 0; y < p.rows; ++y) {
            int ty = p.top + y;
            // Rows outside the ascender-to-descender band are dropped; columns need no check
            // because minX and maxX enclose every glyph.
            if (ty < 0 || ty >= mask.height) continue;
            for (int x = 0; x < p.width; ++x) {
                int tx = p.left - minX + x;
                uint8_t& dst = mask.coverage[static_cast<size_t>(ty) * mask.width + tx];
                // Taking the maximum instead of adding keeps coverage within 255 where kerned or
                // tightly spaced glyphs overlap.
                dst = std::max(dst, p.bits[static_cast<size_t>(y) * p.width + x]);
            }
        }
    }
    return mask;
}

// Both outputs are zeroed first, so a character that fails to load yields zeros and an empty mask.
TextMask TextRenderer::renderGlyph(uint32_t code, Face which, int pixelSize, int* bearingY, int* advance) {
    FT_Face face = impl_->face(which);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    TextMask mask;
    *bearingY = 0;
    *advance = 0;
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return mask;
    FT_GlyphSlot slot = face->glyph;
    mask.width = static_cast<int>(slot->bitmap.width);
    mask.height = static_cast<int>(slot->bitmap.rows);
    // The baseline sits bitmap_top rows below the top of the tight box.
    mask.baseline = slot->bitmap_top;
    *bearingY = slot->bitmap_top;
    *advance = static_cast<int>(slot->advance.x >> 6);
    mask.coverage.resize(static_cast<size_t>(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            mask.coverage[static_cast<size_t>(y) * mask.width + x] =
                slot->bitmap.buffer[y * slot->bitmap.pitch + x];
        }
    }
    return mask;
}

}  // namespace gen
