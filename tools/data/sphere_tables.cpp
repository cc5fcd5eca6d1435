// The two tables of the bump-mapped ball: the profile that wraps the texture around it, and the remapping
// through which its three counters turn the texture about the ball's upright axis.
#include <algorithm>
#include <cmath>

#include "data_set.h"
#include "sphere_rows.h"

namespace gen {

namespace {

constexpr int kTableEntries = 65792;

// Texture coordinate (0 to 254, even) for a position p (0 to 255) across the ball: the arcsine of the
// position, so that the texture crowds toward the rim as on a sphere seen from the front. The effect halves
// it across a row (128 columns: half a turn) and uses it whole as the texture row down the ball; even rows
// leave the low bit free for the carry the counters bring into the row (see buildSphereTables).
int32_t profile(int p) {
    float t = (static_cast<float>(p) + 0.5f) / 128.0f - 1.0f;  // -1 to 1
    float angle = std::asin(std::clamp(t, -1.0f, 1.0f));       // -pi/2 to pi/2
    int latitude = static_cast<int>(std::floor(64.0f + angle / (kPi / 2.0f) * 63.999f));
    return 2 * std::clamp(latitude, 0, kSphereLatitudes - 1);
}

}  // namespace

int sphereRowStep(int latitude) {
    // Applied twice this gives 2 + 0.98 q: the 128 latitudes spread over rows 4 to 254 of the texture.
    return 1 + static_cast<int>(std::lround(0.99 * latitude));
}

int sphereTextureRow(int latitude) {
    return 2 * sphereRowStep(sphereRowStep(latitude));
}

void buildSphereTables(DataSet& set) {
    // Only the first 256 entries are read; the rest repeat the profile, so every entry stays in 0..254.
    set.sphereShape.resize(kTableEntries);
    for (int i = 0; i < kTableEntries; ++i) set.sphereShape[static_cast<size_t>(i)] = profile(i & 0xFF);
    // The effect reads texture[remap[remap[row * 256 + column + i] + d] + j]: each counter is added to the
    // low byte, and its carry moves the index one row on. The remap keeps the column, so the counters
    // together (i + d + j, one texel a retrace) turn the texture about the upright axis, and maps the
    // row pair 2q, 2q + 1 to the even row 2 * sphereRowStep(q): the carry lands in the low bit that the
    // next look-up drops, so no carry bends a row. Through both look-ups latitude q reaches texture row
    // sphereTextureRow(q), 4 to 254: rows 0 to 3, whose bump texture the effect builds from the block's
    // header and palette bytes, are never read, and the last carry (into row 255, the copy of row 254)
    // stays inside the 64 KB texture. The height picture follows the texture's own byte order, so the
    // column that wraps into the next row is seamless there too.
    set.sphereRemap.resize(kTableEntries);
    for (int i = 0; i < kTableEntries; ++i) {
        int latitude = std::min(i >> 9, kSphereLatitudes - 1);  // 128 only past index 65535, never read
        int column = i & 0xFF;
        set.sphereRemap[static_cast<size_t>(i)] =
            static_cast<uint16_t>(2 * sphereRowStep(latitude) * 256 + column);
    }
}

}  // namespace gen
