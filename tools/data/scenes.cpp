// Full-screen scenes: the picture in three bands (block 11) and the closing picture (block 9).
#include <algorithm>
#include <cmath>

#include "characters.h"
#include "data_set.h"
#include "lettering.h"

namespace gen {
namespace {

constexpr int kWidth = 320, kHeight = 200;

// Share of [a, b] covered by lines of half-width h (in periods) centred on every whole number.
float lineShare(float a, float b, float h) {
    auto integral = [h](float t) {
        float whole = std::floor(t), f = t - whole;
        return whole * 2.0f * h + std::min(f, h) + std::max(0.0f, f - (1.0f - h));
    };
    return (integral(b) - integral(a)) / (b - a);
}

// Brightness (0 to 1) of the floor's grid at pixel (fx, fy) (its centre): lines across at every unit of
// depth and lines along every unit sideways, in perspective from the horizon row, each one pixel wide.
// Each family is integrated exactly over the pixel's footprint on the floor (four sub-rows down the pixel
// for the slanted lines along) and fades out where its lines come closer than about three pixels (measured
// across them), so toward the horizon the grid thins into the ground rather than into a scatter of dots.
float gridCoverage(float fx, float fy, float centreX, float horizon) {
    // Large tiles (a low camera): the band shows the floor only from 7 to 48 rows under the horizon, and
    // lines there stay far enough apart to be drawn.
    constexpr float kTileWide = 60.0f, kTileDeep = 0.7f;
    auto depthAt = [horizon](float y) { return 200.0f / (y - horizon + 2.0f); };
    auto crisp = [](float share) { return smoothstep(0.2f, 0.8f, share); };
    float along = 0.0f;
    for (int k = 0; k < 4; ++k) {
        float depth = depthAt(fy - 0.5f + (static_cast<float>(k) + 0.5f) / 4.0f);
        float perPixel = depth / kTileWide;  // tiles a pixel spans sideways
        float left = (fx - 0.5f - centreX) * perPixel, right = left + perPixel;
        // A line along leans by `lean` pixels a row; it is one pixel wide across its own direction, so
        // wider along the row, and its steps join up.
        float lean = std::fabs(fx - centreX) / (fy - horizon + 2.0f);
        float stretch = std::sqrt(1.0f + lean * lean);
        float halfWidth = std::min(0.5f, perPixel * 0.5f * stretch);
        float gap = 1.0f / (perPixel * stretch);  // pixels between neighbouring lines, across them
        along += crisp(lineShare(left, right, halfWidth)) * smoothstep(1.5f, 4.0f, gap) / 4.0f;
    }
    // Depth falls down the screen, so the pixel's far edge is its top.
    float far = depthAt(fy - 0.5f) * kTileDeep, close = depthAt(fy + 0.5f) * kTileDeep;
    float perRow = far - close;
    float across =
        crisp(lineShare(close, far, std::min(0.5f, perRow * 0.5f))) * smoothstep(1.5f, 4.0f, 1.0f / perRow);
    return std::max(along, across);  // where lines cross, no brighter node
}

// Block 11: a striped sun over a grid floor, composed for the three bands that are ever shown: the top of
// the sun in rows 38 to 82, its striped lower half and the mountains in rows 84 to 131, the grid floor
// with the sun's reflection and the group's name in rows 133 to 174.
IndexedImage bandPicture(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    setRamp(pal, 0, 64, {{0.0f, {2, 0, 10}}, {0.55f, {20, 2, 30}}, {1.0f, {52, 12, 36}}});
    setRamp(pal, 64, 64, {{0.0f, {63, 10, 36}}, {0.5f, {63, 36, 16}}, {1.0f, {63, 62, 28}}});
    setRamp(pal, 128, 32, {{0.0f, {1, 0, 6}}, {1.0f, {14, 4, 24}}});
    setRamp(pal, 160, 32, {{0.0f, {2, 0, 8}}, {0.5f, {10, 4, 30}}, {1.0f, {20, 60, 63}}});
    setRamp(pal, 192, 56,
            {{0.0f, {4, 6, 20}},
             {0.35f, {20, 40, 60}},
             {0.5f, {63, 63, 63}},
             {0.6f, {40, 20, 8}},
             {1.0f, {63, 50, 20}}});
    setColor(pal, 248, {1, 0, 4});
    constexpr float kSunX = 160.0f, kSunY = 120.0f, kSunR = 80.0f, kHorizon = 126.0f;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            // Sky brightening toward the horizon.
            float sky = clamp01((fy - 20.0f) / (kHorizon - 20.0f));
            image.at(x, y) = static_cast<uint8_t>(ditherLevel(sky * sky, 64, x, y));
            if (fy < kHorizon) {
                // The sun, cut by stripes that widen toward the horizon.
                float d = sdCircle(fx, fy, kSunX, kSunY, kSunR);
                float stripe = 0.0f;
                if (fy > 82.0f) {
                    float phase = std::fmod(fy - 82.0f, 9.0f);
                    float gap = 1.0f + (fy - 82.0f) / 10.0f;
                    stripe = phase < gap ? 1.0f : 0.0f;
                }
                float t = clamp01((fy - (kSunY - kSunR)) / (kHorizon - (kSunY - kSunR)));
                if (stripe < 0.5f) paint(image, x, y, {64, 64}, 1.0f - t, cover(d, 1.0f));
                // Mountains.
                // Mountains on both sides, a valley in the middle where the sun sets.
                float side = smoothstep(30.0f, 150.0f, std::fabs(fx - kSunX));
                float ridge = kHorizon - 3.0f - side * (16.0f + 10.0f * std::fabs(std::sin(fx * 0.045f))) -
                              3.0f * tileFbm(fx, 0, 256, 16, 3, 111);
                if (fy > ridge) paint(image, x, y, {128, 32}, 0.2f + 0.7f * (fy - ridge) / 40.0f, 1.0f);
            } else {
                // Grid floor in perspective, with the sun mirrored in it: the lines are box-filtered over
                // the pixel, so where they crowd toward the horizon they melt into an even haze instead
                // of breaking into dots, and they fade out before they get there.
                float near = clamp01((fy - kHorizon) / 60.0f);
                float line = gridCoverage(fx, fy, kSunX, kHorizon);
                float reflection = std::exp(-std::pow((fx - kSunX) / 50.0f, 2.0f)) * (1.0f - near) * 0.5f;
                float base = 0.12f + 0.2f * near + reflection;
                float strength = (0.35f + 0.5f * near) * smoothstep(0.0f, 0.25f, near);
                // The smooth ground is dithered; the lines are added in whole levels, undithered, so a
                // faint line stays a steady line and not a trail of dots.
                int level =
                    ditherLevel(base, 32, x, y) + static_cast<int>(std::lround(line * strength * 31.0f));
                image.at(x, y) = static_cast<uint8_t>(160 + std::min(level, 31));
            }
        }
    }
    LetterStyle chrome{{192, 56}, 248, 248, 0.0f, 1.0f};
    paintTextCentred(image, text, "qirsa", Face::SansBold, 33, 160, 133, chrome);
    return image;
}

// Block 9: the closing picture: the whole cast on a hill under the stars, and the end.
IndexedImage closingPicture(TextRenderer& text) {
    IndexedImage image(kWidth, kHeight);
    auto& pal = image.palette;
    setRamp(pal, 0, 48, {{0.0f, {0, 0, 4}}, {0.7f, {6, 4, 20}}, {1.0f, {22, 10, 32}}});
    setRamp(pal, 48, 16, {{0.0f, {20, 20, 30}}, {1.0f, {63, 63, 56}}});
    setRamp(pal, 64, 32, {{0.0f, {1, 3, 2}}, {1.0f, {10, 24, 16}}});
    setRamp(pal, 176, 6, {{0.0f, {40, 40, 44}}, {1.0f, {63, 63, 63}}});
    setRamp(pal, 182, 4, {{0.0f, {1, 1, 3}}, {1.0f, {10, 8, 16}}});
    setRamp(pal, 206, 42, {{0.0f, {36, 8, 0}}, {0.5f, {63, 40, 6}}, {1.0f, {63, 63, 50}}});
    setColor(pal, 248, {2, 0, 6});
    setColor(pal, 249, {4, 2, 12});
    struct Member {
        Character who;
        float x, y, size;
        Rgb dark, mid, bright, accent;
    };
    const Member cast[5] = {
        {Character::Robot, 42, 124, 44, {4, 6, 10}, {24, 30, 40}, {56, 60, 63}, {63, 40, 8}},
        {Character::Cube, 100, 150, 22, {10, 4, 0}, {50, 26, 4}, {63, 56, 30}, {63, 20, 10}},
        {Character::Zorbi, 160, 138, 36, {2, 12, 2}, {18, 46, 10}, {50, 63, 30}, {63, 30, 40}},
        {Character::Pyramid, 220, 150, 22, {2, 4, 14}, {14, 26, 54}, {44, 56, 63}, {60, 50, 10}},
        {Character::Orb, 276, 146, 24, {14, 2, 14}, {44, 12, 46}, {63, 44, 63}, {20, 50, 60}},
    };
    for (int i = 0; i < 5; ++i) {
        setRamp(pal, 96 + 16 * i, 16, {{0.0f, cast[i].dark}, {0.6f, cast[i].mid}, {1.0f, cast[i].bright}});
        setRamp(pal, 186 + 4 * i, 4, {{0.0f, mix(cast[i].accent, {0, 0, 0}, 0.5f)}, {1.0f, cast[i].accent}});
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float aurora = 0.5f + 0.5f * tileFbm(fx, fy * 3.0f, 256, 4, 3, 91);
            float v = 0.1f + 0.5f * (fy / 200.0f) +
                      0.35f * aurora * std::exp(-std::pow((fy - 70.0f) / 30.0f, 2.0f));
            image.at(x, y) = static_cast<uint8_t>(ditherLevel(v, 48, x, y));
            float hill = 168.0f - 14.0f * std::cos((fx - 160.0f) / 160.0f * 1.4f) +
                         3.0f * tileFbm(fx, 1, 256, 16, 2, 92);
            if (fy > hill)
                paint(image, x, y, {64, 32}, 0.7f - 0.5f * clamp01((fy - hill) / 40.0f),
                      cover(hill - fy, 1.0f));
        }
    }
    for (int i = 0; i < 140; ++i) {
        int x = static_cast<int>(hash01(static_cast<uint32_t>(i), 93) * 320.0f);
        int y = static_cast<int>(hash01(static_cast<uint32_t>(i), 94) * 120.0f);
        image.at(x, y) =
            static_cast<uint8_t>(48 + static_cast<int>(hash01(static_cast<uint32_t>(i), 95) * 15.0f));
    }
    for (int i = 0; i < 5; ++i) {
        const Member& m = cast[i];
        drawCharacter(image, m.who, m.x, m.y, m.size,
                      {{96 + 16 * i, 16}, {176, 6}, {182, 4}, {186 + 4 * i, 4}});
    }
    LetterStyle gold{{206, 42}, 248, 249, 1.0f, 0.3f};
    paintTextCentred(image, text, "the end", Face::SerifBold, 40, 160, 14, gold);
    LetterStyle small{{206, 42}, 248, -1, 0.8f, 0.5f};
    paintTextCentred(image, text, "thanks for watching - qirsa", Face::SerifItalic, 14, 160, 62, small);
    return image;
}

}  // namespace

void buildScenes(DataSet& set, TextRenderer& text) {
    set.images[8] = closingPicture(text);
    set.images[10] = bandPicture(text);
}

}  // namespace gen
