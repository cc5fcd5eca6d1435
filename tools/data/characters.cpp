// Characters as stacks of shaded, outlined shapes in a local frame of -1..1.
#include "characters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace gen {

// Skips pixels outside the picture, then compares coverage with the matrix read at (x + 3, y + 5),
// so the coverage pattern is shifted from the one ditherLevel uses for the shade at (x, y).
// Because thresholds lie in (0, 1), a coverage of 1, as drawShape always passes, paints every
// pixel inside the picture.
void paint(IndexedImage& image, int x, int y, Ramp ramp, float shade, float coverage) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return;
    if (coverage <= 0.0f || coverage < bayer(x + 3, y + 5)) return;
    // ditherLevel yields 0..count-1, so the index stays within [first, first + count). With count
    // 1, as for outlines, the pixel always gets first.
    image.at(x, y) = static_cast<uint8_t>(ramp.first + ditherLevel(shade, ramp.count, x, y));
}

namespace {

// Picks which of the four CharacterRamps a layer is painted with; rampOf maps each value to its
// ramp.
enum class Material { Body, Light, Dark, Accent };

// One shape of a character: its signed distance (local units), material, shading and whether a dark
// one-pixel outline is drawn around it.
struct Layer {
    // Signed distance in the character's local frame, negative inside. drawShape only tests its
    // sign at pixel centres.
    std::function<float(float, float)> sdf;
    Material material;
    // Shade 0..1 in the same local frame, read only at pixels found inside sdf.
    std::function<float(float, float)> shade;
    bool outlined = false;
};

// Light direction of the shading: up and to the left, toward the viewer. Its length is about
// 0.997, close to one.
constexpr float kLightX = -0.5f, kLightY = -0.6f, kLightZ = 0.62f;

// Lighting of an ellipsoid seen from the front at local (x, y).
float domeShade(float x, float y, float cx, float cy, float rx, float ry) {
    // The point as a unit-ellipse normal. nz is the front-facing depth, clamped to 0 outside the
    // ellipse, so the rim gets no diffuse term from z.
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
    float diffuse = std::max(0.0f, nx * kLightX + ny * kLightY + nz * kLightZ);
    // Blinn half vector of the light and a view straight along +z. At the centre (nx = ny = 0) the
    // diffuse term is 0.62 and the specular term is about (1.62 / 1.80)^24, roughly 0.08, which
    // gives 0.15 + 0.434 + 0.037, about 0.62.
    float hz = kLightZ + 1.0f;
    float hl = std::sqrt(kLightX * kLightX + kLightY * kLightY + hz * hz);
    float spec = std::pow(std::max(0.0f, (nx * kLightX + ny * kLightY + nz * hz) / hl), 24.0f);
    return clamp01(0.15f + 0.7f * diffuse + 0.45f * spec);
}

// Lighting of an upright cylinder of half-width rx about cx.
float columnShade(float x, float cx, float rx) {
    // The clamp keeps sqrt below real for pixels outside the half-width. The ends then act as the
    // cylinder's silhouette.
    float nx = std::clamp((x - cx) / rx, -1.0f, 1.0f);
    float nz = std::sqrt(1.0f - nx * nx);
    // Only x tilts the normal, so shading is constant down each column. At the axis diffuse is
    // 0.8, giving about 0.77. At the left edge (nx = -1) it is 0.5, giving about 0.53. At the
    // right edge it is 0, giving 0.15.
    float diffuse = std::max(0.0f, nx * kLightX + nz * 0.8f);
    return clamp01(0.15f + 0.75f * diffuse + 0.3f * std::pow(diffuse, 12.0f));
}

float sdTriangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
    // Exact distance to a triangle (negative inside).
    auto edge = [&](float px, float py, float qx, float qy) {
        // Per edge PQ it returns the squared distance from the point to the segment (h clamped to
        // 0..1 projects onto it) and the cross product, whose sign tells the side of the edge.
        float ex = qx - px, ey = qy - py, wx = x - px, wy = y - py;
        float h = clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float dx = wx - ex * h, dy = wy - ey * h;
        return std::pair<float, float>(dx * dx + dy * dy, ex * wy - ey * wx);
    };
    auto [d0, s0] = edge(ax, ay, bx, by);
    auto [d1, s1] = edge(bx, by, cx, cy);
    auto [d2, s2] = edge(cx, cy, ax, ay);
    float d = std::sqrt(std::min({d0, d1, d2}));
    // The point is inside when it lies on the same side of all three edges, for either winding of
    // the corners. The distance is the nearest edge's, taken with a minus sign inside.
    bool inside = (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    return inside ? -d : d;
}

float flat(float value) {
    return value;
}

// Each eye adds three layers in drawing order: an outlined white, a pupil shifted by lookX and a
// quarter of ry downward, then a small highlight up and left of the pupil. Later layers cover
// earlier ones.
std::vector<Layer> eyesPair(float y, float spread, float rx, float ry, float lookX) {
    std::vector<Layer> layers;
    for (float side : {-1.0f, 1.0f}) {
        float ex = side * spread;
        layers.push_back({[=](float x, float yy) { return sdEllipse(x, yy, ex, y, rx, ry); }, Material::Light,
                          [=](float x, float yy) { return 0.55f + 0.45f * domeShade(x, yy, ex, y, rx, ry); },
                          true});
        float px = ex + lookX, py = y + ry * 0.25f;
        layers.push_back({[=](float x, float yy) { return sdCircle(x, yy, px, py, rx * 0.55f); },
                          Material::Dark, [=](float, float) { return flat(0.1f); }});
        layers.push_back(
            {[=](float x, float yy) { return sdCircle(x, yy, px - rx * 0.2f, py - rx * 0.25f, rx * 0.18f); },
             Material::Light, [=](float, float) { return flat(1.0f); }});
    }
    return layers;
}

// Layers are painted in vector order, so each shape covers the ones pushed before it. Back parts
// come first and face details last.
std::vector<Layer> zorbi() {
    std::vector<Layer> l;
    // Antenna first, behind the body.
    l.push_back({[](float x, float y) { return sdSegment(x, y, 0.05f, -0.5f, 0.18f, -0.86f, 0.035f); },
                 Material::Dark, [](float, float) { return 0.3f; }});
    l.push_back({[](float x, float y) { return sdCircle(x, y, 0.2f, -0.88f, 0.1f); }, Material::Accent,
                 [](float x, float y) { return domeShade(x, y, 0.2f, -0.88f, 0.1f, 0.1f); }, true});
    // Feet, then the body.
    for (float side : {-1.0f, 1.0f}) {
        l.push_back(
            {[=](float x, float y) { return sdEllipse(x, y, side * 0.38f, 0.78f, 0.26f, 0.14f); },
             Material::Body,
             [=](float x, float y) { return 0.6f * domeShade(x, y, side * 0.38f, 0.78f, 0.26f, 0.14f); },
             true});
    }
    auto bodySdf = [](float x, float y) {
        // The x radius swells by up to 0.03 in five lobes around the centre. At angle 0 it stays
        // 0.8, and at 18 degrees (sin of pi/2) it reaches 0.83.
        float wobble = 0.03f * std::sin(std::atan2(y, x) * 5.0f);
        return sdEllipse(x, y, 0.0f, 0.12f, 0.8f + wobble, 0.66f);
    };
    l.push_back({bodySdf, Material::Body,
                 [](float x, float y) { return domeShade(x, y, 0.0f, 0.12f, 0.8f, 0.66f); }, true});
    for (Layer& eye : eyesPair(-0.02f, 0.27f, 0.17f, 0.22f, 0.04f)) l.push_back(eye);
    // Smile and cheeks.
    l.push_back({[](float x, float y) {
                     // A band 0.07 thick on a circle of radius 0.34 about (0, 0.08). Taking the
                     // max with 0.3 - y intersects it with y > 0.3, leaving the lower arc as the
                     // smile, since y grows downward.
                     float ring = std::fabs(std::hypot(x, y - 0.08f) - 0.34f) - 0.035f;
                     return std::max(ring, 0.3f - y);
                 },
                 Material::Dark, [](float, float) { return 0.15f; }});
    for (float side : {-1.0f, 1.0f}) {
        l.push_back({[=](float x, float y) { return sdEllipse(x, y, side * 0.55f, 0.3f, 0.1f, 0.06f); },
                     Material::Accent, [](float, float) { return 0.55f; }});
    }
    return l;
}

// Built in order: legs, body, lighter top band, two outlined eye squares each with a small dark
// pupil offset right and down, then the mouth bar.
std::vector<Layer> cube() {
    std::vector<Layer> l;
    for (float side : {-1.0f, 1.0f}) {
        l.push_back(
            {[=](float x, float y) { return sdSegment(x, y, side * 0.3f, 0.6f, side * 0.36f, 0.92f, 0.07f); },
             Material::Dark, [](float, float) { return 0.3f; }});
    }
    l.push_back({[](float x, float y) { return sdBox(x, y, 0.0f, -0.02f, 0.7f, 0.66f, 0.14f); },
                 Material::Body,
                 [](float x, float y) {
                     // The shade falls linearly to the lower right: 0.85 at (-0.7, -0.7), 0.25 at
                     // (0.7, 0.7).
                     return clamp01(0.85f - 0.35f * (x + 0.7f) / 1.4f - 0.25f * (y + 0.7f) / 1.4f);
                 },
                 true});
    // A lighter top face.
    l.push_back({[](float x, float y) { return sdBox(x, y, 0.0f, -0.56f, 0.6f, 0.06f, 0.05f); },
                 Material::Body, [](float, float) { return 0.97f; }});
    for (float side : {-1.0f, 1.0f}) {
        l.push_back({[=](float x, float y) { return sdBox(x, y, side * 0.28f, -0.12f, 0.15f, 0.15f, 0.0f); },
                     Material::Light, [](float, float) { return 0.9f; }, true});
        l.push_back(
            {[=](float x, float y) { return sdBox(x, y, side * 0.28f + 0.05f, -0.08f, 0.07f, 0.07f, 0.0f); },
             Material::Dark, [](float, float) { return 0.05f; }});
    }
    l.push_back({[](float x, float y) { return sdBox(x, y, 0.0f, 0.3f, 0.26f, 0.04f, 0.0f); }, Material::Dark,
                 [](float, float) { return 0.1f; }});
    return l;
}

// Two dark legs, the outlined triangle body with apex at y = -0.9, a single eye built from white,
// accent iris and dark pupil, and a dark mouth dot.
std::vector<Layer> pyramid() {
    std::vector<Layer> l;
    for (float side : {-1.0f, 1.0f}) {
        l.push_back(
            {[=](float x, float y) { return sdSegment(x, y, side * 0.35f, 0.6f, side * 0.5f, 0.93f, 0.06f); },
             Material::Dark, [](float, float) { return 0.3f; }});
    }
    l.push_back(
        {[](float x, float y) { return sdTriangle(x, y, 0.0f, -0.9f, 0.85f, 0.72f, -0.85f, 0.72f) + 0.0f; },
         Material::Body,
         [](float x, float y) {
             // Two flat faces split at x = 0. The left side falls from 0.85 at the apex to 0.65 at
             // the base (y = 0.7), and the right from 0.45 to 0.25, across the 1.6 units of
             // height.
             return x < 0 ? 0.85f - 0.2f * (y + 0.9f) / 1.6f : 0.45f - 0.2f * (y + 0.9f) / 1.6f;
         },
         true});
    // One big eye.
    l.push_back({[](float x, float y) { return sdEllipse(x, y, 0.0f, 0.1f, 0.26f, 0.22f); }, Material::Light,
                 [](float x, float y) { return 0.5f + 0.5f * domeShade(x, y, 0.0f, 0.1f, 0.26f, 0.22f); },
                 true});
    l.push_back({[](float x, float y) { return sdCircle(x, y, -0.05f, 0.13f, 0.12f); }, Material::Accent,
                 [](float, float) { return 0.5f; }});
    l.push_back({[](float x, float y) { return sdCircle(x, y, -0.05f, 0.13f, 0.06f); }, Material::Dark,
                 [](float, float) { return 0.05f; }});
    l.push_back({[](float x, float y) { return sdCircle(x, y, 0.0f, 0.48f, 0.07f); }, Material::Dark,
                 [](float, float) { return 0.1f; }});
    return l;
}

// The ring wraps the ball by being split in two. The part with y < 0.28 is drawn before the ball
// so the ball covers it, and the part with y > 0.28 is drawn after.
std::vector<Layer> orb() {
    std::vector<Layer> l;
    // The back half of the ring, then the ball, then the front half.
    auto ring = [](float x, float y) { return std::fabs(sdEllipse(x, y, 0.0f, 0.28f, 0.95f, 0.2f)) - 0.05f; };
    // Taking the max with y - 0.28 keeps only y < 0.28, the upper part behind the ball. The shade
    // brightens toward x = 0.
    l.push_back({[=](float x, float y) { return std::max(ring(x, y), y - 0.28f); }, Material::Accent,
                 [](float x, float) { return 0.4f + 0.4f * (1.0f - std::fabs(x)); }, true});
    l.push_back({[](float x, float y) { return sdCircle(x, y, 0.0f, 0.0f, 0.66f); }, Material::Body,
                 [](float x, float y) { return domeShade(x, y, 0.0f, 0.0f, 0.66f, 0.66f); }, true});
    l.push_back({[=](float x, float y) { return std::max(ring(x, y), 0.28f - y); }, Material::Accent,
                 [](float x, float) { return 0.5f + 0.5f * (1.0f - std::fabs(x)); }, true});
    // Sleepy eyes: lower halves of ellipses.
    for (float side : {-1.0f, 1.0f}) {
        float ex = side * 0.24f;
        // Keeping only y > -0.2 cuts the white just above its centre at -0.18. The pupil is cut at
        // -0.19, so both read as lids half closed.
        l.push_back(
            {[=](float x, float y) { return std::max(sdEllipse(x, y, ex, -0.18f, 0.15f, 0.14f), -0.2f - y); },
             Material::Light, [](float, float) { return 0.9f; }, true});
        l.push_back(
            {[=](float x, float y) { return std::max(sdCircle(x, y, ex, -0.12f, 0.07f), -0.19f - y); },
             Material::Dark, [](float, float) { return 0.05f; }});
    }
    l.push_back({[](float x, float y) { return sdEllipse(x, y, 0.05f, 0.12f, 0.1f, 0.05f); }, Material::Dark,
                 [](float, float) { return 0.1f; }});
    return l;
}

// The layers are symmetric pairs first: legs, feet, upper arms, forearms and hand balls. Then come
// the torso, chest panel, three lights, neck, antenna, head and visor, each covering what came
// before.
std::vector<Layer> robot() {
    // Local frame: x in -0.55..0.55, y in -1..1.
    std::vector<Layer> l;
    for (float side : {-1.0f, 1.0f}) {
        // Legs and raised arms.
        l.push_back({[=](float x, float y) {
                         return sdSegment(x, y, side * 0.14f, 0.45f, side * 0.17f, 0.9f, 0.07f);
                     },
                     Material::Body,
                     [=](float x, float) { return 0.7f * columnShade(x, side * 0.16f, 0.07f); }, true});
        l.push_back({[=](float x, float y) { return sdBox(x, y, side * 0.19f, 0.93f, 0.11f, 0.05f, 0.03f); },
                     Material::Dark, [](float, float) { return 0.35f; }});
        l.push_back({[=](float x, float y) {
                         return sdSegment(x, y, side * 0.3f, -0.2f, side * 0.45f, -0.55f, 0.055f);
                     },
                     Material::Body,
                     [=](float x, float) { return 0.8f * columnShade(x, side * 0.38f, 0.12f); }, true});
        l.push_back({[=](float x, float y) {
                         return sdSegment(x, y, side * 0.45f, -0.55f, side * 0.4f, -0.85f, 0.05f);
                     },
                     Material::Body,
                     [=](float x, float) { return 0.8f * columnShade(x, side * 0.42f, 0.08f); }, true});
        l.push_back(
            {[=](float x, float y) { return sdCircle(x, y, side * 0.4f, -0.9f, 0.08f); }, Material::Accent,
             [=](float x, float y) { return domeShade(x, y, side * 0.4f, -0.9f, 0.08f, 0.08f); }, true});
    }
    l.push_back({[](float x, float y) { return sdBox(x, y, 0.0f, 0.08f, 0.3f, 0.4f, 0.08f); }, Material::Body,
                 [](float x, float) { return columnShade(x, 0.0f, 0.3f); }, true});
    l.push_back({[](float x, float y) { return sdBox(x, y, 0.0f, 0.1f, 0.16f, 0.14f, 0.04f); },
                 Material::Dark, [](float, float) { return 0.2f; }});
    for (int k = 0; k < 3; ++k) {
        // Three lights on a diagonal: k = 0, 1, 2 puts them at x -0.07, 0, 0.07 and y 0.02, 0.10,
        // 0.18.
        float ly = 0.02f + 0.08f * static_cast<float>(k);
        l.push_back({[=](float x, float y) {
                         return sdCircle(x, y, -0.07f + 0.07f * static_cast<float>(k), ly, 0.028f);
                     },
                     Material::Accent, [](float, float) { return 0.9f; }});
    }
    // Neck, head, visor, antenna.
    l.push_back({[](float x, float y) { return sdBox(x, y, 0.0f, -0.36f, 0.06f, 0.05f, 0.0f); },
                 Material::Dark, [](float, float) { return 0.4f; }});
    l.push_back({[](float x, float y) { return sdSegment(x, y, 0.0f, -0.72f, 0.0f, -0.9f, 0.018f); },
                 Material::Dark, [](float, float) { return 0.4f; }});
    l.push_back({[](float x, float y) { return sdCircle(x, y, 0.0f, -0.93f, 0.04f); }, Material::Accent,
                 [](float, float) { return 1.0f; }});
    l.push_back({[](float x, float y) { return sdBox(x, y, 0.0f, -0.55f, 0.22f, 0.17f, 0.09f); },
                 Material::Body, [](float x, float y) { return domeShade(x, y, 0.0f, -0.55f, 0.25f, 0.2f); },
                 true});
    l.push_back({[](float x, float y) { return sdBox(x, y, 0.0f, -0.56f, 0.16f, 0.05f, 0.04f); },
                 Material::Accent,
                 [](float x, float) { return 0.35f + 0.6f * clamp01(1.0f - std::fabs(x + 0.05f) * 6.0f); }});
    return l;
}

std::vector<Layer> layersOf(Character who) {
    switch (who) {
        case Character::Zorbi:
            return zorbi();
        case Character::Cube:
            return cube();
        case Character::Pyramid:
            return pyramid();
        case Character::Orb:
            return orb();
        case Character::Robot:
            return robot();
    }
    // Reached only for a value outside the listed characters, and then no layers are drawn.
    return {};
}

Ramp rampOf(Material material, const CharacterRamps& ramps) {
    switch (material) {
        case Material::Body:
            return ramps.body;
        case Material::Light:
            return ramps.light;
        case Material::Dark:
            return ramps.dark;
        case Material::Accent:
            return ramps.accent;
    }
    // Fallback for a value outside the four materials.
    return ramps.body;
}

}  // namespace

void drawShape(IndexedImage& image, int x0, int y0, int x1, int y1, const PixelFunction& sdf, Ramp ramp,
               const PixelFunction& shade, int outline) {
    // The box grows by a pixel on every side for the outline.
    const int w = x1 - x0 + 2, h = y1 - y0 + 2;
    // A box with x1 <= x0 or y1 <= y0 has no pixels. The padded grid is then two wide or less, and
    // nothing is drawn.
    if (w <= 2 || h <= 2) return;
    // The inside flags are indexed in padded coordinates: bx = 1 is column x0. With x0 = 10 and x1
    // = 20, w = 12, bx 1..10 are x 10..19, and bx 0 and 11 are the outline columns 9 and 20.
    std::vector<uint8_t> inside(static_cast<size_t>(w) * h);
    auto in = [&](int bx, int by) {
        // The padding ring always reads as outside. Neighbour tests at the box border then need no
        // special case, and outline pixels can fall one pixel beyond the box.
        return bx >= 1 && by >= 1 && bx < w - 1 && by < h - 1 &&
               inside[static_cast<size_t>(by) * w + bx] != 0;
    };
    // A pixel belongs to the shape when its centre does, a coverage of one half or more.
    for (int by = 1; by < h - 1; ++by) {
        for (int bx = 1; bx < w - 1; ++bx) {
            float px = static_cast<float>(x0 + bx - 1) + 0.5f, py = static_cast<float>(y0 + by - 1) + 0.5f;
            inside[static_cast<size_t>(by) * w + bx] = sdf(px, py) < 0.0f ? 1 : 0;
        }
    }
    // Two passes are needed because the outline test looks at all four neighbours, which must
    // already be classified.
    for (int by = 0; by < h; ++by) {
        for (int bx = 0; bx < w; ++bx) {
            int x = x0 + bx - 1, y = y0 + by - 1;
            if (in(bx, by)) {
                paint(image, x, y, ramp, shade(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                      1.0f);
            } else if (outline >= 0 &&
                       (in(bx - 1, by) || in(bx + 1, by) || in(bx, by - 1) || in(bx, by + 1))) {
                // The outline is 4-connected: only pixels sharing an edge with the shape. It is
                // written with a one-entry ramp at index outline, and it can overwrite earlier
                // layers next to the shape.
                paint(image, x, y, {outline, 1}, 0.0f, 1.0f);
            }
        }
    }
}

void drawCharacter(IndexedImage& image, Character who, float cx, float cy, float size,
                   const CharacterRamps& ramps) {
    // The box covers 1.1 × size on each side of the centre. The +1 makes the ceiling inclusive,
    // since drawShape treats x1 and y1 as exclusive. With cx = 100 and size = 40 this gives x0 =
    // 56 and x1 = 145.
    const int x0 = static_cast<int>(std::floor(cx - size * 1.1f)),
              x1 = static_cast<int>(std::ceil(cx + size * 1.1f)) + 1;
    const int y0 = static_cast<int>(std::floor(cy - size * 1.1f)),
              y1 = static_cast<int>(std::ceil(cy + size * 1.1f)) + 1;
    // Every layer scans the same box, so the cost grows with the layer count times the box area.
    for (const Layer& layer : layersOf(who)) {
        // The layer's functions take the character's frame, -1..1 across its box.
        auto local = [&](const std::function<float(float, float)>& f) {
            // Maps a picture point to the local frame: pixel (cx + size, cy) becomes (1, 0). f is
            // held by reference and is only used while drawShape runs within this iteration.
            return [&f, cx, cy, size](float x, float y) { return f((x - cx) / size, (y - cy) / size); };
        };
        // The outline uses the dark ramp's darkest entry.
        drawShape(image, x0, y0, x1, y1, local(layer.sdf), rampOf(layer.material, ramps), local(layer.shade),
                  layer.outlined ? ramps.dark.first : -1);
    }
}

}  // namespace gen
