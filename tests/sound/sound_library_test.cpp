// The sound library over real module files: loading and its errors, the play information on the retrace
// clock (silent) and from a device's pulls, looping, 8-bit output, the retrace timer and the error routine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "fake_output.h"
#include "platform/audio_output.h"
#include "platform/module_player.h"
#include "platform/music.h"
#include "platform/retrace.h"
#include "platform/song_clock.h"
#include "platform/sound_options.h"
#include "test_songs.h"

namespace {

using namespace sound_test;

class SoundLibrary : public testing::Test {
  protected:
    void SetUp() override {
        host::retraceInit(host::virtualClock());
        host::setAudioOutput(nullptr);
        host::soundOptions = {};
        musicSetDefaults();
        musicConfig.outputMode = kOutputMono | kOutput16Bit;
        songPath = scratch.file("timing.xm").string();
        xm::writeXmFile(songPath, timingSong());
    }
    void TearDown() override {
        if (song != nullptr) musicFreeSong(song);
        musicClose();
        host::setAudioTap({});
        host::setAudioOutput(nullptr);
    }

    // Initialises, loads the timing song and plays it; the clock's time at the start in *startDots.
    void startSong() {
        ASSERT_EQ(musicInit(), kMusicOk);
        ASSERT_EQ(musicLoadSong(songPath.c_str(), 1, &song), kMusicOk);
        ASSERT_EQ(musicPlay(song, 0), kMusicOk);
        startDots = host::retraceNowDots();
    }

    Place playInfo() {
        MusicPlayInfo info{};
        EXPECT_EQ(musicGetPlayInfo(&info), kMusicOk);
        return Place{info.position, info.pattern, info.row};
    }

    // Frames of the song played by now on the retrace clock.
    uint64_t framesByClock(uint32_t rate) {
        return (host::retraceNowDots() - startDots) * rate / host::kDotClockHz;
    }

    ScratchDir scratch;
    FakeOutput output;  // a device, for the tests that install it; outlives TearDown's close
    std::string songPath;
    SongModule* song = nullptr;
    uint64_t startDots = 0;
};

TEST_F(SoundLibrary, LoadGivesTheCodeOfWhatTheFileHolds) {
    ASSERT_EQ(musicInit(), kMusicOk);
    std::vector<uint8_t> good;
    {
        std::ifstream in(songPath, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool create;
        int code;
    };
    const std::vector<Case> cases = {
        {"song.xm", good, true, kMusicOk},
        {"missing.xm", {}, false, kMusicErrorOpenFile},
        {"empty.xm", {}, true, kMusicErrorInvalidModule},
        {"text.xm", std::vector<uint8_t>(2000, 'x'), true, kMusicErrorInvalidModule},
        {"cut.xm", std::vector<uint8_t>(good.begin(), good.begin() + 70), true, kMusicErrorInvalidModule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = scratch.file(c.name).string();
        if (c.create) {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        }
        SongModule* loaded = nullptr;
        EXPECT_EQ(musicLoadSong(path.c_str(), 1, &loaded), c.code);
        EXPECT_EQ(loaded != nullptr, c.code == kMusicOk);
        if (loaded != nullptr) musicFreeSong(loaded);
    }
    // A folder cannot be read as a file.
    SongModule* loaded = nullptr;
    EXPECT_EQ(musicLoadSong(scratch.file("").string().c_str(), 1, &loaded), kMusicErrorOpenFile);
    EXPECT_STREQ(musicErrorMessage(kMusicErrorOpenFile), "Unable to open file");
    EXPECT_STREQ(musicErrorMessage(kMusicErrorInvalidModule), "Invalid module file");
}

TEST_F(SoundLibrary, ASongThatLoadsWithAFaultIsToldInOneLine) {
    ASSERT_EQ(musicInit(), kMusicOk);
    std::string faulty = scratch.file("faulty.xm").string();
    xm::writeXmFile(faulty, songWithAnUndecodableSample());
    for (const std::string& path : {songPath, faulty}) {
        SCOPED_TRACE(path);
        SongModule* loaded = nullptr;
        testing::internal::CaptureStderr();
        EXPECT_EQ(musicLoadSong(path.c_str(), 1, &loaded), kMusicOk);
        std::string told = testing::internal::GetCapturedStderr();
        if (loaded != nullptr) musicFreeSong(loaded);
        if (path == songPath) {
            EXPECT_EQ(told, "");
        } else {
            EXPECT_EQ(told, "korvex: the song \"" + faulty +
                                "\" plays with a fault: Some compressed samples could not be loaded because "
                                "they use an unsupported codec.\n");
        }
    }
}

TEST_F(SoundLibrary, SongNeedsInitAndPlayBeforeItHasAPlace) {
    MusicPlayInfo info{};
    EXPECT_EQ(musicLoadSong(songPath.c_str(), 1, &song), kMusicErrorNotInitialised);
    ASSERT_EQ(musicInit(), kMusicOk);
    ASSERT_EQ(musicLoadSong(songPath.c_str(), 1, &song), kMusicOk);
    EXPECT_EQ(musicGetPlayInfo(&info), kMusicErrorNoSong);
    uint32_t order, row;
    EXPECT_FALSE(host::songPlaceHeard(&order, &row));
    ASSERT_EQ(musicPlay(song, 0), kMusicOk);
    EXPECT_EQ(musicGetPlayInfo(&info), kMusicOk);
    EXPECT_EQ(musicStopSong(song), kMusicOk);
    EXPECT_EQ(musicGetPlayInfo(&info), kMusicErrorNoSong);
    EXPECT_EQ(musicFreeSong(song), kMusicOk);
    song = nullptr;
}

// Silent: the song follows the retrace clock through its orders, rows, speeds and tempi, and after its
// last order goes on from the restart position, retrace by retrace.
TEST_F(SoundLibrary, SilentSongFollowsTheRetraceClockAndLoops) {
    startSong();
    EXPECT_EQ(playInfo(), (Place{0, 0, 0}));
    std::vector<std::pair<Place, uint64_t>> firstHeard;  // each new place and the retrace it came at
    for (uint64_t retrace = 1; retrace <= 400; ++retrace) {
        host::retraceSleepNext();
        Place expected = timingSongPlaceHeard(framesByClock(44100), 44100);
        Place got = playInfo();
        ASSERT_EQ(got, expected) << "at retrace " << retrace;
        uint32_t order = 99, row = 99;
        ASSERT_TRUE(host::songPlaceHeard(&order, &row));
        EXPECT_EQ(order, got.order);
        EXPECT_EQ(row, got.row);
        if (firstHeard.empty() || !(firstHeard.back().first == got)) firstHeard.emplace_back(got, retrace);
    }
    // Worked by hand at 70.086 retraces a second: row 1 at 0.12 s is first heard at retrace 9 (0.128 s),
    // order 1 at 0.96 s at retrace 68, order 2 at 1.46 s at retrace 103, and order 1 again, from the
    // restart position, at 2.18 s at retrace 153.
    auto retraceOf = [&](Place p, int nth) {
        for (auto& [place, retrace] : firstHeard) {
            if (place == p && nth-- == 0) return retrace;
        }
        return uint64_t{0};
    };
    EXPECT_EQ(retraceOf({0, 0, 1}, 0), 9u);
    EXPECT_EQ(retraceOf({1, 2, 0}, 0), 68u);
    EXPECT_EQ(retraceOf({2, 1, 0}, 0), 103u);
    EXPECT_EQ(retraceOf({1, 2, 0}, 1), 153u);
    EXPECT_EQ(retraceOf({0, 0, 0}, 1), 0u) << "order 0 is not part of the loop";
}

// A device: the place is that of the frames the device has played, rendered minus still held, to the
// block; the clock does not move it.
TEST_F(SoundLibrary, DevicePlaceIsRenderedMinusQueued) {
    host::setAudioOutput(&output);
    musicConfig.mixRate = 48000;
    startSong();
    ASSERT_TRUE(output.isOpen);
    EXPECT_EQ(output.openedIndex, -1);
    EXPECT_EQ(output.openedRate, 48000u);
    EXPECT_FALSE(output.openedEightBit);
    EXPECT_EQ(playInfo(), (Place{0, 0, 0}));

    struct Step {
        int pull;         // frames the device takes now
        uint32_t queued;  // frames it then still holds
    };
    // Pulls of whole blocks, so that block edges fall on multiples of 256 frames.
    const Step steps[] = {{4096, 4096}, {44032, 2000}, {2048, 0}, {48128, 3000}, {59904, 500}, {256, 1}};
    uint64_t rendered = 0;
    for (const Step& step : steps) {
        output.pull(step.pull);
        rendered += step.pull;
        output.queued = step.queued;
        for (int i = 0; i < 20; ++i) host::retraceSleepNext();  // the clock alone changes nothing
        uint64_t heard = rendered - step.queued;
        // Blocks are 256 frames: the answer is the place at the last block edge heard.
        Place expected = timingSongPlaceHeard(heard / host::kBlockFrames * host::kBlockFrames, 48000);
        EXPECT_EQ(playInfo(), expected) << "rendered " << rendered << " queued " << step.queued;
    }
    // More queued than rendered since the last answer: the answer does not go back.
    Place before = playInfo();
    output.queued = 40000;
    EXPECT_EQ(playInfo(), before);
}

TEST_F(SoundLibrary, DeviceSettingsReachTheOutputOrNone) {
    output.names = {"one", "two"};
    host::setAudioOutput(&output);
    struct Case {
        int device;
        uint32_t rate;
        uint32_t mode;
        bool noSoundOption;
        int opens;
        bool eightBit;
    };
    const Case cases[] = {
        {1, 22050, kOutputMono | kOutput8Bit, false, 1, true},
        {-1, 44100, kOutputMono | kOutput16Bit, false, 1, false},
        {-2, 44100, kOutputMono | kOutput16Bit, false, 0, false},  // "No sound" chosen
        {-1, 44100, kOutputMono | kOutput16Bit, true, 0, false},   // --no-sound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        output.opens = 0;
        musicConfig.device = c.device;
        musicConfig.mixRate = c.rate;
        musicConfig.outputMode = c.mode;
        host::soundOptions.noSound = c.noSoundOption;
        ASSERT_EQ(musicInit(), kMusicOk);
        EXPECT_EQ(output.opens, c.opens);
        if (c.opens > 0) {
            EXPECT_EQ(output.openedIndex, c.device);
            EXPECT_EQ(output.openedRate, c.rate);
            EXPECT_EQ(output.openedEightBit, c.eightBit);
        }
        musicClose();
        EXPECT_FALSE(output.isOpen);
    }
}

// A device that will not open: one line on standard error, and the show keeps its timing, silently.
TEST_F(SoundLibrary, DeviceThatFailsFallsBackToTheClock) {
    output.openSucceeds = false;
    host::setAudioOutput(&output);
    testing::internal::CaptureStderr();
    startSong();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.opens, 1);
    EXPECT_NE(err.find("device busy"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    for (int i = 0; i < 68; ++i) host::retraceSleepNext();
    EXPECT_EQ(playInfo(), (Place{1, 2, 0}));
}

// 8-bit output is the 16-bit sound with the low byte cut, in every mode; the tap hears every frame.
TEST_F(SoundLibrary, EightBitOutputIsQuantised) {
    auto render = [&](uint32_t outputMode) {
        std::vector<int16_t> heard;
        host::setAudioTap([&](const int16_t* s, int n) { heard.insert(heard.end(), s, s + n); });
        musicConfig.outputMode = outputMode;
        startSong();
        for (int i = 0; i < 35; ++i) host::retraceSleepNext();
        playInfo();
        EXPECT_EQ(heard.size(), framesByClock(44100));
        musicStopSong(song);
        musicFreeSong(song);
        song = nullptr;
        musicClose();
        host::setAudioTap({});
        return heard;
    };
    std::vector<int16_t> full = render(kOutputMono | kOutput16Bit);
    std::vector<int16_t> cut = render(kOutputMono | kOutput8Bit);
    ASSERT_EQ(full.size(), cut.size());
    ASSERT_GT(full.size(), 20000u);
    int fineSamples = 0, loudSamples = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] & 0xFF) ++fineSamples;
        if (std::abs(full[i]) > 2000) ++loudSamples;
        ASSERT_EQ(cut[i] & 0xFF, 0) << "sample " << i;
        ASSERT_EQ(cut[i], full[i] & ~0xFF) << "sample " << i;
    }
    EXPECT_GT(loudSamples, int(full.size()) / 2) << "the note should sound throughout";
    EXPECT_GT(fineSamples, int(full.size()) / 10) << "16-bit output keeps its low byte";
}

TEST_F(SoundLibrary, TimerRunsTheCallbacksInOrderUntilStopped) {
    static std::string calls;
    uint32_t period = 0;
    ASSERT_EQ(musicMeasureFramePeriod(&period), kMusicOk);
    EXPECT_EQ(period, 14268u);  // 800 x 449 dots of 25.175 MHz
    ASSERT_EQ(musicInit(), kMusicOk);
    struct Case {
        RetraceCallback atStart;
        const char* perRetrace;
    };
    const Case cases[] = {{[] { calls += "a"; }, "bai"}, {nullptr, "bi"}};
    for (const Case& c : cases) {
        calls.clear();
        ASSERT_EQ(musicStartTimer(
                      period, [] { calls += "b"; }, c.atStart, [] { calls += "i"; }),
                  kMusicOk);
        host::retraceSleepNext();
        host::retraceSleepNext();
        EXPECT_EQ(calls, std::string(c.perRetrace) + c.perRetrace);
        ASSERT_EQ(musicStopTimer(), kMusicOk);
        host::retraceSleepNext();
        EXPECT_EQ(calls, std::string(c.perRetrace) + c.perRetrace);
    }
    // Closing the library ends the timer too.
    calls.clear();
    musicStartTimer(
        period, [] { calls += "b"; }, nullptr, nullptr);
    musicClose();
    host::retraceSleepNext();
    EXPECT_EQ(calls, "");
}

using SoundLibraryDeathTest = SoundLibrary;

TEST_F(SoundLibraryDeathTest, ErrorRoutineClosesPrintsAndExits255) {
    const std::pair<int, const char*> cases[] = {
        {kMusicErrorOpenFile, "Unable to open file"},
        {kMusicErrorInvalidModule, "Invalid module file"},
        {kMusicErrorNoSong, musicErrorMessage(kMusicErrorNoSong)},
    };
    for (auto [code, message] : cases) {
        EXPECT_EXIT(
            {
                output.announceClose = true;
                host::setAudioOutput(&output);
                musicInit();
                musicError(code);
            },
            testing::ExitedWithCode(255), std::string("^device closed\nMIDAS Error: ") + message + "\n$");
    }
}

}  // namespace
