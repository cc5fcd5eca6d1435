// The bump-mapped ball's frame: the texture rebuilt under the light, then the ball drawn through the
// shape and remapping tables, with the default data set's height map and tables.
#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

#include "core/data_layout.h"
#include "effects/bump_sphere.h"

namespace {

// The default data set's bytes.
const std::vector<uint8_t>& dataFile() {
    // The static lambda runs once, so the file is read on the first call and both benchmarks share
    // the bytes; the vector is zero-filled to kDataFileBytes first, so a short or missing file
    // leaves the unread tail as zeros.
    static std::vector<uint8_t> bytes = [] {
        std::ifstream in(KORVEX_TEST_DATA_DIR "/korvex.dat", std::ios::binary);
        std::vector<uint8_t> data(kDataFileBytes);
        in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
        return data;
    }();
    return bytes;
}

void sphereFrame(benchmark::State& state) {
    const std::vector<uint8_t>& data = dataFile();
    buildLightTable();
    // Only the full frame loads the tables from blocks 27 and 28, because the texture benchmark
    // never draws the ball.
    loadSphereTables(data.data() + dataBlockOffset(27), data.data() + dataBlockOffset(28));
    // The height map is a copy of the bytes from the start of block 5 up to the start of block 6.
    std::vector<uint8_t> heights(data.begin() + dataBlockOffset(5), data.begin() + dataBlockOffset(6));
    std::vector<uint8_t> texture(65536);
    std::vector<uint8_t> frame(64000);
    uint8_t counter = 0;
    for (auto _ : state) {
        ++counter;
        // Multiplying by 257 puts the counter in both bytes of the 16-bit argument, e.g. counter 3
        // gives 0x0303; the counter wraps at 256.
        buildBumpTexture(heights.data(), static_cast<uint16_t>(counter * 257), texture.data());
        // static_cast of -counter passes the byte's negation, e.g. 3 becomes 253.
        drawBall(frame.data(), texture.data(), counter, static_cast<uint8_t>(-counter), counter, 120);
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(sphereFrame)->Unit(benchmark::kMicrosecond);

void sphereTexture(benchmark::State& state) {
    const std::vector<uint8_t>& data = dataFile();
    buildLightTable();
    std::vector<uint8_t> heights(data.begin() + dataBlockOffset(5), data.begin() + dataBlockOffset(6));
    std::vector<uint8_t> texture(65536);
    for (auto _ : state) {
        // A fixed argument makes every iteration the same work.
        buildBumpTexture(heights.data(), 0x6375, texture.data());
        benchmark::DoNotOptimize(texture.data());
    }
}
BENCHMARK(sphereTexture)->Unit(benchmark::kMicrosecond);

}  // namespace
