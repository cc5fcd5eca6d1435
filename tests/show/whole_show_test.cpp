// The whole show with the default data set and song on the headless host: its timeline trace against the
// expected one kept beside this test, and the same frames from two runs at a place inside every effect.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_files.h"

namespace {

// A place inside every effect of the timeline, and the end picture.
const char* const kPlaces[] = {"2:40",  "4:30",  "8:20",  "11:20", "14:10", "18:30", "21:10",
                               "25:20", "31:20", "34:20", "36:40", "38:20", "41:8"};

// Runs the show headless in `dir` with the default data set; returns the exit status.
int runShow(const std::filesystem::path& dir, const std::string& args) {
    std::string command = "cd '" + dir.string() +
                          "' && '" KORVEX_PROGRAM "' --headless --data '" KORVEX_TEST_DATA_DIR "' " + args +
                          " >stdout.txt 2>stderr.txt";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

TEST(WholeShow, TimelineTraceIsTheExpectedOneAndFramesRepeat) {
    std::vector<std::filesystem::path> dirs;
    const auto top = testfiles::freshDirectory();
    for (int run = 0; run < 2; ++run) {
        auto dir = top / ("run" + std::to_string(run));
        std::filesystem::create_directories(dir);
        std::string args = "--trace trace.jsonl";
        for (const char* place : kPlaces)
            args += std::string(" --screenshot ") + place + ":shot-" + place + ".png";
        ASSERT_EQ(runShow(dir, args), 0) << fileText(dir / "stderr.txt");
        dirs.push_back(dir);
    }
    // Regenerate on purpose with tests/show/regenerate_expected_trace.sh, saying why in the commit.
    auto expected = lines(KORVEX_SOURCE_DIR "/tests/show/expected_trace.jsonl");
    auto traced = lines(dirs[0] / "trace.jsonl");
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < std::min(expected.size(), traced.size()); ++i) {
        ASSERT_EQ(traced[i], expected[i]) << "first difference at event " << i + 1;
    }
    EXPECT_EQ(traced.size(), expected.size());
    for (const char* place : kPlaces) {
        std::string name = std::string("shot-") + place + ".png";
        std::string first = fileText(dirs[0] / name);
        ASSERT_FALSE(first.empty()) << place;
        EXPECT_EQ(first, fileText(dirs[1] / name)) << place;
    }
}

}  // namespace
