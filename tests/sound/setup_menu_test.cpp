// The set-up menu driven by scripted keys: what each key does to the settings, the result of Enter and
// Esc, the menu on the text screen while it waits and the screen cleared when it closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_output.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/retrace.h"
#include "platform/sound_options.h"

namespace {

// A key as the script gives it: a character code, or a cursor key as its scan code.
struct Key {
    // When set, run pushes the code with keyPushExtended as a scan code; otherwise keyPush takes
    // it as a character.
    bool extended;
    uint8_t code;
};
constexpr Key kUp{true, 72}, kDown{true, 80}, kLeft{true, 75}, kRight{true, 77}, kF1{true, 59};
// kLetter and kF1 are keys the menu has no use for; the "other keys do nothing" case expects them
// to leave every setting alone.
constexpr Key kEnter{false, 13}, kEsc{false, 27}, kLetter{false, 'x'};

// Keeps only each cell's character, so tests can look for menu words wherever they were drawn.
std::string screenText() {
    std::string text;
    for (const host::TextCell& cell : host::display.text.cells) text += static_cast<char>(cell.ch);
    return text;
}

class SetupMenu : public testing::Test {
  protected:
    // The two device names give the menu its device cycle: automatic (-1), 0, 1, then no sound
    // (-2).
    void SetUp() override {
        host::retraceInit(host::virtualClock());
        host::keyClear();
        host::keySetAutoEnter(false);
        host::soundOptions = {};
        output.names = {"Speakers", "Headphones"};
        host::setAudioOutput(&output);
        musicSetDefaults();
    }
    // The fake output is a fixture member, so it is detached here rather than left installed once
    // the fixture is gone.
    void TearDown() override {
        host::setAudioOutput(nullptr);
        host::keyClear();
        host::keySetAutoEnter(false);
    }

    // Every key is queued before the menu starts. The result is -1 when the menu never writes a
    // choice, 1 for Enter and 0 for Esc.
    int run(const std::vector<Key>& keys) {
        for (Key key : keys) key.extended ? host::keyPushExtended(key.code) : host::keyPush(key.code);
        int confirmed = -1;
        EXPECT_EQ(musicSetupMenu(&confirmed), kMusicOk);
        return confirmed;
    }

    sound_test::FakeOutput output;
};

TEST_F(SetupMenu, KeysChangeTheSettings) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int confirmed;
        int device;
        uint32_t rate;
        bool eightBit;
    };
    // Traced from the defaults: three Rights step -1, 0, 1 to -2, and a fourth wraps to -1. On the
    // rate line, Right gives 48000, and Right twice wraps to 11025, so 48000 is the highest rate.
    const Case cases[] = {
        {"enter keeps the defaults", {kEnter}, 1, -1, 44100, false},
        {"first device", {kRight, kEnter}, 1, 0, 44100, false},
        {"past the devices: no sound", {kRight, kRight, kRight, kEnter}, 1, -2, 44100, false},
        {"left wraps to no sound", {kLeft, kEnter}, 1, -2, 44100, false},
        {"round to automatic", {kRight, kRight, kRight, kRight, kEnter}, 1, -1, 44100, false},
        {"higher rate", {kDown, kRight, kEnter}, 1, -1, 48000, false},
        {"lower rates", {kDown, kLeft, kLeft, kEnter}, 1, -1, 22050, false},
        {"rate wraps to the lowest", {kDown, kRight, kRight, kEnter}, 1, -1, 11025, false},
        {"8-bit output", {kDown, kDown, kRight, kEnter}, 1, -1, 44100, true},
        {"up wraps to the output line", {kUp, kLeft, kEnter}, 1, -1, 44100, true},
        {"down wraps to the device line", {kDown, kDown, kDown, kRight, kEnter}, 1, 0, 44100, false},
        {"other keys do nothing", {kLetter, kF1, kEnter}, 1, -1, 44100, false},
        {"esc cancels, keeping the choices", {kDown, kRight, kUp, kRight, kRight, kEsc}, 0, 1, 48000, false},
        {"esc at once", {kEsc}, 0, -1, 44100, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // musicConfig is global, so each case starts again from the defaults.
        musicSetDefaults();
        EXPECT_EQ(run(c.keys), c.confirmed);
        EXPECT_EQ(musicConfig.device, c.device);
        EXPECT_EQ(musicConfig.mixRate, c.rate);
        EXPECT_EQ((musicConfig.outputMode & kOutput8Bit) != 0, c.eightBit);
        EXPECT_EQ((musicConfig.outputMode & kOutput16Bit) != 0, !c.eightBit);
        // Only the bit-depth flags may change; the stereo flag set by musicSetDefaults must
        // survive.
        EXPECT_TRUE(musicConfig.outputMode & kOutputStereo) << "the menu leaves channels to the show";
        EXPECT_FALSE(host::keyWaiting()) << "the menu reads exactly its keys";
    }
}

// With auto-enter on and no key queued, the read yields Enter after one retrace. The observer
// therefore sees the menu after Right has already selected the first device.
TEST_F(SetupMenu, ShowsItselfWhileWaitingAndClearsTheScreenAfter) {
    // A retrace comes while the menu waits for a key (headless: Enter after one retrace).
    struct Snapshot final : host::RetraceObserver {
        std::string text;
        void onRetrace(uint64_t) override { text = screenText(); }
    } snapshot;
    host::retraceAddObserver(&snapshot);
    host::keySetAutoEnter(true);
    host::keyPushExtended(77);  // Right: the first device's name shows
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(musicConfig.device, 0);
    for (const char* shown : {"Sound set-up", "Speakers", "44100 Hz", "16-bit"}) {
        EXPECT_NE(snapshot.text.find(shown), std::string::npos) << shown;
    }
    for (const host::TextCell& cell : host::display.text.cells) {
        ASSERT_EQ(cell.ch, ' ');
        ASSERT_EQ(cell.attr, 0x07);
    }
}

// Right is queued but must stay unread, so the device keeps its default.
TEST_F(SetupMenu, SkippedByTheCommandLine) {
    host::soundOptions.skipSetupMenu = true;
    host::keyPushExtended(77);
    run({});
    EXPECT_EQ(musicConfig.device, -1);
    EXPECT_TRUE(host::keyWaiting()) << "a skipped menu reads no key";
}

}  // namespace
