// The coordinate-map warp over workImage's pixels, to the screen or to a 256x256 texture.
#include "gfx/warp.h"

#include <cstring>

#include "core/data_layout.h"
#include "core/loading.h"
#include "gfx/warp_walk.h"
#include "platform/platform.h"

uint8_t warpMaps[kWarpMapsBytes];
uint16_t warpScroll = 0;
int32_t warpScreenOffset = 2560;

namespace {

// Where the warped picture may start on the screen: rows 8 to 16; rows 0 to 7 are never touched.
constexpr int32_t kHighestOffset = 2560;
constexpr int32_t kLowestOffset = 5120;
// The screen picture: 184 rows of 320; its maps are 320 wide and the v map starts at byte 64000.
constexpr uint32_t kScreenRows = 184;
constexpr uint32_t kScreenRowBytes = 320;
constexpr uint32_t kScreenVMap = 64000;
// The texture picture: 256 rows of 256; the v map starts at byte 65536.
constexpr uint32_t kTextureSide = 256;
constexpr uint32_t kTextureVMap = 65536;

// The walk both warps use: the wide one measured fastest, then the banded one, then the plain rows
// (bench/warp.cpp).
void warpPass(const WarpPass& pass) {
    warpWalkWide(pass);
}

}  // namespace

void warpToScreen() {
    // Out of range would draw past the screen's end or over rows 0 to 7: held to the valid range.
    int32_t offset = warpScreenOffset;
    if (offset < kHighestOffset) offset = kHighestOffset;
    if (offset > kLowestOffset) offset = kLowestOffset;
    uint32_t top = static_cast<uint32_t>(offset);
    uint32_t end = top + kScreenRows * kScreenRowBytes;

    std::memset(videoMemory + kHighestOffset, 0, top - kHighestOffset);  // the band above the picture
    warpPass({warpMaps, warpMaps + kScreenVMap, workImage + kImagePixelsOffset, videoMemory + top,
              kScreenRowBytes, kScreenRows, warpScroll});
    std::memset(videoMemory + end, 0, 64000 - end);  // the band below
}

void warpToTexture() {
    warpPass({warpMaps, warpMaps + kTextureVMap, workImage + kImagePixelsOffset, mainFrame, kTextureSide,
              kTextureSide, warpScroll});
}
