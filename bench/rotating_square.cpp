// One frame of the rotating square as the effect builds it at order position 36: the warp into the
// texture, the frame cleared, the two triangles of the square, the present.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/data_layout.h"
#include "core/loading.h"
#include "effects/rotating_square.h"
#include "gfx/memory.h"
#include "gfx/rasterizer.h"
#include "gfx/tables.h"
#include "gfx/warp.h"
#include "platform/platform.h"

namespace {

void BM_rotatingSquareFrame(benchmark::State& state) {
    std::vector<uint8_t> image(imageBlockBytes(256, 256)), texture(65536), frame(65536), screen(64000);
    std::mt19937 random(11);
    for (auto& b : image) b = static_cast<uint8_t>(1 + random() % 255);
    // Smooth texture-layout maps: a gentle wave over the identity.
    for (uint32_t i = 0; i < 65536; ++i) {
        warpMaps[i] = static_cast<uint8_t>(i % 256 + (i / 256) % 7);
        warpMaps[65536 + i] = static_cast<uint8_t>(i / 256 + (i % 256) % 5);
    }
    workImage = image.data();
    mainFrame = texture.data();
    spareFrame = frame.data();
    videoMemory = screen.data();
    buildScreenTables();
    uint8_t angles[4] = {0, 64, 128, 192};
    for (auto _ : state) {
        for (uint8_t& a : angles) a = static_cast<uint8_t>(a + 2);
        warpScroll = static_cast<uint16_t>(warpScroll + 514);
        placeSquare(angles);
        warpToTexture();
        fillDwords(spareFrame, 16000, 0);
        drawTexturedTriangle(quadTriangleA, spareFrame, mainFrame);
        drawTexturedTriangle(quadTriangleB, spareFrame, mainFrame);
        copyBlock(spareFrame, videoMemory, 64000, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_rotatingSquareFrame);

}  // namespace
