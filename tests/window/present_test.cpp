// The window's presentation choices on SDL's offscreen video driver: nearest scaling shows only the
// picture's own colours (sharp scaling blends at pixel edges), and the paced mode presents every retrace's
// picture at the retrace clock's spacing while vsync presents only changed pictures.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <set>
#include <vector>

#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_view.h"

namespace host {
namespace {

struct ScalingCase {
    WindowDrawing drawing;
    Scaling scaling;
};

class PresentScaling : public ::testing::TestWithParam<ScalingCase> {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        retraceInit(realClock());
    }
};

// A 320x200 checkerboard of single red and blue pixels, shown for a few retraces; the window's last frame
// is read back. At any window size that is not a whole multiple, sharp scaling must blend some edges.
TEST_P(PresentScaling, NearestShowsOnlyThePicturesColoursSharpBlendsEdges) {
    PresentedFrame last;
    WindowOptions options;
    options.drawing = GetParam().drawing;
    options.scaling = GetParam().scaling;
    options.readPixels = true;
    options.onPresent = [&](const PresentedFrame& frame) {
        if (!frame.pixels.empty()) last = frame;
    };
    int status = runWindowed(options, [] {
        setVideoMode(0x13);
        const uint8_t colours[6] = {63, 0, 0, 0, 0, 63};
        writeDac(1, colours, 6);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) videoMemory[y * 320 + x] = static_cast<uint8_t>(1 + (x + y) % 2);
        }
        for (int i = 0; i < 10; ++i) waitNextFrame();
        return 0;
    });
    ASSERT_EQ(status, 0);
    ASSERT_FALSE(last.pixels.empty());
    SDL_Rect target = letterboxRect(last.width, last.height);
    ASSERT_GT(target.w, 320);
    // The 200 rows cannot fill a 4:3 box by a whole multiple (it needs 240), so rows straddle.
    constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF;
    int blended = 0;
    std::vector<int> runs;  // lengths of runs of one colour along the middle row
    int run = 0;
    uint32_t previous = 0;
    for (int y = target.y; y < target.y + target.h; ++y) {
        for (int x = target.x; x < target.x + target.w; ++x) {
            uint32_t pixel = last.pixels[static_cast<size_t>(y) * last.width + x];
            if (pixel != kRed && pixel != kBlue) ++blended;
            if (y == target.y + target.h / 2) {
                if (x > target.x && pixel != previous) {
                    runs.push_back(run);
                    run = 0;
                }
                ++run;
                previous = pixel;
            }
        }
    }
    if (GetParam().scaling == Scaling::Nearest) {
        EXPECT_EQ(blended, 0);
        // Every picture pixel of the row is there, repeated floor or ceiling of the ratio times.
        runs.push_back(run);
        EXPECT_EQ(runs.size(), 320u);
        auto [shortest, longest] = std::minmax_element(runs.begin(), runs.end());
        EXPECT_EQ(*shortest, target.w / 320) << "window " << last.width << "x" << last.height;
        EXPECT_LE(*longest - *shortest, 1);
    } else {
        EXPECT_GT(blended, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Window, PresentScaling,
                         ::testing::Values(ScalingCase{WindowDrawing::Renderer, Scaling::Nearest},
                                           ScalingCase{WindowDrawing::Renderer, Scaling::Sharp},
                                           ScalingCase{WindowDrawing::Surface, Scaling::Nearest},
                                           ScalingCase{WindowDrawing::Surface, Scaling::Sharp}),
                         [](const ::testing::TestParamInfo<ScalingCase>& info) {
                             return std::string(info.param.drawing == WindowDrawing::Renderer ? "Renderer"
                                                                                              : "Surface") +
                                    (info.param.scaling == Scaling::Nearest ? "Nearest" : "Sharp");
                         });

// The presents of a show that sets a still picture and waits `retraces` retraces.
std::vector<PresentedFrame> presentsOfStillShow(PresentMode mode, int retraces) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    retraceInit(realClock());
    std::vector<PresentedFrame> presents;
    WindowOptions options;
    options.drawing = WindowDrawing::Surface;
    options.present = mode;
    options.onPresent = [&](const PresentedFrame& frame) { presents.push_back(frame); };
    runWindowed(options, [retraces] {
        setVideoMode(0x13);
        for (int i = 0; i < retraces; ++i) waitNextFrame();
        return 0;
    });
    return presents;
}

TEST(PresentMode, PacedPresentsEveryRetraceAtTheEmulatedRateVsyncOnlyChangedPictures) {
    constexpr int kRetraces = 140;  // two seconds
    std::vector<PresentedFrame> paced = presentsOfStillShow(PresentMode::Paced, kRetraces);
    std::set<uint64_t> retraces;
    for (const PresentedFrame& frame : paced) retraces.insert(frame.retrace);
    // Nearly every retrace once (a busy machine may drop a few), none twice, in order.
    EXPECT_GE(retraces.size(), kRetraces * 9 / 10);
    EXPECT_LE(paced.size(), retraces.size() + 3);  // the window's own exposes may add a present
    ASSERT_GE(paced.size(), 2u);
    EXPECT_TRUE(std::is_sorted(paced.begin(), paced.end(),
                               [](const auto& a, const auto& b) { return a.retrace < b.retrace; }));
    // Their spacing follows the retrace clock: 14.27 ms a retrace on average.
    double ms = std::chrono::duration<double, std::milli>(paced.back().when - paced.front().when).count() /
                static_cast<double>(paced.back().retrace - paced.front().retrace);
    EXPECT_NEAR(ms, 1000.0 * kFrameDots70 / kDotClockHz, 0.5);

    // With vsync only a new picture is presented: the still screen once, plus the window's own exposes.
    std::vector<PresentedFrame> vsync = presentsOfStillShow(PresentMode::Vsync, kRetraces);
    EXPECT_LE(vsync.size(), 5u);
}

}  // namespace
}  // namespace host
