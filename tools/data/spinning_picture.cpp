// Block 7: the picture that turns under the poem, the credits and the greetings. Only colours 16 to 20
// of its palette are taken (the font's palette supplies the rest), so it is drawn in those five shades
// on colour 0, which shows the black behind it: a sun wheel of rays, rings and a star.
#include <algorithm>
#include <cmath>

#include "data_set.h"

namespace gen {

namespace {

constexpr int kFirst = 16, kLevels = 5;

// The five shades, dark violet to pale lilac, kept dim so the captions over them stay readable.
constexpr Rgb kShades[kLevels] = {{3, 2, 10}, {8, 5, 20}, {15, 9, 30}, {25, 16, 42}, {40, 30, 56}};

}  // namespace

void setSpinningPictureShades(std::array<uint8_t, 768>& palette) {
    for (int i = 0; i < kLevels; ++i) setColor(palette, kFirst + i, kShades[i]);
}

void buildSpinningPicture(DataSet& set, TextRenderer&) {
    IndexedImage image(256, 256);
    // The rest of the palette is never shown; a plain grey ramp keeps the exported picture honest.
    for (int c = 0; c < 256; ++c) setColor(image.palette, c, {c / 4.0f, c / 4.0f, c / 4.0f});
    setSpinningPictureShades(image.palette);
    constexpr float kCx = 128.0f, kCy = 120.0f;  // the middle of the shown rows 0 to 239
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            float dx = static_cast<float>(x) + 0.5f - kCx, dy = static_cast<float>(y) + 0.5f - kCy;
            float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            // Light from the upper left, as a shade offset for bevelled parts.
            float facing = -(dx * 0.6f + dy * 0.8f) / std::max(r, 1.0f);
            float level = -1.0f;  // -1: transparent
            // Outer ring with a bevel.
            float ringD = std::fabs(r - 106.0f);
            if (ringD < 9.0f)
                level = 2.2f + 1.6f * facing * (r > 106.0f ? -0.6f : 1.0f) * (ringD / 9.0f) +
                        (ringD < 2.0f ? 1.2f : 0.0f);
            // Beads on the ring.
            for (int k = 0; k < 24; ++k) {
                float ba = 2.0f * kPi * static_cast<float>(k) / 24.0f;
                float bd = std::hypot(dx - 106.0f * std::cos(ba), dy - 106.0f * std::sin(ba));
                if (bd < 4.0f) level = 3.6f - bd * 0.25f;
            }
            // Sixteen rays, each pointed, between the ring and the disc.
            float sector = a / (2.0f * kPi) * 16.0f;
            float within = sector - std::floor(sector) - 0.5f;  // -0.5..0.5 across a ray's sector
            float width = 0.42f * (1.0f - (r - 62.0f) / 40.0f);
            if (r > 60.0f && r < 96.0f && std::fabs(within) < width) {
                float side = within > 0 ? 1.0f : -1.0f;
                level =
                    1.6f + 1.2f * side * (facing > 0 ? 0.6f : -0.6f) + 0.8f * (1.0f - (r - 60.0f) / 36.0f);
            }
            // Inner disc: dark, with a thin ring and an eight-pointed star.
            if (r < 56.0f) {
                level = 0.4f + 0.6f * (r / 56.0f);
                if (std::fabs(r - 48.0f) < 1.6f) level = 3.0f;
                float star = std::cos(a * 8.0f);
                float starRadius = 22.0f + 16.0f * star * star * star * star;
                if (r < starRadius) level = 1.2f + 2.0f * (1.0f - r / starRadius) + facing * 0.6f;
                if (r < 7.0f) level = 4.4f;
            }
            if (level < 0.0f) continue;
            int shade = std::clamp(static_cast<int>(level + bayer(x, y) - 0.5f), 0, kLevels - 1);
            image.at(x, y) = static_cast<uint8_t>(kFirst + shade);
        }
    }
    set.images[6] = image;
}

}  // namespace gen
