// The 256x256 textures: seamless tiles for the warps (blocks 1, 2, 6), two spare pictures (3, 4), the
// bump height map of the ball (5) and the kaleidoscope picture (8).
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/data_layout.h"
#include "data_set.h"
#include "sphere_rows.h"

namespace gen {
namespace {

constexpr int kTile = 256;

// Block 1: embossed contour bands of a smooth, domain-warped noise height, four hues in turn, each band
// lit as a terrace. Shown with its channels rotated, so the hues are picked to rotate into good ones
// (blue to red, teal to violet, gold to sea green, coral to green).
IndexedImage contourTile() {
    IndexedImage image(kTile, kTile);
    const Rgb hues[4] = {{12, 22, 60}, {8, 50, 44}, {62, 46, 10}, {60, 24, 20}};
    for (int k = 0; k < 4; ++k) {
        setRamp(image.palette, 64 * k, 64,
                {{0.0f, mix(hues[k], {0, 0, 0}, 0.9f)},
                 {0.75f, hues[k]},
                 {1.0f, mix(hues[k], {63, 63, 63}, 0.45f)}});
    }
    Field height(kTile, kTile);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float wx = tileFbm(fx, fy, kTile, 2, 3, 11) * 40.0f;
            float wy = tileFbm(fx, fy, kTile, 2, 3, 12) * 40.0f;
            height.at(x, y) = tileFbm(fx + wx, fy + wy, kTile, 3, 3, 13) * 3.2f;
        }
    }
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float h = height.at(x, y);
            float band = std::floor(h * 2.0f);
            float within = h * 2.0f - band;  // 0 at a band's lower edge, 1 at its upper edge
            int hue = static_cast<int>(band) & 3;
            float gx = height.wrapped(x + 1, y) - height.wrapped(x - 1, y);
            float gy = height.wrapped(x, y + 1) - height.wrapped(x, y - 1);
            float light = clamp01(0.5f - (gx * 0.6f + gy * 0.8f) * 12.0f);
            float terrace = 0.35f + 0.65f * std::sqrt(clamp01(within * 4.0f));
            float shade = clamp01(terrace * (0.3f + 0.6f * light) + 0.2f * smoothstep(0.85f, 1.0f, within));
            image.at(x, y) = static_cast<uint8_t>(64 * hue + ditherLevel(shade, 64, x, y));
        }
    }
    return image;
}

// Shading of a lit ball of radius r at offset (dx, dy) from its centre: 0 at the rim, 1 in the highlight.
float ballShade(float dx, float dy, float r) {
    float nx = dx / r, ny = dy / r;
    float nz2 = 1.0f - nx * nx - ny * ny;
    if (nz2 <= 0) return 0.0f;
    float nz = std::sqrt(nz2);
    float lx = -0.45f, ly = -0.55f, lz = 0.70f;
    float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    float hz = lz + 1.0f;
    float hlen = std::sqrt(lx * lx + ly * ly + hz * hz);
    float spec = std::pow(std::max(0.0f, (nx * lx + ny * ly + nz * hz) / hlen), 30.0f);
    return clamp01(0.12f + 0.7f * diffuse + 0.5f * spec);
}

// Block 2: a grid of glossy balls, two colours in a checker, over a dark circuit of noise ridges: bold
// shapes that show every bend of a warp.
IndexedImage ballTile() {
    IndexedImage image(kTile, kTile);
    setRamp(image.palette, 0, 96, {{0.0f, {0, 0, 4}}, {0.5f, {10, 4, 22}}, {1.0f, {28, 14, 44}}});
    setRamp(image.palette, 96, 80,
            {{0.0f, {8, 0, 0}}, {0.4f, {44, 10, 2}}, {0.75f, {62, 40, 8}}, {1.0f, {63, 63, 52}}});
    setRamp(image.palette, 176, 80,
            {{0.0f, {0, 4, 10}}, {0.4f, {4, 26, 44}}, {0.75f, {20, 54, 62}}, {1.0f, {60, 63, 63}}});
    constexpr int kCell = 64;
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float n = tileFbm(fx, fy, kTile, 8, 4, 21);
            float ridge = 1.0f - std::fabs(n) * 3.0f;
            float glow = tileFbm(fx, fy, kTile, 2, 2, 22);
            float background = clamp01(0.2f + 0.6f * std::pow(clamp01(ridge), 4.0f) + 0.1f * glow);
            int cx = x / kCell, cy = y / kCell;
            float dx = fx + 0.5f - (static_cast<float>(cx) + 0.5f) * kCell;
            float dy = fy + 0.5f - (static_cast<float>(cy) + 0.5f) * kCell;
            float r = 25.0f;
            float d = std::hypot(dx, dy);
            // Drop shadow to the lower right.
            float shadow = cover(std::hypot(dx - 5.0f, dy - 6.0f) - r, 6.0f);
            background *= 1.0f - 0.6f * shadow;
            uint8_t pixel = static_cast<uint8_t>(ditherLevel(background, 96, x, y));
            float inside = cover(d - r, 1.2f);
            if (inside > bayer(x + 3, y + 5)) {
                bool warm = ((cx + cy) & 1) == 0;
                int first = warm ? 96 : 176;
                float shade = ballShade(dx, dy, r);
                pixel = static_cast<uint8_t>(first + ditherLevel(shade, 80, x, y));
            }
            image.at(x, y) = pixel;
        }
    }
    return image;
}

// Block 6: bevelled stone cells of four colours, lit from the upper left, repeating every 256 pixels.
IndexedImage stoneTile() {
    IndexedImage image(kTile, kTile);
    setRamp(image.palette, 0, 64, {{0.0f, {2, 1, 0}}, {0.6f, {36, 22, 10}}, {1.0f, {63, 52, 36}}});
    setRamp(image.palette, 64, 64, {{0.0f, {0, 2, 1}}, {0.6f, {10, 34, 20}}, {1.0f, {44, 63, 46}}});
    setRamp(image.palette, 128, 64, {{0.0f, {1, 0, 3}}, {0.6f, {24, 14, 40}}, {1.0f, {54, 46, 63}}});
    setRamp(image.palette, 192, 64, {{0.0f, {2, 0, 0}}, {0.6f, {42, 12, 12}}, {1.0f, {63, 44, 36}}});
    Field height(kTile, kTile);
    Field ids(kTile, kTile);
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float f1, f2;
            int id;
            float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
            float jx = tileFbm(fx, fy, kTile, 8, 3, 61) * 6.0f;
            tileCells(fx + jx, fy - jx, kTile, 6, 62, &f1, &f2, &id);
            float edge = f2 - f1;
            height.at(x, y) = smoothstep(1.0f, 9.0f, edge) * 8.0f + tileFbm(fx, fy, kTile, 16, 3, 63) * 1.5f;
            ids.at(x, y) = static_cast<float>(id);
        }
    }
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float gx = height.wrapped(x + 1, y) - height.wrapped(x - 1, y);
            float gy = height.wrapped(x, y + 1) - height.wrapped(x, y - 1);
            float nx = -gx, ny = -gy, nz = 2.0f;
            float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            float light = (nx * -0.5f + ny * -0.6f + nz * 0.62f) / len;
            float flatness = height.at(x, y) / 8.0f;
            float shade = clamp01(0.1f + 0.75f * light * (0.35f + 0.65f * flatness));
            int id = static_cast<int>(ids.at(x, y));
            int ramp = static_cast<int>(hash01(static_cast<uint32_t>(id), 64) * 4.0f) & 3;
            image.at(x, y) = static_cast<uint8_t>(ramp * 64 + ditherLevel(shade, 64, x, y));
        }
    }
    return image;
}

// Block 3: wood rings. Block 4: a soft plasma. Read by no effect, kept as tidy pictures.
IndexedImage woodTile() {
    IndexedImage image(kTile, kTile);
    setRamp(image.palette, 0, 256, {{0.0f, {12, 5, 1}}, {0.5f, {38, 20, 6}}, {1.0f, {58, 40, 18}}});
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float n = tileFbm(fx, fy, kTile, 4, 4, 31);
            float rings = 0.5f + 0.5f * std::sin((fx / 256.0f * 2.0f * kPi) * 3.0f + n * 14.0f);
            float grain = tileFbm(fx, fy, kTile, 32, 2, 32) * 0.15f;
            image.at(x, y) = static_cast<uint8_t>(ditherLevel(0.2f + 0.6f * rings + grain, 256, x, y));
        }
    }
    return image;
}

IndexedImage plasmaTile() {
    IndexedImage image(kTile, kTile);
    setRamp(image.palette, 0, 256,
            {{0.0f, {0, 0, 20}}, {0.33f, {40, 0, 40}}, {0.66f, {63, 40, 0}}, {1.0f, {0, 0, 20}}});
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float a = 2.0f * kPi * static_cast<float>(x) / 256.0f,
                  b = 2.0f * kPi * static_cast<float>(y) / 256.0f;
            float v =
                std::sin(a * 2.0f) + std::sin(b * 3.0f) + std::sin(a + b * 2.0f) + std::cos(a * 3.0f - b);
            image.at(x, y) = static_cast<uint8_t>(static_cast<int>((v + 4.0f) / 8.0f * 255.0f * 2.0f) & 0xFF);
        }
    }
    return image;
}

// A point on the unit sphere from its latitude (-pi/2 at the top to pi/2) and longitude.
struct SpherePoint {
    float x, y, z;
};

SpherePoint spherePoint(float latitude, float longitude) {
    return {std::cos(latitude) * std::cos(longitude), std::sin(latitude),
            std::cos(latitude) * std::sin(longitude)};
}

// Smooth value noise on the sphere's surface (a 3D lattice of cells `scale` across the unit ball): -1 to 1.
float sphereNoise(const SpherePoint& p, float scale, uint32_t seed) {
    float fx = (p.x + 2.0f) * scale, fy = (p.y + 2.0f) * scale, fz = (p.z + 2.0f) * scale;
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy), iz = static_cast<int>(fz);
    float tx = smoothstep(0.0f, 1.0f, fx - static_cast<float>(ix));
    float ty = smoothstep(0.0f, 1.0f, fy - static_cast<float>(iy));
    float tz = smoothstep(0.0f, 1.0f, fz - static_cast<float>(iz));
    auto corner = [&](int dx, int dy, int dz) {
        return hash01(static_cast<uint32_t>(ix + dx) * 73856093u ^ static_cast<uint32_t>(iy + dy) * 19349663u,
                      static_cast<uint32_t>(iz + dz), seed) *
                   2.0f -
               1.0f;
    };
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float x00 = lerp(corner(0, 0, 0), corner(1, 0, 0), tx), x10 = lerp(corner(0, 1, 0), corner(1, 1, 0), tx);
    float x01 = lerp(corner(0, 0, 1), corner(1, 0, 1), tx), x11 = lerp(corner(0, 1, 1), corner(1, 1, 1), tx);
    return lerp(lerp(x00, x10, ty), lerp(x01, x11, ty), tz);
}

// A crater: centre on the sphere, angular radius in radians, depth of its bowl in height units.
struct Crater {
    SpherePoint centre;
    float radius;
    float depth;
};

// Craters of three sizes, scattered by fixed seeds; the big ones keep to the band the ball shows best.
std::vector<Crater> moonCraters() {
    std::vector<Crater> craters;
    struct Size {
        int count;
        float minDegrees, maxDegrees, maxLatitude;
    };
    const Size sizes[] = {{7, 13.0f, 20.0f, 0.9f}, {16, 6.5f, 11.0f, 1.2f}, {40, 3.0f, 5.5f, 1.45f}};
    uint32_t n = 0;
    for (const Size& size : sizes) {
        for (int k = 0; k < size.count; ++k, ++n) {
            float longitude = hash01(n, 1, 57) * 2.0f * kPi;
            float latitude = (hash01(n, 2, 57) * 2.0f - 1.0f) * size.maxLatitude;
            float degrees = size.minDegrees + (size.maxDegrees - size.minDegrees) * hash01(n, 3, 57);
            float radius = degrees * kPi / 180.0f;
            // Depth grows with size so that every bowl has about the same slope at its rim.
            craters.push_back({spherePoint(latitude, longitude), radius, 260.0f * radius});
        }
    }
    return craters;
}

// Height of the moon's surface at a point, about 128: bowls with raised rims on a softly rolling plain.
float moonHeight(const SpherePoint& p, const std::vector<Crater>& craters) {
    float h = 128.0f + 18.0f * sphereNoise(p, 2.0f, 52) + 6.0f * sphereNoise(p, 6.0f, 53);
    for (const Crater& c : craters) {
        float dot = std::clamp(p.x * c.centre.x + p.y * c.centre.y + p.z * c.centre.z, -1.0f, 1.0f);
        float t = std::acos(dot) / c.radius;  // 0 at the centre, 1 on the rim
        if (t > 2.0f) continue;
        float bowl = t < 1.0f ? c.depth * (t * t - 1.0f) : 0.0f;
        float rim = 0.45f * c.depth * std::exp(-(t - 1.0f) * (t - 1.0f) / 0.06f);
        h += bowl + rim;
    }
    return h;
}

// Block 5: heights for the bump-mapped ball, a cratered moon that the ball's tables turn about its upright
// axis. The effect reads the block from its first byte with rows 255 bytes apart and the lower neighbour
// 256 bytes on, so byte s holds the height at longitude (s mod 255) / 255 of a turn and at the latitude of
// texture row s / 255, taken with its fraction: along the bytes the surface runs on without a break, also
// where a row wraps into the next. Rows 4 to 254 are the ones the tables show (top to bottom of the ball).
IndexedImage bumpHeights() {
    constexpr int kReadPitch = 255;
    const float firstRow = static_cast<float>(sphereTextureRow(0));
    const float lastRow = static_cast<float>(sphereTextureRow(kSphereLatitudes - 1));
    std::vector<Crater> craters = moonCraters();
    IndexedImage image(kTile, kTile);
    for (size_t o = kImagePixelsOffset; o < kImagePixelsOffset + image.pixels.size(); ++o) {
        float row = static_cast<float>(o) / kReadPitch;
        float longitude = static_cast<float>(o % kReadPitch) / kReadPitch * 2.0f * kPi;
        float latitude = (std::clamp((row - firstRow) / (lastRow - firstRow), 0.0f, 1.0f) - 0.5f) * kPi;
        // Where craters overlap, the height is pressed softly into 0..255 rather than cut flat.
        float h =
            128.0f +
            120.0f * std::tanh((moonHeight(spherePoint(latitude, longitude), craters) - 128.0f) / 120.0f);
        image.pixels[o - kImagePixelsOffset] =
            static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(h)), 0, 255));
    }
    // Its own palette shows the heights as grey; the effect overwrites it with a grey ramp anyway.
    for (int c = 0; c < 256; ++c) setColor(image.palette, c, {c / 4.0f, c / 4.0f, c / 4.0f});
    return image;
}

// Block 8: a flower mandala for the kaleidoscope. One ramp from black (0) to bright (137), so that the
// effect's darkening by ten indices dims each colour along its own hue; pixels use 1 to 137, and the
// detail sits in the middle (66 to 190), where the slices sample. The effect adds 10 to every component,
// so the ramp tops out at 53.
IndexedImage kaleidoscopePicture() {
    IndexedImage image(kTile, kTile);
    constexpr int kTop = 137;
    setRamp(image.palette, 0, kTop + 1,
            {{0.0f, {0, 0, 0}},
             {0.18f, {6, 1, 14}},
             {0.4f, {24, 3, 30}},
             {0.6f, {46, 12, 20}},
             {0.8f, {53, 36, 8}},
             {1.0f, {53, 53, 44}}});
    for (int c = kTop + 1; c < 256; ++c) setColor(image.palette, c, {53, 53, 44});
    for (int y = 0; y < kTile; ++y) {
        for (int x = 0; x < kTile; ++x) {
            float dx = static_cast<float>(x) - 128.0f, dy = static_cast<float>(y) - 128.0f;
            float r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            float petals = 0.5f + 0.5f * std::cos(a * 9.0f + r * 0.08f);
            float rings = 0.5f + 0.5f * std::cos(r * 0.32f);
            float n = tileFbm(static_cast<float>(x), static_cast<float>(y), kTile, 8, 4, 81);
            float core = std::exp(-r * r / 500.0f);
            float v = 0.55f * petals * (0.6f + 0.4f * rings) + 0.25f * (0.5f + 0.5f * n) + 0.5f * core;
            // Bright sparks on a ring.
            float spark = 0.5f + 0.5f * std::cos(a * 18.0f);
            v += 0.5f * cover(std::fabs(r - 44.0f) - 2.0f, 2.0f) * spark;
            v *= 1.0f - smoothstep(70.0f, 120.0f, r) * 0.6f;
            image.at(x, y) = static_cast<uint8_t>(1 + ditherLevel(v, kTop, x, y));
        }
    }
    return image;
}

}  // namespace

void buildTiles(DataSet& set) {
    set.images[0] = contourTile();
    set.images[1] = ballTile();
    set.images[2] = woodTile();
    set.images[3] = plasmaTile();
    set.images[4] = bumpHeights();
    set.images[5] = stoneTile();
    set.images[7] = kaleidoscopePicture();
}

}  // namespace gen
