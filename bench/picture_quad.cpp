// The poem's frame (clear, turning picture quad, centred line, present) and the quad alone, with the
// default data set's picture and font when the build has made them, over every angle of a turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/data_layout.h"
#include "core/loading.h"
#include "gfx/font.h"
#include "gfx/memory.h"
#include "gfx/picture_quad.h"
#include "gfx/tables.h"

namespace {

// The picture block and the two frames the benchmarks draw with; set up once.
struct Scene {
    std::vector<uint8_t> block = std::vector<uint8_t>(imageBlockBytes(256, 256));
    std::vector<uint8_t> frame = std::vector<uint8_t>(65536);
    std::vector<uint8_t> screen = std::vector<uint8_t>(64000);

    Scene() {
        buildScreenTables();
        std::string dir = KORVEX_TEST_DATA_DIR;
        bool loaded = false;
        if (std::FILE* data = std::fopen((dir + "/korvex.dat").c_str(), "rb")) {
            loaded = std::fseek(data, static_cast<long>(dataBlockOffset(7)), SEEK_SET) == 0 &&
                     std::fread(block.data(), 1, block.size(), data) == block.size();
            std::fclose(data);
        }
        // Without the data set: a picture with every texel drawn (the slowest case).
        if (!loaded) {
            for (size_t i = kImagePixelsOffset; i < block.size(); ++i)
                block[i] = static_cast<uint8_t>(16 + i % 5);
        }
        if (loadFont((dir + "/elv.fnt").c_str(), glyphTable, glyphPixels, fontPalette) != 0) {
            for (int c = 'a'; c <= 'z'; ++c) glyphTable[c] = Glyph{12, 16, 0};
            std::fill(glyphPixels, glyphPixels + 192, 200);
        }
        dataBlock7 = block.data();
        mainFrame = frame.data();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

void BM_PoemFrame(benchmark::State& state) {
    Scene& s = scene();
    uint8_t angle = 0;
    for (auto _ : state) {
        fillDwords(mainFrame, 16000, 0);
        drawPictureQuad(mainFrame, quadTriangleA, quadTriangleB, angle);
        drawCenteredText(mainFrame, "violence is blue", 86);
        copyBlock(mainFrame, s.screen.data(), 64000, 0);
        benchmark::DoNotOptimize(s.screen.data());
        ++angle;
    }
}
BENCHMARK(BM_PoemFrame);

void BM_PictureQuad(benchmark::State& state) {
    scene();
    uint8_t angle = 0;
    for (auto _ : state) {
        drawPictureQuad(mainFrame, quadTriangleA, quadTriangleB, angle);
        benchmark::DoNotOptimize(mainFrame);
        ++angle;
    }
}
BENCHMARK(BM_PictureQuad);

// Arg: one angle; 64 is the largest quad (it covers most of the screen), 192 the smallest.
void BM_PictureQuadAtAngle(benchmark::State& state) {
    scene();
    uint8_t angle = static_cast<uint8_t>(state.range(0));
    for (auto _ : state) {
        drawPictureQuad(mainFrame, quadTriangleA, quadTriangleB, angle);
        benchmark::DoNotOptimize(mainFrame);
    }
}
BENCHMARK(BM_PictureQuadAtAngle)->Arg(64)->Arg(192);

}  // namespace
