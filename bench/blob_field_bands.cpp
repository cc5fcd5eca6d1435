// One frame of the blob field (decay, page flip, path and mix, palette upload, the whole page drawn
// through the plane mask) and one pass action of the flashing bands (a flash and a clear or a band).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/fader.h"
#include "core/loading.h"
#include "effects/band_reveal.h"
#include "effects/blob_field.h"
#include "effects/planar_mode.h"
#include "platform/platform.h"
#include "platform/vga_ports.h"

namespace {

void BM_BlobFieldFrame(benchmark::State& state) {
    setMode256x480();
    setPlaneMask(15);
    fillVideoWindow(0, 0, 65536);
    std::memcpy(blobBasePalette, cmyRampPalette.data(), 768);
    resetBlobPhases();
    int displayPage = 0;
    for (auto _ : state) {
        decayBlobPalette();
        displayPage = 1 - displayPage;
        setDisplayStart(static_cast<uint16_t>(displayPage == 0 ? kPlanarPage1 : kPlanarPage0));
        BlobLayout layout = advanceBlobPhases();
        writeDac(1, blobPalette + 3, 765);
        drawBlobField(layout, displayPage == 0 ? kPlanarPage0 : kPlanarPage1);
    }
    setVideoMode(0x13);
}
BENCHMARK(BM_BlobFieldFrame);

// Arg: the row of order position 4 (0 clears the screen, 32 shows band 2, 56 hides it).
void BM_BandsPass(benchmark::State& state) {
    std::vector<uint8_t> frame(65536, 7);
    std::vector<uint8_t> target(768, 20), current(768);
    std::vector<float> levels(768), deltas(768);
    mainFrame = frame.data();
    targetPalette = target.data();
    currentPalette = current.data();
    fadeLevels = levels.data();
    fadeDeltas = deltas.data();
    setVideoMode(0x13);
    uint32_t row = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        bandRevealAction(4, row);
        benchmark::DoNotOptimize(videoMemory[30000]);
    }
    mainFrame = targetPalette = currentPalette = nullptr;
    fadeLevels = fadeDeltas = nullptr;
    fadeStepsLeft = 0;
}
BENCHMARK(BM_BandsPass)->Arg(0)->Arg(32)->Arg(56);

}  // namespace
