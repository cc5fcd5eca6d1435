// The whole program on the headless host, from the set-up menu to the last key of the exit prompt, with
// small files of known content: a 42-order song of 4-row patterns, a data file and a font.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/loading.h"
#include "test_files.h"

namespace {

using testfiles::ProgramRun;

// Runs korvex in `dir` with `args`.
ProgramRun runProgram(const std::filesystem::path& dir, const std::string& args) {
    return testfiles::runInDirectory(dir, "'" KORVEX_PROGRAM "' " + args);
}

std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// The events of a trace whose text contains `needle`.
std::vector<std::string> matching(const std::vector<std::string>& trace, const std::string& needle) {
    std::vector<std::string> result;
    for (const std::string& line : trace) {
        if (line.find(needle) != std::string::npos) result.push_back(line);
    }
    return result;
}

TEST(WholeRun, FromSetUpToTheLastKeyOfThePrompt) {
    auto dir = testfiles::freshDirectory();
    testfiles::writeShowFiles(dir);
    ProgramRun run = runProgram(dir, "--headless --trace trace.jsonl");
    ASSERT_EQ(run.status, 0) << run.out;

    // The loading messages in order, each a line of its own, then the prompt without a line break.
    std::string expected;
    for (const char* message : loadingMessages) expected += std::string("\u25A0 ") + message + "\n";
    std::string dos = "C:";
    for (char c : dir.string())
        dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(run.out, expected + dos + ">be a man like us.");

    auto trace = lines(dir / "trace.jsonl");
    ASSERT_FALSE(trace.empty());
    // The menu closed, mode 13h for the measurement, text mode for the loading screen, 13h for the show.
    auto modes = matching(trace, "\"event\":\"mode\"");
    ASSERT_GE(modes.size(), 4u);
    EXPECT_NE(modes[0].find("\"mode\":19"), std::string::npos);
    EXPECT_NE(modes[1].find("\"mode\":3"), std::string::npos);
    EXPECT_NE(modes[2].find("\"mode\":19"), std::string::npos);
    EXPECT_NE(modes.back().find("\"mode\":3"), std::string::npos);

    // Every entry entered at its order position, in the timeline's order.
    auto enters = matching(trace, "\"event\":\"enter\"");
    const unsigned positions[] = {0, 4, 6, 10, 12, 16, 20, 22, 29, 29, 33, 35, 35, 37, 41};
    ASSERT_EQ(enters.size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        EXPECT_NE(enters[i].find("\"order\":" + std::to_string(positions[i]) + ","), std::string::npos)
            << enters[i];
    }
    EXPECT_NE(enters[8].find("flashWhite"), std::string::npos);
    EXPECT_NE(enters[14].find("endPictureEffect"), std::string::npos);
    // The end picture flashes in and lets go when the song loops back to order 0.
    auto leaves = matching(trace, "\"event\":\"leave\"");
    ASSERT_EQ(leaves.size(), 15u);
    EXPECT_NE(leaves[14].find("\"order\":0,"), std::string::npos) << leaves[14];
    // The end picture's own flash comes right after it is entered.
    auto end = std::find(trace.begin(), trace.end(), enters[14]);
    ASSERT_NE(end + 1, trace.end());
    EXPECT_NE(end[1].find("\"event\":\"flash\""), std::string::npos) << end[1];
    EXPECT_NE(end[1].find("\"order\":41,"), std::string::npos) << end[1];
    EXPECT_NE(end[1].find("\"offset\":63,\"steps\":15"), std::string::npos) << end[1];
    EXPECT_NE(trace.back().find("\"event\":\"exit\",\"status\":0"), std::string::npos);
}

TEST(WholeRun, AKeyEndsTheShowAndThePromptConsumesIt) {
    auto dir = testfiles::freshDirectory();
    testfiles::writeShowFiles(dir);
    ProgramRun run = runProgram(dir, "--headless --key-at 13:0 --trace trace.jsonl");
    ASSERT_EQ(run.status, 0);
    auto trace = lines(dir / "trace.jsonl");
    // The effect running at 13:0 returns on the key and no other entry fires after it.
    auto key = std::find_if(trace.begin(), trace.end(), [](const std::string& line) {
        return line.find("\"event\":\"key\"") != std::string::npos;
    });
    ASSERT_NE(key, trace.end());
    EXPECT_NE(key->find("\"order\":13,"), std::string::npos) << *key;
    for (auto line = key; line != trace.end(); ++line) {
        EXPECT_EQ(line->find("\"event\":\"enter\""), std::string::npos) << *line;
    }
    EXPECT_EQ(matching(trace, "\"event\":\"enter\"").size(), matching(trace, "\"event\":\"leave\"").size());
    EXPECT_NE(run.out.find(">be a man like us."), std::string::npos);
}

TEST(WholeRun, MissingDataFileStopsBeforeTheShow) {
    auto dir = testfiles::freshDirectory();
    testfiles::writeShowFiles(dir);
    std::filesystem::remove(dir / "korvex.dat");
    ProgramRun run = runProgram(dir, "--headless --data .");
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("korvex.dat"), std::string::npos);
    EXPECT_NE(run.err.find("2264170"), std::string::npos);
}

TEST(WholeRun, ScreenshotsAreFourByThreeUnlessNativeIsAskedFor) {
    auto dir = testfiles::freshDirectory();
    testfiles::writeShowFiles(dir);
    struct Case {
        const char* size;  // --screenshot-size, or "" for the default
        int width, height;
    } cases[] = {{"", 1600, 1200}, {"640x480", 640, 480}, {"native", 320, 200}};
    for (const Case& c : cases) {
        std::string args = "--headless --screenshot 2:1:shot.png --key-at 2:2";
        if (*c.size != '\0') args += std::string(" --screenshot-size ") + c.size;
        ProgramRun run = runProgram(dir, args);
        ASSERT_EQ(run.status, 0) << args << "\n" << run.err;
        testfiles::PngPicture shot = testfiles::readPng(dir / "shot.png");
        EXPECT_EQ(shot.width, c.width) << args;
        EXPECT_EQ(shot.height, c.height) << args;
        // A native picture keeps its 4:3 in the file: pixels 1.2 times taller than wide in a pHYs chunk;
        // scaled ones have square pixels and need none.
        std::string file = testfiles::readWholeFile(dir / "shot.png");
        size_t phys = file.find("pHYs");
        if (std::string(c.size) == "native") {
            ASSERT_NE(phys, std::string::npos);
            auto big = [&](size_t at) {
                return (static_cast<uint8_t>(file[at]) << 24) | (static_cast<uint8_t>(file[at + 1]) << 16) |
                       (static_cast<uint8_t>(file[at + 2]) << 8) | static_cast<uint8_t>(file[at + 3]);
            };
            EXPECT_EQ(5 * big(phys + 4), 6 * big(phys + 8)) << "pixels per unit across : down, 6 : 5";
        } else {
            EXPECT_EQ(phys, std::string::npos) << args;
        }
        std::filesystem::remove(dir / "shot.png");
    }
}

TEST(WholeRun, AMissedOrUnwrittenScreenshotIsToldAtTheEndWithStatusOne) {
    auto dir = testfiles::freshDirectory();
    testfiles::writeShowFiles(dir);
    struct Case {
        const char* shot;     // --screenshot
        const char* message;  // the line told at the end
    } cases[] = {
        {"50:0:far.png", "korvex: screenshot \"far.png\" not taken: the run never reached order 50, row 0\n"},
        {"2:70:row.png", "korvex: screenshot \"row.png\" not taken: the run never reached order 2, row 70\n"},
        {"2:1:no/such/folder/x.png", "korvex: screenshot not written: "},
    };
    for (const Case& c : cases) {
        // A good screenshot beside the bad one is still written.
        std::string args =
            std::string("--headless --screenshot-size native --screenshot 1:0:good.png --screenshot ") +
            c.shot + " --key-at 3:0";
        ProgramRun run = runProgram(dir, args);
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_TRUE(run.err.starts_with(c.message)) << args << "\n" << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_TRUE(run.out.ends_with(">be a man like us.")) << "the show ran to its end";
        EXPECT_TRUE(std::filesystem::exists(dir / "good.png"));
        std::filesystem::remove(dir / "good.png");
    }
}

TEST(WholeRun, MissingSongKeepsTheLibrarysLineAndSaysWhereItWasLookedFor) {
    auto dir = testfiles::freshDirectory();
    testfiles::writeShowFiles(dir);
    std::filesystem::remove(dir / "korvex4.xm");
    struct Case {
        const char* args;
        bool directory;      // a folder stands under the song's name
        std::string second;  // the line after the library's own
    } cases[] = {
        {"--headless --data .", false, "korvex: no song \"korvex4.xm\" in . (--data)"},
        {"--headless --data ./", true, "korvex: the song \"./korvex4.xm\" cannot be read: is a directory"},
    };
    for (const Case& c : cases) {
        if (c.directory) std::filesystem::create_directory(dir / "korvex4.xm");
        ProgramRun run = runProgram(dir, c.args);
        EXPECT_EQ(run.status, 255) << c.args;
        EXPECT_EQ(run.err, "MIDAS Error: Unable to open file\n" + c.second + "\n") << c.args;
    }
}

TEST(WholeRun, OptionErrorsAreOneLineAndAPointerToHelp) {
    auto dir = testfiles::freshDirectory();
    const char* cases[][2] = {
        {"--bogus", "unknown option \"--bogus\""},
        {"--screenshot 1:2", "--screenshot wants ORDER:ROW:FILE"},
        {"--key-at x:1", "--key-at wants ORDER:ROW"},
        {"--data", "option --data needs a value"},
        {"--screenshot-size 100x100", "--screenshot-size wants native or WIDTHxHEIGHT"},
        {"--size 640x480", "--size only applies to --render"},
    };
    for (auto& c : cases) {
        ProgramRun run = runProgram(dir, c[0]);
        EXPECT_EQ(run.status, 2) << c[0];
        EXPECT_TRUE(run.err.starts_with(std::string("korvex: ") + c[1])) << c[0] << ": " << run.err;
        EXPECT_TRUE(run.err.ends_with("\ntry 'korvex --help'\n")) << c[0] << ": " << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << c[0] << ": " << run.err;
    }
}

}  // namespace
