// The landscape flight's frame (clear, cast, trail blend, present) and its parts, over the show's plasma
// maps; and the start-up generation of those maps.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "effects/landscape.h"
#include "gfx/memory.h"
#include "gfx/plasma.h"

namespace {

// The effect's frame buffers and camera, moved as the effect moves them each frame.
struct Flight {
    std::vector<uint8_t> terrain = std::vector<uint8_t>(64000);
    std::vector<uint8_t> trail = std::vector<uint8_t>(64000);
    std::vector<uint8_t> shown = std::vector<uint8_t>(64000);
    std::vector<uint8_t> screen = std::vector<uint8_t>(64000);
    uint32_t x = 0x7F000000, y = 0x7F000000, angle = 0;
    Flight() {
        buildPlasmaMaps();
        buildLandscapeTables();
    }
    void advance() {
        angle = (angle + 4) & 2047;
        x += 0x1000000;
        y += 0x700000;
    }
};

void BM_LandscapeFrame(benchmark::State& state) {
    Flight f;
    for (auto _ : state) {
        fillDwords(f.terrain.data(), 16000, 0);
        f.advance();
        castTerrain(f.terrain.data(), f.x, f.y, f.angle);
        blendTrail(f.trail.data(), f.terrain.data(), f.shown.data());
        copyBlock(f.shown.data(), f.screen.data(), 64000, 0);
        benchmark::DoNotOptimize(f.screen.data());
    }
}
BENCHMARK(BM_LandscapeFrame);

void BM_CastTerrain(benchmark::State& state) {
    Flight f;
    for (auto _ : state) {
        fillDwords(f.terrain.data(), 16000, 0);
        f.advance();
        castTerrain(f.terrain.data(), f.x, f.y, f.angle);
        benchmark::DoNotOptimize(f.terrain.data());
    }
}
BENCHMARK(BM_CastTerrain);

void BM_BlendTrail(benchmark::State& state) {
    Flight f;
    castTerrain(f.terrain.data(), f.x, f.y, f.angle);
    for (auto _ : state) {
        blendTrail(f.trail.data(), f.terrain.data(), f.shown.data());
        benchmark::DoNotOptimize(f.shown.data());
    }
}
BENCHMARK(BM_BlendTrail);

void BM_GeneratePlasma(benchmark::State& state) {
    for (auto _ : state) {
        buildPlasmaMaps();
        benchmark::DoNotOptimize(plasmaShadeMap);
    }
}
BENCHMARK(BM_GeneratePlasma);

}  // namespace
