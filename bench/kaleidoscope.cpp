// One kaleidoscope frame as the effect builds it: darken, sixteen slices, smooth, present; and its parts.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "effects/kaleidoscope.h"
#include "gfx/memory.h"
#include "gfx/rasterizer.h"
#include "gfx/tables.h"

namespace {

// Each benchmark builds its own instance; the constructor builds the screen and kaleidoscope
// tables before any slice is placed.
struct KaleidoscopeFrame {
    std::vector<uint8_t> texture = std::vector<uint8_t>(65536);
    std::vector<uint8_t> frame = std::vector<uint8_t>(64000);
    std::vector<uint8_t> screen = std::vector<uint8_t>(64000);
    uint8_t phase = 0;
    uint8_t textureAngle = 0;
    KaleidoscopeFrame() {
        buildScreenTables();
        buildKaleidoscopeTables();
        // The fixed seed gives the same texture each run, and 1 + random() % 255 keeps every texel
        // in 1..255, never 0.
        std::mt19937 random(6);
        for (auto& b : texture) b = static_cast<uint8_t>(1 + random() % 255);
    }
    void slices() {
        float scale = discScale(phase);
        TexturedTriangle slice;
        // Start angles of phase + 16 * k are 16 steps apart, so the 16 slices cover all 256 byte
        // steps once.
        for (int k = 0; k < 16; ++k) {
            // Odd slices take the negated texture angle, even slices the angle itself.
            placeSlice(slice, static_cast<uint8_t>(k % 2 ? -textureAngle : textureAngle),
                       static_cast<uint8_t>(phase + 16 * k), scale);
            drawTexturedTriangle(slice, frame.data(), texture.data());
        }
        // Each call moves the phase by 3 and the texture angle by 2, both wrapping at 256.
        phase = static_cast<uint8_t>(phase + 3);
        textureAngle = static_cast<uint8_t>(textureAngle + 2);
    }
};

// The steps run in the effect's own order; ClobberMemory keeps the frame writes from being
// dropped.
void BM_kaleidoscopeFrame(benchmark::State& state) {
    KaleidoscopeFrame k;
    for (auto _ : state) {
        darkenTrails(k.frame.data());
        k.slices();
        smoothTrails(k.frame.data());
        copyBlock(k.frame.data(), k.screen.data(), 64000, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_kaleidoscopeFrame);

void BM_kaleidoscopeSlices(benchmark::State& state) {
    KaleidoscopeFrame k;
    for (auto _ : state) {
        k.slices();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_kaleidoscopeSlices);

void BM_darkenTrails(benchmark::State& state) {
    KaleidoscopeFrame k;
    for (auto _ : state) {
        darkenTrails(k.frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_darkenTrails);

void BM_smoothTrails(benchmark::State& state) {
    KaleidoscopeFrame k;
    for (auto _ : state) {
        smoothTrails(k.frame.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_smoothTrails);

}  // namespace
