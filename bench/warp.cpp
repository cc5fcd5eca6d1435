// The coordinate-map warp: both warps, the three walks, and a plain copy of the same bytes for scale.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/data_layout.h"
#include "core/loading.h"
#include "gfx/warp.h"
#include "gfx/warp_walk.h"
#include "platform/platform.h"

namespace {

// The warp's buffers with random maps and texture (a smooth data set map caches no better than random
// for the texel reads of a fast-moving warp, and worse for none).
struct WarpBuffers {
    std::vector<uint8_t> image = std::vector<uint8_t>(imageBlockBytes(256, 256));
    std::vector<uint8_t> texture = std::vector<uint8_t>(65536);
    std::vector<uint8_t> screen = std::vector<uint8_t>(64000);
    WarpBuffers() {
        std::mt19937 random(8);
        for (auto& b : image) b = static_cast<uint8_t>(random());
        for (auto& b : warpMaps) b = static_cast<uint8_t>(random());
        workImage = image.data();
        mainFrame = texture.data();
        videoMemory = screen.data();
    }
};

// Smooth maps, like the data set's: a gentle wave over the identity.
void smoothMaps(uint32_t rowBytes, uint32_t vMap) {
    for (uint32_t y = 0; y < 200 && y * rowBytes < vMap; ++y) {
        for (uint32_t x = 0; x < rowBytes; ++x) {
            warpMaps[y * rowBytes + x] = static_cast<uint8_t>(x + (y * 7 % 23));
            warpMaps[vMap + y * rowBytes + x] = static_cast<uint8_t>(y + (x * 5 % 19));
        }
    }
}

void BM_warpToScreen(benchmark::State& state) {
    WarpBuffers buffers;
    smoothMaps(320, 64000);
    for (auto _ : state) {
        warpScroll = static_cast<uint16_t>(warpScroll + 257);
        warpToScreen();
        benchmark::DoNotOptimize(buffers.screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 58880);
}
BENCHMARK(BM_warpToScreen);

void BM_copySameBytes(benchmark::State& state) {
    WarpBuffers buffers;
    for (auto _ : state) {
        std::memcpy(buffers.screen.data() + 2560, buffers.image.data() + kImagePixelsOffset, 58880);
        benchmark::DoNotOptimize(buffers.screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 58880);
}
BENCHMARK(BM_copySameBytes);

void BM_warpToTexture(benchmark::State& state) {
    WarpBuffers buffers;
    smoothMaps(256, 65536);
    for (auto _ : state) {
        warpScroll = static_cast<uint16_t>(warpScroll + 257);
        warpToTexture();
        benchmark::DoNotOptimize(buffers.texture.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 65536);
}
BENCHMARK(BM_warpToTexture);

// The three walks over the screen picture; arg 0 smooth maps, 1 random maps.
template <void (*walk)(const WarpPass&)>
void BM_walk(benchmark::State& state) {
    WarpBuffers buffers;
    if (state.range(0) == 0) smoothMaps(320, 64000);
    WarpPass pass{warpMaps,
                  warpMaps + 64000,
                  buffers.image.data() + kImagePixelsOffset,
                  buffers.screen.data() + 2560,
                  320,
                  184,
                  0};
    for (auto _ : state) {
        pass.scroll = static_cast<uint16_t>(pass.scroll + 257);
        walk(pass);
        benchmark::DoNotOptimize(buffers.screen.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 58880);
}
BENCHMARK_TEMPLATE(BM_walk, warpWalkRows)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_walk, warpWalkBands)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_walk, warpWalkWide)->Arg(0)->Arg(1);

}  // namespace
