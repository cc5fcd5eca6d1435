// Seeking with --start on the headless host and the default data set: for every order position the show
// runs the timeline entry whose stretch covers it, with the song at that order, and a frame taken 16 rows
// in shows a picture wherever the show's own run shows one there.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

using testfiles::ProgramRun;

ProgramRun korvex(const std::filesystem::path& dir, const std::string& args) {
    return testfiles::runInDirectory(
        dir, "'" KORVEX_PROGRAM "' --headless --data '" KORVEX_TEST_DATA_DIR "' " + args + " >/dev/null");
}

// A routine entered: its name, and the frame and order position it was entered at.
struct Enter {
    std::string routine;
    unsigned frame, order;
};

// The routines entered, in order.
std::vector<Enter> entered(const std::filesystem::path& trace) {
    std::vector<Enter> result;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.find("\"event\":\"enter\"") == std::string::npos) continue;
        size_t routine = line.find("\"routine\":\"") + 11;
        result.push_back({line.substr(routine, line.find('"', routine) - routine),
                          static_cast<unsigned>(std::stoul(line.substr(line.find("\"frame\":") + 8))),
                          static_cast<unsigned>(std::stoul(line.substr(line.find("\"order\":") + 8)))});
    }
    return result;
}

// Pixels of a picture brighter than the near-black a fade leaves.
size_t litPixels(const testfiles::PngPicture& picture) {
    size_t lit = 0;
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        lit += std::max({picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]}) > 8;
    return lit;
}

// The routine whose stretch covers each order: the flashes that open two effects come first.
struct Stretch {
    unsigned first, last;
    std::vector<std::string> routines;
};
const Stretch kStretches[] = {
    {0, 3, {"poemEffect"}},
    {4, 5, {"bandRevealEffect"}},
    {6, 9, {"blobFieldEffect"}},
    {10, 11, {"creditsEffect"}},
    {12, 15, {"landscapeEffect"}},
    {16, 19, {"kaleidoscopeEffect"}},
    {20, 21, {"warpedScrollEffect"}},
    {22, 28, {"storyboardEffect"}},
    {29, 32, {"flashWhite", "warpedPicturesEffect"}},
    {33, 34, {"greetingsEffect"}},
    {35, 36, {"flashWhite", "rotatingSquareEffect"}},
    {37, 40, {"bumpSphereEffect"}},
    {41, 41, {"endPictureEffect"}},
};

TEST(Seek, EveryOrderRunsTheEffectCoveringItAndShowsAPictureWhereTheShowDoes) {
    auto dir = testfiles::freshDirectory();
    // The show's own run, with a frame 16 rows into every order.
    std::string shots;
    for (unsigned n = 0; n <= 41; ++n)
        shots += " --screenshot " + std::to_string(n) + ":16:full" + std::to_string(n) + ".png";
    ASSERT_EQ(korvex(dir, "--screenshot-size native" + shots).status, 0);

    for (const Stretch& stretch : kStretches) {
        for (unsigned n = stretch.first; n <= stretch.last; ++n) {
            std::string order = std::to_string(n);
            std::string args = "--screenshot-size native --start " + order +
                               " --trace t.jsonl --screenshot " + order + ":16:seek.png --key-at " + order +
                               ":17";
            ProgramRun run = korvex(dir, args);
            ASSERT_EQ(run.status, 0) << args << "\n" << run.err;
            // The covering routines fire at once (the song stands at the start order from the first poll),
            // and nothing else before the key.
            auto enters = entered(dir / "t.jsonl");
            ASSERT_EQ(enters.size(), stretch.routines.size()) << args;
            EXPECT_LE(enters[0].frame, 2u) << args;
            for (size_t i = 0; i < enters.size(); ++i) {
                EXPECT_EQ(enters[i].routine, stretch.routines[i]) << args;
                EXPECT_EQ(enters[i].order, n) << args;
            }
            auto full = testfiles::readPng(dir / ("full" + order + ".png"));
            auto seek = testfiles::readPng(dir / "seek.png");
            ASSERT_GT(full.width, 0) << order;
            ASSERT_EQ(seek.width, full.width) << order;
            if (litPixels(full) > 0) {
                EXPECT_GT(litPixels(seek), 0u) << "black at " << order << ":16";
            }
        }
    }
}

}  // namespace
