// How a run ends when it cannot end by itself or is told to: a song too short for the timeline, signals,
// a reader of standard output that goes away, and an ffmpeg that stalls or fails.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "test_files.h"

namespace {

using namespace std::chrono_literals;
using hardening::ProgramRun;

std::vector<std::string> lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

// A trace cut by nothing: every line a whole object, the last the exit with `status`.
void expectWholeTraceEndingWith(const std::filesystem::path& file, int status) {
    std::string text = testfiles::readWholeFile(file);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    auto all = lines(file);
    for (const std::string& line : all) EXPECT_TRUE(line.front() == '{' && line.back() == '}') << line;
    EXPECT_NE(all.back().find("\"event\":\"exit\",\"status\":" + std::to_string(status) + "}"),
              std::string::npos)
        << all.back();
}

// The show's files with a song so slow (about 2.5 s a row) that a headless run takes minutes of song.
void writeSlowShowFiles(const std::filesystem::path& dir) {
    testfiles::writeShowFiles(dir);
    testfiles::writeModule(dir / "korvex4.xm", 42, 64, 31, 32);
}

// An ffmpeg of the test's own on PATH: `body` is its shell script.
std::string fakeFfmpeg(const std::filesystem::path& dir, const std::string& body) {
    std::filesystem::create_directories(dir / "bin");
    std::ofstream(dir / "bin" / "ffmpeg") << "#!/bin/sh\n" << body << "\n";
    std::filesystem::permissions(dir / "bin" / "ffmpeg", std::filesystem::perms::owner_all);
    return "PATH=" + (dir / "bin").string() + ":" + std::getenv("PATH");
}

TEST(StalledSong, AHeadlessRunOrRenderEndsOnceTheSongHasGoneRound) {
    struct Case {
        int orders;                     // order positions of the song (the timeline needs 42)
        std::vector<std::string> args;  // what runs it
    } cases[] = {
        {9, {"--headless", "--trace", "trace.jsonl"}},
        {20, {"--headless", "--trace", "trace.jsonl"}},
        {9, {"--render", "out.mkv", "--size", "64x48", "--trace", "trace.jsonl"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orders) + " orders, " + c.args[0]);
        auto dir = testfiles::freshDirectory();
        testfiles::writeShowFiles(dir);
        testfiles::writeModule(dir / "korvex4.xm", c.orders, 4, 2, 125);
        ProgramRun run(dir, c.args);
        ASSERT_EQ(run.wait(120s), 1) << run.err();
        EXPECT_NE(run.err().find("(" + std::to_string(c.orders) + " order positions) went once round"),
                  std::string::npos)
            << run.err();
        expectWholeTraceEndingWith(dir / "trace.jsonl", 1);
        // The timeline got as far as the song goes, then waited one whole pass at most.
        EXPECT_FALSE(lines(dir / "trace.jsonl").empty());
        EXPECT_TRUE(hardening::filesNamed(dir, "out.mkv").empty());
    }
}

TEST(Signals, EndAHeadlessRunWithTheSignalsStatusAndNoPartialFile) {
    struct Case {
        int signal;
        int status;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        auto dir = testfiles::freshDirectory();
        writeSlowShowFiles(dir);
        ProgramRun run(dir, {"--headless", "--wav", "song.wav", "--trace", "trace.jsonl"});
        // Well into the show: the first effect has been entered.
        ASSERT_TRUE(hardening::waitFor(
            [&] {
                return testfiles::readWholeFile(dir / "trace.jsonl").find("\"enter\"") != std::string::npos;
            },
            60s));
        run.signal(c.signal);
        EXPECT_EQ(run.wait(20s), c.status) << run.err();
        EXPECT_TRUE(hardening::filesNamed(dir, "song.wav").empty());
        expectWholeTraceEndingWith(dir / "trace.jsonl", c.status);
    }
}

TEST(Signals, AReaderOfStandardOutputThatGoesAwayEndsTheRunAsSigpipe) {
    auto dir = testfiles::freshDirectory();
    writeSlowShowFiles(dir);
    // Standard output is a pipe whose reader has gone (as after "| head -1"): the first line fails.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    ProgramRun run(dir, {"--headless", "--wav", "song.wav", "--trace", "trace.jsonl"}, {}, ends[1]);
    ::close(ends[1]);
    EXPECT_EQ(run.wait(60s), 141) << run.err();
    EXPECT_EQ(run.err(), "");  // a reader that stops reading is no error
    EXPECT_TRUE(hardening::filesNamed(dir, "song.wav").empty());
    expectWholeTraceEndingWith(dir / "trace.jsonl", 141);
}

TEST(StalledFfmpeg, ASignalEndsTheRenderItsFilesAndTheChild) {
    struct Case {
        int signal;
        int status;
        bool filesRemoved;  // SIGKILL cannot be caught: the child still ends with us
    } cases[] = {{SIGINT, 130, true}, {SIGTERM, 143, true}, {SIGKILL, 137, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        auto dir = testfiles::freshDirectory();
        testfiles::writeShowFiles(dir);
        // An ffmpeg that never reads its input: the render's writes block once the pipe is full.
        std::string path = fakeFfmpeg(dir, "echo $$ > ffmpeg.pid\nexec sleep 300");
        ProgramRun run(dir, {"--render", "out.mkv", "--size", "64x48"}, {path});
        ASSERT_TRUE(
            hardening::waitFor([&] { return testfiles::readWholeFile(dir / "ffmpeg.pid").size() > 1; }, 30s));
        std::this_thread::sleep_for(500ms);
        run.signal(c.signal);
        EXPECT_EQ(run.wait(20s), c.status) << run.err();
        pid_t child = std::stoi(testfiles::readWholeFile(dir / "ffmpeg.pid"));
        EXPECT_TRUE(hardening::waitFor([&] { return hardening::processEnded(child); }, 10s));
        if (c.filesRemoved) {
            EXPECT_TRUE(hardening::filesNamed(dir, "out.mkv").empty());
        }
    }
}

TEST(FailedFfmpeg, TheRenderSaysWhatFfmpegSaidOrHowItEnded) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"echo 'first line' >&2; echo 'Unknown encoder libx264' >&2; exit 1",
         "render failed: ffmpeg: Unknown encoder libx264\n"},
        {"kill -9 $$", "render failed: ffmpeg was ended by SIGKILL\n"},
        {"exit 3", "render failed: ffmpeg ended with status 3 and no message\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto dir = testfiles::freshDirectory();
        testfiles::writeShowFiles(dir);
        ProgramRun run(dir, {"--render", "out.mkv", "--size", "64x48"}, {fakeFfmpeg(dir, c.script)});
        EXPECT_EQ(run.wait(60s), 1);
        EXPECT_NE(run.err().find(c.message), std::string::npos) << run.err();
        EXPECT_TRUE(hardening::filesNamed(dir, "out.mkv").empty());
    }
}

}  // namespace
