// The coordinate maps of the warps: for every destination pixel a texture column and row, both modulo
// 256 since the textures tile. Each map is a smooth function whose only jumps are whole turns of the
// texture (256 columns or rows), which the byte wrap hides.
#include <cmath>
#include <functional>

#include "data_set.h"

namespace gen {
namespace {

// Texture coordinate (in texels, any real value) for a destination pixel.
using MapFunction = std::function<void(float x, float y, float* u, float* v)>;

uint8_t wrapByte(float value) {
    long rounded = std::lround(std::floor(value));
    return static_cast<uint8_t>(rounded & 0xFF);
}

WarpPair makePair(int width, int height, const MapFunction& map) {
    WarpPair pair;
    pair.width = width;
    pair.height = height;
    pair.u.resize(static_cast<size_t>(width) * height);
    pair.v.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float u, v;
            map(static_cast<float>(x), static_cast<float>(y), &u, &v);
            pair.u[static_cast<size_t>(y) * width + x] = wrapByte(u);
            pair.v[static_cast<size_t>(y) * width + x] = wrapByte(v);
        }
    }
    return pair;
}

// Screen maps are seen in rows 0 to 183; their centre is the middle of that area.
constexpr float kCentreX = 160.0f, kCentreY = 92.0f;

// Block 22 (read by no effect): rings spreading from the centre like ripples on water.
void ripple(float x, float y, float* u, float* v) {
    float dx = x - kCentreX, dy = y - kCentreY;
    float r = std::hypot(dx, dy);
    float wave = 6.0f * std::sin(r * 0.12f) * (1.0f - r / 400.0f);
    float k = r > 0.5f ? (r + wave) / r : 1.0f;
    *u = 128.0f + dx * k;
    *v = 128.0f + dy * k;
}

// Block 23: a lens that magnifies the middle, inside a slow whirl.
void whirlLens(float x, float y, float* u, float* v) {
    float dx = (x - kCentreX) * 0.9f, dy = y - kCentreY;
    float r = std::hypot(dx, dy);
    constexpr float kLens = 80.0f;
    float scale = 1.0f;
    if (r < kLens) {
        float t = r / kLens;
        scale = 0.45f + 0.55f * t * t * (3.0f - 2.0f * t);
    }
    float twist = 1.6f * std::exp(-r / 90.0f);
    float c = std::cos(twist), s = std::sin(twist);
    float rx = (dx * c - dy * s) * scale, ry = (dx * s + dy * c) * scale;
    *u = 128.0f + rx;
    *v = 128.0f + ry;
}

// Block 24: a floor and a ceiling in perspective meeting at a horizon across the middle. The depth is
// limited near the horizon so that it stays smooth there, and the ceiling's rows run on from the floor's
// (both reach the same row at the horizon), so the map has no seam.
void planes(float x, float y, float* u, float* v) {
    float dy = y - kCentreY;
    constexpr float kScale = 8000.0f, kHorizonDepth = 160.0f;
    float depth = kScale / (std::fabs(dy) + kScale / kHorizonDepth);
    float side = (x - kCentreX) * depth / 100.0f;
    *u = 128.0f + side;
    *v = dy > 0 ? depth : 2.0f * kHorizonDepth - depth;
}

// Block 26: a tunnel: two texture widths around its wall (so the seam is a whole number of turns), depth
// falling off with the distance from the centre; the far end (inside 12 pixels) is held still rather
// than sampled ever finer.
void tunnel(float x, float y, float* u, float* v) {
    float dx = x - kCentreX, dy = (y - kCentreY) * 1.2f;
    float r = std::max(std::hypot(dx, dy), 12.0f);
    float angle = std::atan2(dy, dx);
    *u = angle / (2.0f * kPi) * 512.0f;
    *v = 6144.0f / r;
}

// Block 25 (texture layout, the face of the rotating square): a bulge in the middle of the square's
// shown area (rows 0 to 239) and gentle waves across it.
void bulge(float x, float y, float* u, float* v) {
    float dx = x - 128.0f, dy = y - 120.0f;
    float r = std::hypot(dx, dy);
    constexpr float kRadius = 110.0f;
    float scale = 1.0f;
    if (r < kRadius) {
        float t = r / kRadius;
        scale = 0.55f + 0.45f * t;
    }
    *u = 128.0f + dx * scale + 6.0f * std::sin(2.0f * kPi * y / 128.0f);
    *v = 120.0f + dy * scale + 6.0f * std::sin(2.0f * kPi * x / 128.0f);
}

}  // namespace

void buildWarpMaps(DataSet& set) {
    set.warps[0] = makePair(320, 200, ripple);
    set.warps[1] = makePair(320, 200, whirlLens);
    set.warps[2] = makePair(320, 200, planes);
    set.warps[3] = makePair(256, 256, bulge);
    set.warps[4] = makePair(320, 200, tunnel);
}

}  // namespace gen
