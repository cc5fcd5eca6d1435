// Noise, shapes, ramps and dithering for the generated pictures.
#include "canvas.h"

#include <algorithm>

namespace gen {

// This is a linear blend: t of 0 gives a and 1 gives b. t is not clamped, so values outside [0,1]
// extrapolate.
Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// C++ % keeps the sign of x, so x = -1 with width 320 stays -1 and then becomes 319. Adding one
// period suffices because the remainder is smaller than it.
float Field::wrapped(int x, int y) const {
    x %= width;
    y %= height;
    if (x < 0) x += width;
    if (y < 0) y += height;
    return at(x, y);
}

void setColor(std::array<uint8_t, 768>& palette, int index, const Rgb& color) {
    auto to6 = [](float c) {
        return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(c)), 0, 63));
    };
    palette[3 * index] = to6(color.r);
    palette[3 * index + 1] = to6(color.g);
    palette[3 * index + 2] = to6(color.b);
}

// The count entries get evenly spaced t from 0 to 1: count 5 gives 0, .25, .5, .75 and 1, and
// count 1 gives only 0. Each t blends the first stop at or past it with the one before. A t beyond
// the last stop keeps that stop's colour. stops must not be empty.
void setRamp(std::array<uint8_t, 768>& palette, int first, int count, const std::vector<ColorStop>& stops) {
    for (int i = 0; i < count; ++i) {
        float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        Rgb c = stops.front().color;
        for (size_t s = 1; s < stops.size(); ++s) {
            if (t <= stops[s].t) {
                float span = stops[s].t - stops[s - 1].t;
                float u = span > 0 ? (t - stops[s - 1].t) / span : 1.0f;
                // The curve is 35% smoothstep and 65% linear: u = 0.25 gives 0.35*0.15625 +
                // 0.65*0.25 ≈ 0.217.
                c = mix(stops[s - 1].color, stops[s].color, smoothstep(0.0f, 1.0f, u) * 0.35f + u * 0.65f);
                break;
            }
            c = stops[s].color;
        }
        setColor(palette, first + i, c);
    }
}

// The 8x8 threshold pattern repeats every 8 pixels, since only the low three bits of x and y are
// used. The +0.5 keeps thresholds strictly inside (0,1), from about 0.008 to 0.992.
float bayer(int x, int y) {
    static constexpr uint8_t kMatrix[64] = {0,  32, 8,  40, 2,  34, 10, 42, 48, 16, 56, 24, 50, 18, 58, 26,
                                            12, 44, 4,  36, 14, 46, 6,  38, 60, 28, 52, 20, 62, 30, 54, 22,
                                            3,  35, 11, 43, 1,  33, 9,  41, 51, 19, 59, 27, 49, 17, 57, 25,
                                            15, 47, 7,  39, 13, 45, 5,  37, 63, 31, 55, 23, 61, 29, 53, 21};
    return (kMatrix[(y & 7) * 8 + (x & 7)] + 0.5f) / 64.0f;
}

// With v 0.5 and count 4, scaled is 1.5. Adding the threshold and truncating gives level 1 or 2,
// each on about half the pixels.
int ditherLevel(float v, int count, int x, int y) {
    float scaled = clamp01(v) * static_cast<float>(count - 1);
    int level = static_cast<int>(scaled + bayer(x, y));
    return std::clamp(level, 0, count - 1);
}

float smoothstep(float edge0, float edge1, float x) {
    float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

float clamp01(float x) {
    return std::clamp(x, 0.0f, 1.0f);
}

namespace {

// The shifts and multiplies spread every input bit over the whole output, and the same input
// always gives the same value.
uint32_t mixBits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// Each argument enters with its own multiplier and its own round of mixing, so swapping arguments
// changes the hash.
uint32_t hash3(uint32_t a, uint32_t b, uint32_t c) {
    return mixBits(a * 0x9E3779B1U ^ mixBits(b * 0x85EBCA77U ^ mixBits(c * 0xC2B2AE3DU + 0x27d4eb2fU)));
}

int wrapInt(int v, int period) {
    v %= period;
    return v < 0 ? v + period : v;
}

// Lattice corners are wrapped by period before hashing, so the corners at ix and ix+period share a
// gradient. That makes the noise repeat.
float gradientDot(int ix, int iy, int period, uint32_t seed, float dx, float dy) {
    uint32_t h =
        hash3(static_cast<uint32_t>(wrapInt(ix, period)), static_cast<uint32_t>(wrapInt(iy, period)), seed);
    float angle = static_cast<float>(h & 0xFFFF) / 65536.0f * 2.0f * kPi;
    return std::cos(angle) * dx + std::sin(angle) * dy;
}

// This is 6t^5 - 15t^4 + 10t^3. It is 0 at 0 and 1 at 1, with flat first and second derivatives at
// both ends, so cells join without creases.
float fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

}  // namespace

// The top 24 bits divided by 2^24 give a value in [0,1) that a float holds exactly.
float hash01(uint32_t a, uint32_t b, uint32_t c) {
    return static_cast<float>(hash3(a, b, c) >> 8) / 16777216.0f;
}

// At integer x and y, tx and ty are 0, so n00 and the fade weights are 0 and the noise is 0 there.
// The √2 factor widens the output range.
float tileNoise(float x, float y, int period, uint32_t seed) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float tx = x - fx, ty = y - fy;
    float n00 = gradientDot(ix, iy, period, seed, tx, ty);
    float n10 = gradientDot(ix + 1, iy, period, seed, tx - 1, ty);
    float n01 = gradientDot(ix, iy + 1, period, seed, tx, ty - 1);
    float n11 = gradientDot(ix + 1, iy + 1, period, seed, tx - 1, ty - 1);
    float u = fade(tx), v = fade(ty);
    float a = n00 + (n10 - n00) * u;
    float b = n01 + (n11 - n01) * u;
    return (a + (b - a) * v) * 1.41421356f;
}

// Each octave doubles the period and scales the coordinates by period/tile, so every octave
// repeats exactly every tile pixels. With tile 256 and base 4, the scales are 1/64, then 1/32.
// Dividing by the summed amplitudes keeps the range: gain 0.5 over three octaves divides by 1.75.
float tileFbm(float x, float y, int tile, int basePeriod, int octaves, uint32_t seed, float gain) {
    float sum = 0, amplitude = 1, norm = 0;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        float scale = static_cast<float>(period) / static_cast<float>(tile);
        sum += amplitude * tileNoise(x * scale, y * scale, period, seed + static_cast<uint32_t>(o) * 101U);
        norm += amplitude;
        amplitude *= gain;
        period *= 2;
    }
    return sum / norm;
}

// Each cell's point sits at 15–85% across it, hashed from the wrapped cell so the pattern repeats
// every tile. Searching the 5x5 neighbourhood finds the nearest (f1) and second-nearest (f2)
// distances. id, if non-null, receives wy*cells+wx of the nearest point.
void tileCells(float x, float y, int tile, int cells, uint32_t seed, float* f1, float* f2, int* id) {
    float cellSize = static_cast<float>(tile) / static_cast<float>(cells);
    int cx = static_cast<int>(std::floor(x / cellSize));
    int cy = static_cast<int>(std::floor(y / cellSize));
    float best = 1e9f, second = 1e9f;
    int bestId = 0;
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            int gx = cx + dx, gy = cy + dy;
            int wx = wrapInt(gx, cells), wy = wrapInt(gy, cells);
            float px = (static_cast<float>(gx) + 0.15f +
                        0.7f * hash01(static_cast<uint32_t>(wx), static_cast<uint32_t>(wy), seed)) *
                       cellSize;
            float py = (static_cast<float>(gy) + 0.15f +
                        0.7f * hash01(static_cast<uint32_t>(wx), static_cast<uint32_t>(wy), seed + 7)) *
                       cellSize;
            float d = std::hypot(x - px, y - py);
            if (d < best) {
                second = best;
                best = d;
                bestId = wy * cells + wx;
            } else if (d < second) {
                second = d;
            }
        }
    }
    *f1 = best;
    *f2 = second;
    if (id != nullptr) *id = bestId;
}

// This turns a signed distance into coverage. A distance of 0 gives 0.5, -softness/2 or less gives
// 1, and +softness/2 or more gives 0.
float cover(float distance, float softness) {
    return clamp01(0.5f - distance / softness);
}

// Negative inside, zero on the edge, positive outside, as for the other sd functions here.
float sdCircle(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}

float sdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    // Scaled-circle approximation, good enough for soft edges of a few pixels.
    float nx = (x - cx) / rx, ny = (y - cy) / ry;
    float k = std::sqrt(nx * nx + ny * ny);
    return (k - 1.0f) * std::min(rx, ry);
}

// Half-sizes are hx and hy, and radius rounds the corners inside them. At the centre with radius
// 0, the result is -min(hx, hy).
float sdBox(float x, float y, float cx, float cy, float hx, float hy, float radius) {
    float qx = std::fabs(x - cx) - hx + radius, qy = std::fabs(y - cy) - hy + radius;
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// h is the projection of the point onto a→b, clamped to [0,1]. The shape is a capsule of radius r
// around the segment.
float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    float h = clamp01((px * dx + py * dy) / (dx * dx + dy * dy));
    return std::hypot(px - dx * h, py - dy * h) - r;
}

}  // namespace gen
