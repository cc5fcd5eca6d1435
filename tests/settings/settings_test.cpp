// The settings file: where it is, the values it sets, the command line winning over it, and bad lines
// told one line each (file and line) while the rest applies and the show runs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/settings.h"
#include "app/usage.h"
#include "test_files.h"

namespace {

// Writes `text` as a settings file in a fresh folder; its path.
std::string writeSettings(const std::string& text) {
    auto path = testfiles::freshDirectory() / "korvex.conf";
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file, so it is complete before the path is returned and read.
    std::ofstream(path) << text;
    return path.string();
}

// The config folder comes from the first argument only when it is set, non-empty and absolute.
// Otherwise "/home/u" becomes "/home/u/.config/korvex/korvex.conf". With neither argument set, the
// path is empty.
TEST(Settings, PathFollowsTheXdgConfigDirectoryElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/x/config", "/home/u", "/x/config/korvex/korvex.conf"},
        {nullptr, "/home/u", "/home/u/.config/korvex/korvex.conf"},
        {"", "/home/u", "/home/u/.config/korvex/korvex.conf"},
        {"relative/dir", "/home/u", "/home/u/.config/korvex/korvex.conf"},  // not absolute: ignored
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // A null pointer cannot be streamed into the failure message, so an unset value prints as
        // "(unset)".
        EXPECT_EQ(settingsPath(c.xdg, c.home), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

// When the file sets nothing, the defaults are: windowed, Sharp, Vsync, volume 100 and no device.
// A later line overrides an earlier one, so "yes" then "no" ends windowed. A bare "fullscreen"
// means on, and a trailing "%" on the volume is accepted. Spaces around the key and value and a
// trailing carriage return are trimmed, while the spaces and comma inside the device name are
// kept.
TEST(Settings, ValuesSetTheLongOptions) {
    struct Case {
        const char* text;
        bool fullscreen;
        host::Scaling scaling;
        host::PresentMode present;
        uint32_t volume;
        const char* device;
    } cases[] = {
        {"", false, host::Scaling::Sharp, host::PresentMode::Vsync, 100, ""},
        {"# only a comment\n\n   \n", false, host::Scaling::Sharp, host::PresentMode::Vsync, 100, ""},
        {"scale = nearest\npresent=paced\n", false, host::Scaling::Nearest, host::PresentMode::Paced, 100,
         ""},
        {"fullscreen\nvolume = 70\n", true, host::Scaling::Sharp, host::PresentMode::Vsync, 70, ""},
        {"fullscreen = yes\nfullscreen = no\nvolume = 0%\n", false, host::Scaling::Sharp,
         host::PresentMode::Vsync, 0, ""},
        {"  audio-device =  USB Audio Device, analog  \r\n", false, host::Scaling::Sharp,
         host::PresentMode::Vsync, 100, "USB Audio Device, analog"},
    };
    for (const Case& c : cases) {
        Options options;
        std::vector<std::string> problems = readSettings(writeSettings(c.text), &options);
        // The first problem is only indexed when there is one, so a passing case never reads past
        // an empty vector.
        EXPECT_TRUE(problems.empty()) << c.text << ": " << (problems.empty() ? "" : problems[0]);
        EXPECT_EQ(options.fullscreen, c.fullscreen) << c.text;
        EXPECT_EQ(options.scaling, c.scaling) << c.text;
        EXPECT_EQ(options.present, c.present) << c.text;
        EXPECT_EQ(options.volume, c.volume) << c.text;
        EXPECT_EQ(options.audioDevice, c.device) << c.text;
    }
}

TEST(Settings, EachBadLineIsOneProblemNamingFileAndLineAndTheRestApplies) {
    struct Case {
        const char* line;
        const char* mentions;  // what the problem names
    } cases[] = {
        {"scale = blurry", "scale"},          {"present = vrr", "present"},
        {"volume = 101", "volume"},           {"volume = loud", "volume"},
        {"fullscreen = maybe", "fullscreen"}, {"audio-device =", "audio-device"},
        {"render = show.mp4", "render"},  // not a setting
        {"scale nearest", "scale nearest"},
    };
    for (const Case& c : cases) {
        std::string path = writeSettings(std::string("volume = 40\n") + c.line + "\npresent = paced\n");
        Options options;
        std::vector<std::string> problems = readSettings(path, &options);
        ASSERT_EQ(problems.size(), 1u) << c.line;
        // An rfind from position 0 that returns 0 means the problem starts with "path:2: ".
        EXPECT_EQ(problems[0].rfind(path + ":2: ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.mentions), std::string::npos) << problems[0];
        // One problem is one line, with no newline inside the string.
        EXPECT_EQ(problems[0].find('\n'), std::string::npos) << problems[0];
        EXPECT_EQ(options.volume, 40u) << c.line;
        EXPECT_EQ(options.present, host::PresentMode::Paced) << c.line;
    }
}

// A missing file yields no problems and leaves the default volume of 100 in place.
TEST(Settings, AMissingFileIsNoSettingsAndNoProblem) {
    Options options;
    EXPECT_TRUE(readSettings((testfiles::freshDirectory() / "none.conf").string(), &options).empty());
    EXPECT_EQ(options.volume, 100u);
}

// The settings are read first and the command line is parsed into the same Options afterwards. The
// later values replace the earlier ones, and a value the command line omits keeps its setting.
TEST(Settings, TheCommandLineWins) {
    Options options;
    ASSERT_TRUE(
        readSettings(writeSettings("scale = nearest\nvolume = 30\naudio-device = A\n"), &options).empty());
    std::vector<std::string> words = {"korvex", "--scale", "sharp", "--audio-device", "B"};
    std::vector<char*> argv;
    // parseOptions takes char* words, which std::string::data gives without a cast. The strings in
    // `words` outlive the call.
    for (std::string& w : words) argv.push_back(w.data());
    std::string error;
    ASSERT_TRUE(parseOptions(static_cast<int>(argv.size()), argv.data(), &options, &error)) << error;
    EXPECT_EQ(options.scaling, host::Scaling::Sharp);
    EXPECT_EQ(options.audioDevice, "B");
    EXPECT_EQ(options.volume, 30u) << "what the command line does not give stays as set";
}

TEST(Settings, TheProgramTellsABadLineAndStillRunsTheShow) {
    auto dir = testfiles::freshDirectory();
    testfiles::writeShowFiles(dir);
    std::filesystem::create_directories(dir / "config/korvex");
    std::ofstream(dir / "config/korvex/korvex.conf") << "volume = 50\nscale = blurry\n";
    testfiles::ProgramRun run =
        testfiles::runInDirectory(dir, "XDG_CONFIG_HOME='" + (dir / "config").string() +
                                           "' '" KORVEX_PROGRAM "' --headless --start 41");
    EXPECT_EQ(run.status, 0) << run.err;
    std::string expected = "korvex: " + (dir / "config/korvex/korvex.conf").string() +
                           ":2: scale wants sharp, nearest, integer or crt, got \"blurry\"\n";
    // Only the start of stderr is compared, so later output is allowed.
    EXPECT_EQ(run.err.substr(0, expected.size()), expected);
    EXPECT_NE(run.out.find("be a man like us."), std::string::npos) << "the exit prompt was not reached";
}

TEST(Help, TellsTheWindowsKeysAndTheSettingsFile) {
    // The help's lines wrapped back into one.
    std::string help;
    // Each run of spaces and newlines becomes a single space, and leading blanks are dropped. For
    // example, "M\n  mutes" becomes "M mutes", so a phrase wrapped across lines still matches.
    for (const char* c = usageText(); *c != '\0'; ++c) {
        bool blank = *c == ' ' || *c == '\n';
        if (!blank || (!help.empty() && help.back() != ' ')) help += blank ? ' ' : *c;
    }
    // The man page for section "1" must have both sections and carry every phrase that the help
    // text carries.
    std::string man = manPage("1");
    EXPECT_NE(man.find(".SH KEYS"), std::string::npos);
    EXPECT_NE(man.find(".SH FILES"), std::string::npos);
    for (const char* phrase : {"P or Pause", "Page Down and Page Up", "M mutes", "held down is one press",
                               "$XDG_CONFIG_HOME/korvex/korvex.conf", "The command line wins"}) {
        EXPECT_NE(help.find(phrase), std::string::npos) << phrase;
        EXPECT_NE(man.find(phrase), std::string::npos) << phrase;
    }
}

TEST(AudioDevices, TheListNamesEachDeviceOnALine) {
    // SDL's disk driver offers one device; its name is what --audio-device takes.
    auto dir = testfiles::freshDirectory();
    testfiles::ProgramRun run =
        testfiles::runInDirectory(dir, "SDL_AUDIODRIVER=disk '" KORVEX_PROGRAM "' --list-audio-devices");
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_FALSE(run.out.empty());
    // The list must end with a newline and contain no empty line, so every line is one device
    // name.
    EXPECT_EQ(run.out.back(), '\n');
    EXPECT_EQ(run.out.find("\n\n"), std::string::npos) << run.out;
}

}  // namespace
