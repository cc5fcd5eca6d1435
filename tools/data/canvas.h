// Drawing helpers of the data set generator: a float canvas, tileable noise, soft shapes, 6-bit palette
// ramps and ordered dithering into palette ranges.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace gen {

constexpr float kPi = 3.14159265358979f;

// A colour with components in 6-bit DAC units (0 to 63), kept as floats while it is mixed.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

Rgb mix(const Rgb& a, const Rgb& b, float t);

// A colour stop of a ramp: position t in 0..1 and its colour.
struct ColorStop {
    float t;
    Rgb color;
};

// A picture as stored in the data file: indices and its 6-bit palette.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;         // width x height colour indices, row-major
    std::array<uint8_t, 768> palette{};  // 6-bit components
    IndexedImage() = default;
    IndexedImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, 0) {}
    uint8_t& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A grey float picture: heights, intensities or coverage.
struct Field {
    int width = 0;
    int height = 0;
    std::vector<float> v;
    Field() = default;
    Field(int w, int h, float fill = 0.0f) : width(w), height(h), v(static_cast<size_t>(w) * h, fill) {}
    float& at(int x, int y) { return v[static_cast<size_t>(y) * width + x]; }
    float at(int x, int y) const { return v[static_cast<size_t>(y) * width + x]; }
    // Reads with wrap-around in both directions (tiles).
    float wrapped(int x, int y) const;
};

// Fills palette entries first..first+count-1 with a smooth ramp through the stops (t from 0 to 1).
void setRamp(std::array<uint8_t, 768>& palette, int first, int count, const std::vector<ColorStop>& stops);
// Sets one palette entry from a 6-bit colour.
void setColor(std::array<uint8_t, 768>& palette, int index, const Rgb& color);

// Threshold of the 8x8 ordered-dither matrix at (x, y), in (0, 1).
float bayer(int x, int y);
// Level 0..count-1 for an intensity v in 0..1, dithered by the matrix at (x, y).
int ditherLevel(float v, int count, int x, int y);

// Smooth step between edge0 and edge1.
float smoothstep(float edge0, float edge1, float x);
float clamp01(float x);

// Gradient noise in about -1..1 on a lattice that repeats every `period` cells (x and y in cells).
float tileNoise(float x, float y, int period, uint32_t seed);
// Fractal sum of tileNoise: octaves of doubling frequency, each repeating after 256 pixels when the picture
// is 256 wide and basePeriod divides into it. x, y in pixels; tile is the repeat length in pixels.
float tileFbm(float x, float y, int tile, int basePeriod, int octaves, uint32_t seed, float gain = 0.5f);
// Distance to the nearest of `cells` x `cells` jittered points that repeat every `tile` pixels (F1), and
// the second nearest (F2); id gets the nearest point's number.
void tileCells(float x, float y, int tile, int cells, uint32_t seed, float* f1, float* f2, int* id);
// Small deterministic hash to 0..1.
float hash01(uint32_t a, uint32_t b = 0, uint32_t c = 0);

// Anti-aliased coverage of a signed distance (negative inside), edge softness in pixels.
float cover(float distance, float softness = 1.0f);
float sdCircle(float x, float y, float cx, float cy, float r);
float sdEllipse(float x, float y, float cx, float cy, float rx, float ry);
float sdBox(float x, float y, float cx, float cy, float hx, float hy, float radius = 0.0f);
float sdSegment(float x, float y, float ax, float ay, float bx, float by, float r);

}  // namespace gen
