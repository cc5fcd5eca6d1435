// The two tables of the bump-mapped ball: the profile that wraps the texture around it, and the remapping
// through which its three counters move the texture.
#include <algorithm>
#include <cmath>

#include "data_set.h"

namespace gen {

namespace {

constexpr int kTableEntries = 65792;

// Texture coordinate (0 to 255) for a position p (0 to 255) across the ball: the arcsine of the position,
// so that the texture crowds toward the rim as on a sphere seen from the front.
int32_t profile(int p) {
    float t = (static_cast<float>(p) + 0.5f) / 128.0f - 1.0f;  // -1 to 1
    float angle = std::asin(std::clamp(t, -1.0f, 1.0f));       // -pi/2 to pi/2
    int value = static_cast<int>(std::floor(128.0f + angle / (kPi / 2.0f) * 127.99f));
    return std::clamp(value, 0, 255);
}

// Wave added across the transposed rows: the texture slides in ripples rather than in straight lines.
int wave(int coordinate) {
    return static_cast<int>(std::lround(5.0 * std::sin(2.0 * 3.14159265358979 * coordinate / 128.0)));
}

}  // namespace

void buildSphereTables(DataSet& set) {
    // Only the first 256 entries are read; the rest repeat the profile, so every entry stays in 0..255.
    set.sphereShape.resize(kTableEntries);
    for (int i = 0; i < kTableEntries; ++i) set.sphereShape[static_cast<size_t>(i)] = profile(i & 0xFF);
    // The remap swaps the row and column bytes of a texture index (a transpose) and adds a ripple: the
    // effect looks up twice, so the first counter moves the texture across, the second (added between the
    // look-ups) moves it down the transposed axis and the third across again, bent by the ripple twice.
    // Indices past 65535 (the counters can carry into a 257th row) wrap to the start.
    set.sphereRemap.resize(kTableEntries);
    for (int i = 0; i < kTableEntries; ++i) {
        int index = i & 0xFFFF;
        int row = index >> 8, column = index & 0xFF;
        int newRow = (column + wave(row)) & 0xFF;
        int newColumn = row;
        set.sphereRemap[static_cast<size_t>(i)] = static_cast<uint16_t>(newRow * 256 + newColumn);
    }
}

}  // namespace gen
