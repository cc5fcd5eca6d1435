// The exit prompt: the directory, the discarded first key, one character per key code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/exit_prompt.h"
#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/retrace.h"

namespace {

// The first line of the text screen, trailing blanks removed.
std::string topLine() {
    std::string line;
    for (int x = 0; x < host::kTextColumns; ++x) line += static_cast<char>(host::display.text.cells[x].ch);
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

class ExitPromptTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::retraceInit(host::virtualClock());
        host::keyClear();
        host::keySetAutoEnter(true);  // every key wait without a pending key takes an eighth of a second
        setVideoMode(0x03);
        saved_ = std::filesystem::current_path();
    }
    void TearDown() override { std::filesystem::current_path(saved_); }
    std::filesystem::path saved_;
};

TEST_F(ExitPromptTest, EighteenKeyCodesTypeTheSentence) {
    struct Case {
        const char* keys;  // codes waiting before the prompt starts: 'n' a normal key, 'x' an extended one
        uint64_t waits;    // key waits that found no code waiting
    };
    // A wait lasts to the first retrace at or after an eighth of a second: 9 retraces of 14.27 ms.
    constexpr uint64_t kRetracesAWait = 9;
    // The show ended on its own: 18 waits. A key left from the show: 17. A cursor key counts as two codes.
    const Case cases[] = {{"", 18}, {"n", 17}, {"x", 16}, {"nx", 15}};
    std::filesystem::current_path("/tmp");
    for (const Case& c : cases) {
        setVideoMode(0x03);
        for (const char* k = c.keys; *k != '\0'; ++k) {
            if (*k == 'n') host::keyPush('q');
            if (*k == 'x') host::keyPushExtended(72);
        }
        uint64_t before = host::retraceCount();
        exitPrompt();
        EXPECT_EQ(host::retraceCount() - before, c.waits * kRetracesAWait) << c.keys;
        EXPECT_EQ(topLine(), "C:\\TMP>be a man like us.") << c.keys;
        EXPECT_EQ(host::display.text.cursorY, 0) << "no line break after the sentence";
    }
}

TEST_F(ExitPromptTest, DirectoryInDriveLetterForm) {
    std::filesystem::current_path("/");
    EXPECT_EQ(currentDirectory(), "C:\\");
    auto dir = std::filesystem::temp_directory_path() / "korvex-prompt" / "demo";
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    EXPECT_EQ(currentDirectory(), "C:\\TMP\\KORVEX-PROMPT\\DEMO");
}

}  // namespace
