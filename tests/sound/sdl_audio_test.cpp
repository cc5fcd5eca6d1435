// The SDL audio output on SDL's file-writing driver: what the sound layer fills is what the device gets,
// as signed 16-bit or as unsigned 8-bit samples, and a device that does not exist is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/window/sdl_audio.h"
#include "scratch_dir.h"

namespace {

class SdlAudio : public testing::Test {
  protected:
    void SetUp() override {
        // SDL's "disk" driver writes the device's samples to a file instead of a loudspeaker.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
    }

    // Opens the device, lets it take at least `frames` frames of a known sequence, closes it and returns
    // the file's bytes; *sent gets the samples the fill gave.
    std::vector<uint8_t> play(bool eightBit, size_t frames, std::vector<int16_t>* sent) {
        std::string path = scratch.file(eightBit ? "u8.raw" : "s16.raw").string();
        setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
        std::atomic<size_t> filled{0};
        std::vector<int16_t> samples;
        host::AudioOutput* output = host::sdlAudioOutput();
        std::string error;
        bool opened = output->open(
            -1, 22050, eightBit,
            [&](int16_t* out, int n) {
                for (int i = 0; i < n; ++i) {
                    // A ramp through the whole range in steps that leave low bytes set.
                    out[i] = static_cast<int16_t>(static_cast<uint16_t>(samples.size() * 1237 + 0x4005));
                    samples.push_back(out[i]);
                }
                filled += static_cast<size_t>(n);
            },
            &error);
        EXPECT_TRUE(opened) << error;
        if (!opened) return {};
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (filled < frames && std::chrono::steady_clock::now() < deadline) {
            EXPECT_LE(output->queuedFrames(), 1024u);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        output->close();
        EXPECT_GE(filled.load(), frames);
        *sent = samples;
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    sound_test::ScratchDir scratch;
};

// SDL may put a buffer of silence before the first one filled (when it rebuffers between our buffer size
// and the driver's): the samples must follow it unchanged and in order.
TEST_F(SdlAudio, DeviceGetsTheSamplesInItsFormat) {
    struct Case {
        bool eightBit;
        int bytesPerFrame;
    };
    for (Case c : {Case{true, 1}, Case{false, 2}}) {
        SCOPED_TRACE(c.eightBit ? "8-bit" : "16-bit");
        std::vector<int16_t> sent;
        std::vector<uint8_t> bytes = play(c.eightBit, 4096, &sent);
        std::vector<int16_t> got;  // the file's samples, 8-bit ones as their 16-bit counterparts
        for (size_t i = 0; i + c.bytesPerFrame <= bytes.size(); i += c.bytesPerFrame) {
            got.push_back(c.eightBit ? int16_t((bytes[i] - 128) * 256)
                                     : int16_t(bytes[i] | (bytes[i + 1] << 8)));
        }
        size_t lead = 0;
        while (lead < got.size() && got[lead] == 0) ++lead;
        EXPECT_LE(lead, 1024u);
        ASSERT_GE(got.size() - lead, 2048u);
        ASSERT_LE(got.size() - lead, sent.size());
        for (size_t i = lead; i < got.size(); ++i) {
            int16_t expected = c.eightBit ? int16_t(sent[i - lead] & ~0xFF) : sent[i - lead];
            ASSERT_EQ(got[i], expected) << "frame " << i;
        }
    }
}

TEST_F(SdlAudio, MissingDeviceIsRefused) {
    std::string error;
    host::AudioOutput* output = host::sdlAudioOutput();
    EXPECT_FALSE(output->open(
        int(output->deviceNames().size()) + 5, 22050, false, [](int16_t*, int) {}, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(SdlAudio, AutomaticOpensTheNamedDeviceAndTellsAnUnknownName) {
    host::AudioOutput* output = host::sdlAudioOutput();
    std::vector<std::string> names = output->deviceNames();
    ASSERT_FALSE(names.empty());
    setenv("SDL_DISKAUDIOFILE", scratch.file("named.raw").c_str(), 1);
    struct Case {
        std::string name;
        bool told;  // one line on standard error
    } cases[] = {{names[0], false}, {"", false}, {"No Such Device 9", true}};
    for (const Case& c : cases) {
        host::setPreferredAudioDevice(c.name);
        std::string error;
        ::testing::internal::CaptureStderr();
        bool opened = output->open(
            -1, 22050, false, [](int16_t* out, int n) { std::fill(out, out + n, 0); }, &error);
        // Our lines only: the disk driver says what it is on its own.
        std::string told;
        std::istringstream lines(::testing::internal::GetCapturedStderr());
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("korvex:", 0) == 0) told += line + "\n";
        }
        output->close();
        EXPECT_TRUE(opened) << c.name << ": " << error;  // an unknown name still plays, on the default
        if (c.told) {
            EXPECT_NE(told.find("\"" + c.name + "\""), std::string::npos) << told;
            EXPECT_NE(told.find("--list-audio-devices"), std::string::npos) << told;
            EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
        } else {
            EXPECT_EQ(told, "") << c.name;
        }
    }
    host::setPreferredAudioDevice("");
}

}  // namespace
