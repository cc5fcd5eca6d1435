// Painting of text masks with fill, outline and shadow.
#include "lettering.h"

#include <algorithm>

namespace gen {

namespace {

// Coverage of the mask grown by about one pixel: the outline's shape.
float grown(const TextMask& mask, int x, int y) {
    // Takes the strongest covered neighbour in the 3x3 block around (x, y), with diagonal
    // neighbours weighted 0.7: a pixel beside a full one scores 1, and one touching a full pixel
    // only at a corner scores 0.7.
    float best = 0.0f;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            float weight = (dx != 0 && dy != 0) ? 0.7f : 1.0f;
            best = std::max(best, mask.at(x + dx, y + dy) * weight);
        }
    }
    return best;
}

}  // namespace

void paintText(IndexedImage& image, const TextMask& mask, int x, int y, const LetterStyle& style) {
    Ramp outlineRamp{style.outline, 1};
    Ramp shadowRamp{style.shadow, 1};
    // The shadow is painted first so that the outline and fill land over it. Sampling at (mx - 2,
    // my - 2) shifts it two pixels down and right, which is why these loops run three past the
    // mask.
    if (style.shadow >= 0) {
        for (int my = -1; my <= mask.height + 3; ++my) {
            for (int mx = -1; mx <= mask.width + 3; ++mx) {
                float c = grown(mask, mx - 2, my - 2);
                if (c > 0.35f) paint(image, x + mx, y + my, shadowRamp, 0.0f, 1.0f);
            }
        }
    }
    for (int my = -1; my <= mask.height; ++my) {
        for (int mx = -1; mx <= mask.width; ++mx) {
            float inner = mask.at(mx, my);
            if (style.outline >= 0) {
                float c = grown(mask, mx, my);
                // The outline takes only pixels near the letters that are themselves less than
                // half covered, so it rings the fill without eating into it.
                if (c > 0.3f && inner < 0.5f) paint(image, x + mx, y + my, outlineRamp, 0.0f, 1.0f);
            }
            if (inner > 0.0f) {
                // t runs from 0 on the top mask row to 1 on the bottom: with height 11, row 5
                // gives t = 0.5 and a shade halfway between topShade and bottomShade.
                float t =
                    mask.height > 1 ? static_cast<float>(my) / static_cast<float>(mask.height - 1) : 0.0f;
                float shade = style.topShade + (style.bottomShade - style.topShade) * t;
                // Without an outline the edge is dithered; with one, the outline takes the soft edge.
                float coverage = style.outline >= 0 ? (inner >= 0.5f ? 1.0f : 0.0f) : inner;
                paint(image, x + mx, y + my, style.fill, shade, coverage);
            }
        }
    }
}

int paintTextCentred(IndexedImage& image, TextRenderer& text, const std::string& line, Face face, int size,
                     int cx, int y, const LetterStyle& style) {
    TextMask mask = text.render(line, face, size);
    paintText(image, mask, cx - mask.width / 2, y, style);
    return mask.width;
}

}  // namespace gen
