// The caption font "elv.fnt": DejaVu Sans Condensed Bold set by FreeType, each glyph shaded top to bottom
// from warm white to deep orange with a dark edge, all glyphs one line high so they share a baseline.
// Glyph colours stay out of 16 to 20, which belong to the turning picture under the captions.
#include <algorithm>
#include <cmath>

#include "data_set.h"

namespace gen {

namespace {

constexpr int kFillFirst = 1, kFillCount = 14;  // glyph fill ramp 1..14
constexpr int kOutline = 15;
constexpr int kMarkerFirst = 21, kMarkerCount = 8;  // 0xF9, the page marker
constexpr int kStarFirst = 29, kStarCount = 8;      // 0xFC
constexpr int kPixelSize = 16;
constexpr Face kFace = Face::CondensedBold;

// Glyph of a coverage mask placed in a box of the line's height, with a dark one-pixel outline above, below
// and to the right of the ink (the box starts at the ink, so letters sit two columns apart, not three).
// The fill's shade runs from brightest at row shadeTop to darkest at row shadeBottom of the box.
FontGlyph shadeGlyph(const TextMask& mask, int top, int lineHeight, int rampFirst, int rampCount,
                     int shadeTop, int shadeBottom) {
    FontGlyph glyph;
    glyph.width = mask.width + 1;
    glyph.height = lineHeight;
    glyph.pixels.assign(static_cast<size_t>(glyph.width) * glyph.height, 0);
    auto inside = [&](int gx, int gy) { return mask.at(gx, gy - top); };
    for (int gy = 0; gy < glyph.height; ++gy) {
        for (int gx = 0; gx < glyph.width; ++gx) {
            float c = inside(gx, gy);
            uint8_t& pixel = glyph.pixels[static_cast<size_t>(gy) * glyph.width + gx];
            if (c >= 0.45f) {
                float t =
                    clamp01(static_cast<float>(gy - shadeTop) / static_cast<float>(shadeBottom - shadeTop));
                int level = static_cast<int>((1.0f - t) * static_cast<float>(rampCount - 1) + 0.5f);
                pixel = static_cast<uint8_t>(rampFirst + std::clamp(level, 0, rampCount - 1));
                continue;
            }
            float around = 0.0f;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) around = std::max(around, inside(gx + dx, gy + dy));
            }
            if (around >= 0.3f) pixel = kOutline;
        }
    }
    return glyph;
}

}  // namespace

void buildFont(DataSet& set, TextRenderer& text) {
    FontData& font = set.font;
    auto& pal = font.palette;
    for (int c = 0; c < 256; ++c) setColor(pal, c, {c / 4.0f, c / 4.0f, c / 4.0f});
    setColor(pal, 0, {0, 0, 0});
    // Fill ramp, index 1 darkest (glyph bottoms) to 14 brightest (tops).
    setRamp(pal, kFillFirst, kFillCount, {{0.0f, {44, 12, 0}}, {0.5f, {63, 40, 8}}, {1.0f, {63, 63, 52}}});
    setColor(pal, kOutline, {2, 0, 6});
    setSpinningPictureShades(pal);
    setRamp(pal, kMarkerFirst, kMarkerCount, {{0.0f, {0, 16, 30}}, {1.0f, {40, 63, 63}}});
    setRamp(pal, kStarFirst, kStarCount, {{0.0f, {40, 0, 30}}, {1.0f, {63, 50, 63}}});
    // Line box: ascender to descender of the face at the chosen size, plus the outline rows.
    int bearing = 0, advance = 0;
    text.renderGlyph('M', kFace, kPixelSize, &bearing, &advance);
    int ascent = bearing + 2;     // cap height and a little room for accents
    int lineHeight = ascent + 6;  // descenders and the outline
    // The shade spans the x-height, where lower-case captions have most of their ink.
    text.renderGlyph('x', kFace, kPixelSize, &bearing, &advance);
    int shadeTop = ascent - bearing + 1, shadeBottom = ascent + 1;
    for (int code = 33; code < 127; ++code) {
        TextMask mask = text.renderGlyph(static_cast<uint32_t>(code), kFace, kPixelSize, &bearing, &advance);
        if (mask.width == 0) continue;
        int top = ascent - bearing + 1;
        // Crop anything that would leave the line box (no glyph of this face does at this size).
        font.glyphs[static_cast<size_t>(code)] =
            shadeGlyph(mask, top, lineHeight, kFillFirst, kFillCount, shadeTop, shadeBottom);
    }
    // Space: no pixels, but a width of 3 so the centring measure (width + 2) matches its 5-column advance.
    font.glyphs[' '].width = 3;
    font.glyphs[' '].height = 0;
    // 0xF9, the page marker before credit headings: a small diamond at the middle of the x-height.
    TextMask diamond = text.renderGlyph(0x25C6, kFace, kPixelSize - 4, &bearing, &advance);
    int diamondTop = (shadeTop + shadeBottom) / 2 - diamond.height / 2;
    font.glyphs[0xF9] = shadeGlyph(diamond, diamondTop, lineHeight, kMarkerFirst, kMarkerCount, diamondTop,
                                   diamondTop + diamond.height);
    // 0xFC: a star.
    TextMask star = text.renderGlyph(0x2605, kFace, kPixelSize, &bearing, &advance);
    font.glyphs[0xFC] =
        shadeGlyph(star, ascent - bearing + 1, lineHeight, kStarFirst, kStarCount, shadeTop - 3, shadeBottom);
}

}  // namespace gen
