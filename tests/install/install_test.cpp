// The installed tree: program, data set and manual page in their places, and the installed program reading
// the installed data set (found from its own place, so the tree can move).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "test_files.h"

namespace {

int run(const std::string& command) {
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Install, ProgramDataAndManualPageInTheUsualPlaces) {
    auto dir = testfiles::freshDirectory();
    ASSERT_EQ(run("'" CMAKE_COMMAND "' --install '" KORVEX_BINARY_DIR "' --prefix '" +
                  (dir / "first").string() + "' >/dev/null"),
              0);
    // Moved after installing: the program finds its data beside itself, not where it was installed.
    std::filesystem::rename(dir / "first", dir / "moved");
    auto prefix = dir / "moved";
    EXPECT_TRUE(std::filesystem::exists(prefix / "bin/korvex"));
    for (const char* file : {"korvex.dat", "elv.fnt", "korvex4.xm"})
        EXPECT_TRUE(std::filesystem::exists(prefix / "share/korvex" / file)) << file;
    std::string man = readAll(prefix / "share/man/man6/korvex.6");
    EXPECT_EQ(man.rfind(".TH KORVEX 6", 0), 0u);
    EXPECT_NE(man.find("\\-\\-render"), std::string::npos);

    // The installed song replaced by a short one (42 orders of 4 rows, 0.16 s each): the end picture, which
    // holds until the song moves back, lets go within a fraction of a second only with that song.
    testfiles::writeModule(prefix / "share/korvex/korvex4.xm", 42, 4, 2, 125);
    auto work = dir / "elsewhere";
    std::filesystem::create_directories(work);
    ASSERT_EQ(run("cd '" + work.string() + "' && '" + (prefix / "bin/korvex").string() +
                  "' --headless --start 41 --trace trace.jsonl >/dev/null 2>&1"),
              0);
    std::ifstream trace(work / "trace.jsonl");
    long enter = -1, leave = -1;
    for (std::string line; std::getline(trace, line);) {
        if (line.find("endPictureEffect") == std::string::npos) continue;
        long frame = std::stol(line.substr(line.find(':') + 1));
        (line.find("\"enter\"") != std::string::npos ? enter : leave) = frame;
    }
    ASSERT_GE(enter, 0);
    ASSERT_GE(leave, enter);
    EXPECT_LT(leave - enter, 35) << "the installed program did not play the installed song";
}

}  // namespace
