// The presentation options on the command line: --present and --scale parse (and refuse anything else in
// one line), and the program's window paces its presents when asked (seen through its present log).
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/options.h"

extern char** environ;

namespace {

// Prepends a program name so the words reach parseOptions as they would from main. The char
// pointers point into this by-value copy of the words, so they are valid only during the call.
bool parse(std::vector<std::string> words, Options* options, std::string* error) {
    words.insert(words.begin(), "korvex");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

// Later options win. In the third case paced then vsync gives Vsync. In the last case sharp
// overrides nearest, and --fullscreen in between leaves both choices alone.
TEST(PresentOptions, ParseToTheWindowsChoices) {
    struct Case {
        std::vector<std::string> words;
        host::PresentMode present;
        host::Scaling scaling;
    } cases[] = {
        {{}, host::PresentMode::Vsync, host::Scaling::Sharp},
        {{"--present", "paced"}, host::PresentMode::Paced, host::Scaling::Sharp},
        {{"--present", "paced", "--present", "vsync"}, host::PresentMode::Vsync, host::Scaling::Sharp},
        {{"--scale", "nearest"}, host::PresentMode::Vsync, host::Scaling::Nearest},
        {{"--scale", "integer"}, host::PresentMode::Vsync, host::Scaling::Integer},
        {{"--scale", "crt"}, host::PresentMode::Vsync, host::Scaling::Crt},
        {{"--scale", "nearest", "--fullscreen", "--present", "paced", "--scale", "sharp"},
         host::PresentMode::Paced,
         host::Scaling::Sharp},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        // Labels a failure with its first two words; every non-empty case has at least two.
        std::string line = c.words.empty() ? "(none)" : c.words[0] + " " + c.words[1];
        ASSERT_TRUE(parse(c.words, &options, &error)) << line << ": " << error;
        EXPECT_EQ(options.present, c.present) << line;
        EXPECT_EQ(options.scaling, c.scaling) << line;
    }
}

// Each line must fail, and its error must contain the option as typed (words[0]) and no newline.
// Values are matched case by case ("Paced", "CRT"), and a missing value counts as bad.
TEST(PresentOptions, OtherValuesAreOneLineNamingTheOption) {
    const std::vector<std::string> bad[] = {
        {"--present", "Paced"}, {"--present", "vrr"},  {"--present", ""},
        {"--present"},          {"--scale", "linear"}, {"--scale"},
        {"--scale", "CRT"},     {"--volume", "-5"},    {"--audio-device", ""},
    };
    for (const auto& words : bad) {
        Options options;
        std::string error;
        EXPECT_FALSE(parse(words, &options, &error)) << words[0];
        EXPECT_NE(error.find(words[0]), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// The program, in a window on the offscreen driver, with --present paced logs one present per retrace.
TEST(PresentOptions, PacedReachesTheProgramsWindow) {
    std::filesystem::path log = std::filesystem::path(::testing::TempDir()) / "korvex_present_log.txt";
    // Removed first so that a log left by an earlier run cannot pass the count below.
    std::filesystem::remove(log);
    std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "KORVEX_PRESENT_LOG=" + log.string()};
    // rfind at position 0 is a prefix test: any inherited driver or log setting is dropped so the
    // two set above are the only ones.
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("KORVEX_PRESENT_LOG=", 0) != 0)
            env.push_back(entry);
    }
    std::vector<std::string> args = {KORVEX_PROGRAM, "--no-setup", "--no-sound", "--present", "paced"};
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    for (std::string& e : env) envp.push_back(e.data());
    // posix_spawn needs both arrays to end in a null pointer.
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()), 0);
    // Lets the program run about three seconds. SIGKILL ends it however it is paced, and waitpid
    // reaps it; its exit status is not checked.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);

    // "RETRACE MICROSECONDS" lines, written as they happen.
    std::ifstream in(log);
    std::vector<std::pair<uint64_t, int64_t>> presents;
    uint64_t retrace = 0;
    int64_t us = 0;
    while (in >> retrace >> us) presents.emplace_back(retrace, us);
    ASSERT_GE(presents.size(), 20u) << "no window presents logged";
    // Past the start-up, each retrace once: about 70 a second, a retrace apart.
    size_t skip = presents.size() / 4;
    uint64_t retraces = presents.back().first - presents[skip].first;
    double seconds = (presents.back().second - presents[skip].second) / 1e6;
    // Counts presents after the skipped ones against the retraces they span. About 157 retraces
    // need at least 141 presents, so no more than a tenth of the retraces may go unpresented.
    EXPECT_GE(presents.size() - 1 - skip, retraces * 9 / 10);
    EXPECT_NEAR(retraces / seconds, 70.086, 3.0);
}

}  // namespace
