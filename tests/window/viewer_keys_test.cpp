// The window's keys in a real X server (Xvfb), typed by xdotool: a key held down reaches the show once,
// and the host keys pause (clocks and song stand still), skip between parts and change the volume at the
// output.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/clock.h"
#include "core/timeline.h"
#include "platform/keyboard.h"
#include "platform/module_player.h"
#include "platform/music.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/song_clock.h"
#include "platform/sound_options.h"
#include "platform/trace.h"
#include "platform/window/window_backend.h"
#include "test_files.h"
#include "xvfb_display.h"

namespace {

using Steady = std::chrono::steady_clock;

class ViewerKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!xvfb_.ok()) GTEST_SKIP() << "Xvfb does not start";
        if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is missing";
        dir_ = testfiles::freshDirectory();
        host::retraceInit(host::realClock());
        host::keyClear();
    }
    // Starts a song of `orders` orders of `rows` rows (a note on each order's first row), `speed` ticks a
    // row at 125 BPM (20 ms a tick), with the frame counter running.
    void startSong(int orders, int rows = 8, int speed = 6) {
        testfiles::writeModule(dir_ / "song.xm", orders, rows, speed, 125);
        ASSERT_EQ(musicSetDefaults(), 0);
        ASSERT_EQ(musicInit(), 0);
        ASSERT_EQ(musicLoadSong((dir_ / "song.xm").c_str(), 1, &songModule), 0);
        ASSERT_EQ(musicStartTimer(14268, frameCounterCallback, nullptr, nullptr), 0);
        ASSERT_EQ(musicPlay(songModule, 0), 0);
    }
    void stopSong() {
        musicStopSong(songModule);
        musicFreeSong(songModule);
        musicClose();
    }
    static void waitFrames(int frames) {
        for (int i = 0; i < frames; ++i) waitNextFrame();
    }

    xtest::XvfbDisplay xvfb_;
    std::filesystem::path dir_;
};

TEST_F(ViewerKeys, AHeldKeyIsOnePress) {
    struct Case {
        const char* keys;               // what xdotool does
        std::vector<uint8_t> expected;  // what reaches the show's buffer
    } cases[] = {
        {"keydown Return sleep 1.5 keyup Return", {13}},
        {"keydown x sleep 1.5 keyup x", {'x'}},
        {"keydown F1 sleep 1.5 keyup F1", {0, 59}},
        {"key x key y key x", {'x', 'y', 'x'}},       // presses one after another each count
        {"keydown p sleep 1.5 keyup p key p", {}},    // a host key (pause, then resume) types nothing
        {"keydown minus sleep 1.5 keyup minus", {}},  // a held volume key repeats, but types nothing
    };
    std::vector<std::vector<uint8_t>> got;
    bool typed = true;
    host::runWindowed(host::WindowOptions{}, [&] {
        setVideoMode(0x13);
        for (const Case& c : cases) {
            typed = typed && xtest::typeInWindow(c.keys);
            waitFrames(20);
            std::vector<uint8_t> keys;
            while (host::keyWaiting()) keys.push_back(readKey());
            got.push_back(keys);
        }
        return 0;
    });
    ASSERT_TRUE(typed);
    ASSERT_EQ(got.size(), std::size(cases));
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], cases[i].expected) << cases[i].keys;
}

TEST_F(ViewerKeys, PauseStopsEveryClockAndTheSongAndResumesWhereTheyStood) {
    host::soundOptions.noSound = true;  // the song follows the retrace clock
    struct Sample {
        Steady::time_point when;
        uint32_t frames;
        uint32_t ticks;
        uint64_t dots;
        uint32_t order, row;
    };
    std::vector<Sample> samples;
    bool typed = false;
    host::runWindowed(host::WindowOptions{}, [&] {
        setVideoMode(0x13);
        startSong(16);
        std::thread viewer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            typed = xtest::typeInWindow("key p sleep 1.2 key p");
        });
        Steady::time_point end = Steady::now() + std::chrono::milliseconds(3000);
        while (Steady::now() < end) {
            waitNextFrame();
            Sample s{Steady::now(), frameCount, biosTicks(), host::retraceNowDots(), 0, 0};
            host::songPlaceHeard(&s.order, &s.row);
            samples.push_back(s);
        }
        viewer.join();
        stopSong();
        return 0;
    });
    ASSERT_TRUE(typed);
    // The pause: the longest time between two passes of the show.
    ASSERT_GE(samples.size(), 2u);
    size_t gap = 1;
    for (size_t i = 1; i < samples.size(); ++i) {
        if (samples[i].when - samples[i - 1].when > samples[gap].when - samples[gap - 1].when) gap = i;
    }
    const Sample& before = samples[gap - 1];
    const Sample& after = samples[gap];
    EXPECT_GE(after.when - before.when, std::chrono::milliseconds(1000)) << "the show did not stop";
    // Across it every clock moved by at most the one retrace being run, and the song stood still (a row
    // may begin in that one retrace; unpaused, 1.2 s are ten rows).
    EXPECT_LE(after.frames - before.frames, 2u);
    EXPECT_LE(after.ticks - before.ticks, 1u);
    EXPECT_LE(after.dots - before.dots, 2 * host::kFrameDots70);
    EXPECT_EQ(after.order, before.order);
    EXPECT_LE(after.row - before.row, 1u);
    // Before and after it, the show ran at the emulated rate.
    double seconds = std::chrono::duration<double>(samples.back().when - samples.front().when).count() -
                     std::chrono::duration<double>(after.when - before.when).count();
    EXPECT_NEAR((samples.back().frames - samples.front().frames) / seconds, 70.086, 7.0);
}

TEST_F(ViewerKeys, PageDownAndPageUpSkipBetweenPartsInTheTrace) {
    host::soundOptions.noSound = true;
    std::filesystem::path tracePath = dir_ / "trace.jsonl";
    std::string error;
    ASSERT_TRUE(host::traceOpen(tracePath.string(), &error)) << error;
    host::traceSetFrameCounter(&frameCount);
    static bool pressed = false;
    static bool typed = false;
    pressed = typed = false;
    // A presses Page Down on its first pass, B Page Up on its first; each part lasts two orders (1.9 s).
    struct Routines {
        static void press(const char* key) {
            if (pressed) return;
            typed = xtest::typeInWindow(std::string("key ") + key);
        }
        static void a() {
            press("Next");
            while (!keyPressed() && songPosition.position < 2) pollSongPosition();
        }
        static void b() {
            press("Prior");
            pressed = true;
            while (!keyPressed() && songPosition.position < 4) pollSongPosition();
        }
    };
    const TimelineEntry timeline[] = {
        {0, 0, Routines::a, "A"}, {2, 0, Routines::b, "B"}, {1000, 0, nullptr, nullptr}};
    host::runWindowed(host::WindowOptions{}, [&] {
        setVideoMode(0x13);
        startSong(5);
        runTimeline(timeline);
        stopSong();
        return 0;
    });
    std::string traceError;
    ASSERT_TRUE(host::traceClose(&traceError)) << traceError;
    ASSERT_TRUE(typed);
    // "enter" and "skip" events with the song's order as heard and the frame.
    std::ifstream in(tracePath);
    std::string events;
    std::vector<long> frames;
    for (std::string line; std::getline(in, line);) {
        auto field = [&](const char* name) {
            size_t at = line.find(std::string("\"") + name + "\":");
            return at == std::string::npos ? -1 : std::stol(line.substr(line.find(':', at) + 1));
        };
        if (line.find("\"enter\"") != std::string::npos) {
            events += line.substr(line.find("\"routine\":\"") + 11, 1) + std::to_string(field("order")) + " ";
            frames.push_back(field("frame"));
        } else if (line.find("\"skip\"") != std::string::npos) {
            events += "skip" + std::to_string(field("position")) + " ";
        }
    }
    // A, the skip to B at order 2 well before its time, the skip back to A, and on from there.
    EXPECT_EQ(events, "A0 skip2 B2 skip0 A0 B2 ");
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_LT(frames[1] - frames[0], 60) << "B came at its own time, not by the skip";
    EXPECT_GT(frames[3] - frames[2], 120) << "after the skip back A played its whole part";
}

TEST_F(ViewerKeys, VolumeKeysScaleWhatTheDevicePlaysNotTheSong) {
    // SDL's disk driver: the device writes what it plays to a file, at the pace of a sound card.
    std::filesystem::path played = dir_ / "played.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", played.c_str(), 1);
    host::soundOptions.noSound = false;
    std::mutex songMutex;
    std::vector<int16_t> song;  // what the song rendered, through the tap
    host::setAudioTap([&](const int16_t* samples, int frames) {
        std::lock_guard lock(songMutex);
        song.insert(song.end(), samples, samples + frames);
    });
    bool typed = true;
    host::runWindowed(host::WindowOptions{}, [&] {
        setVideoMode(0x13);
        startSong(250, 1, 2);  // a note every 40 ms, each sounding 45 ms: never silent
        waitFrames(40);
        typed =
            typed && xtest::typeInWindow(
                         "key minus sleep 0.3 key minus sleep 0.3 key minus sleep 0.3 key minus sleep 0.3 "
                         "key minus");
        waitFrames(50);
        typed = typed && xtest::typeInWindow("key m");
        waitFrames(60);
        stopSong();
        return 0;
    });
    host::setAudioTap(nullptr);
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_TRUE(typed);
    std::string bytes = testfiles::readWholeFile(played);
    std::vector<int16_t> out(bytes.size() / 2);
    std::memcpy(out.data(), bytes.data(), out.size() * 2);
    // The device played silence, then the song's samples scaled: line them up at the first sound.
    auto firstSound = [](const std::vector<int16_t>& v) {
        for (size_t i = 0; i < v.size(); ++i) {
            if (v[i] != 0) return i;
        }
        return v.size();
    };
    size_t songStart = firstSound(song);
    size_t outStart = firstSound(out);
    ASSERT_LT(songStart, song.size());
    ASSERT_LT(outStart, out.size());
    ASSERT_GE(outStart, songStart);
    size_t offset = outStart - songStart;
    // The volume of each loud sample: the percentage that gives exactly what was played.
    std::vector<int> volumes;
    for (size_t i = 0; i < song.size() && i + offset < out.size(); ++i) {
        if (std::abs(song[i]) < 200) continue;  // 10% steps of it are told apart
        int volume = -1;
        for (int v = 100; v >= 0; v -= 10) {
            if (static_cast<int16_t>(song[i] * v / 100) == out[i + offset]) volume = v;
        }
        ASSERT_GE(volume, 0) << "sample " << i << ": played " << out[i + offset] << " for " << song[i];
        if (volumes.empty() || volumes.back() != volume) volumes.push_back(volume);
    }
    // Full, down in steps of 10% to half, then muted.
    EXPECT_EQ(volumes, (std::vector<int>{100, 90, 80, 70, 60, 50, 0}));
}

}  // namespace
