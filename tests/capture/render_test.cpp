// Whole renders through ffmpeg with the default data set: what ffprobe reads of a short render, the same
// frames from two renders, the flash against its hit in the sound, the WAV against the video's sound, an
// interrupted render, a missing ffmpeg and bad values.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/loading.h"
#include "test_files.h"

namespace {

constexpr double kRetrace = 800.0 * 449.0 / 25175000.0;  // seconds a retrace of mode 13h

using testfiles::ProgramRun;

// Runs a test's own command line in `dir`.
ProgramRun shell(const std::filesystem::path& dir, const std::string& command) {
    return testfiles::runInDirectory(dir, command);
}

ProgramRun korvex(const std::filesystem::path& dir, const std::string& args) {
    return shell(dir, "'" KORVEX_PROGRAM "' " + args + " >/dev/null");
}

bool haveFfmpeg() {
    return std::system("ffmpeg -version >/dev/null 2>&1 && ffprobe -version >/dev/null 2>&1") == 0;
}

#define NEED_FFMPEG() \
    if (!haveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed (scripts/setup.sh installs it)"

// One value of `ffprobe -show_entries` for the first stream of `kind` ("v" or "a").
std::string probe(const std::filesystem::path& dir, const std::string& file, const char* kind,
                  const char* entry) {
    ProgramRun run = shell(dir, std::string("ffprobe -v error -select_streams ") + kind +
                                    ":0 -show_entries stream=" + entry +
                                    " -of default=noprint_wrappers=1:nokey=1 '" + file + "'");
    while (!run.out.empty() && (run.out.back() == '\n' || run.out.back() == '\r')) run.out.pop_back();
    return run.out;
}

// The decoded pictures as 8-bit grey, `size` bytes each.
std::vector<std::string> greyFrames(const std::filesystem::path& dir, const std::string& file, size_t size) {
    ProgramRun run = shell(dir, "ffmpeg -v error -i '" + file + "' -map 0:v -f rawvideo -pix_fmt gray -");
    std::vector<std::string> frames;
    for (size_t at = 0; at + size <= run.out.size(); at += size) frames.push_back(run.out.substr(at, size));
    return frames;
}

// The decoded sound, mono 16-bit.
std::vector<int16_t> sound(const std::filesystem::path& dir, const std::string& file) {
    ProgramRun run = shell(dir, "ffmpeg -v error -i '" + file + "' -map 0:a -f s16le -ac 1 -");
    std::vector<int16_t> samples(run.out.size() / 2);
    std::memcpy(samples.data(), run.out.data(), samples.size() * 2);
    return samples;
}

double mean(const std::string& frame) {
    double sum = 0;
    for (char c : frame) sum += static_cast<uint8_t>(c);
    return sum / static_cast<double>(frame.size());
}

// Files in `dir`, names only.
std::set<std::string> files(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) names.insert(entry.path().filename());
    return names;
}

TEST(Render, ShortRenderReadsBackWithSizeRateDurationAndSound) {
    NEED_FFMPEG();
    auto dir = testfiles::freshDirectory();
    // The end picture to the exit prompt: the loading screen, order 41 and the prompt, about 24 seconds.
    struct Case {
        const char* args;
        const char* file;
        const char* codec;
        const char* rate;
        const char* audio;
    } cases[] = {
        {"--start 41 --size 320x240", "short.mp4", "h264", "125875/1796", "aac"},
        {"--start 41 --size 256x192 --lossless --fps 60", "short.mkv", "ffv1", "60/1", "flac"},
    };
    std::vector<double> durations;
    for (const Case& c : cases) {
        ProgramRun run = korvex(dir, std::string("--render ") + c.file + " " + c.args);
        ASSERT_EQ(run.status, 0) << c.args << "\n" << run.err;
        EXPECT_EQ(probe(dir, c.file, "v", "codec_name"), c.codec);
        std::string size = std::string(c.args).substr(std::string(c.args).find("--size ") + 7, 7);
        EXPECT_EQ(probe(dir, c.file, "v", "width") + "x" + probe(dir, c.file, "v", "height"), size);
        if (*c.rate != '\0') {
            EXPECT_EQ(probe(dir, c.file, "v", "r_frame_rate"), c.rate);
        }
        EXPECT_EQ(probe(dir, c.file, "a", "codec_name"), c.audio);
        EXPECT_EQ(probe(dir, c.file, "a", "sample_rate"), "44100");
        EXPECT_EQ(probe(dir, c.file, "a", "channels"), "1");

        // The frames counted at their rate, the container's duration and the sound's length agree.
        double rate = std::string(c.rate) == "60/1" ? 60.0 : 1.0 / kRetrace;
        size_t w = std::stoul(size.substr(0, 3)), h = std::stoul(size.substr(4));
        double frames = static_cast<double>(greyFrames(dir, c.file, w * h).size());
        double seconds = frames / rate;
        double audio = static_cast<double>(sound(dir, c.file).size()) / 44100.0;
        EXPECT_GT(seconds, 20.0) << c.file;
        EXPECT_LT(seconds, 30.0) << c.file;
        EXPECT_NEAR(audio, seconds, 0.03) << c.file;  // AAC pads its last block of 1024 samples
        durations.push_back(seconds);
    }
    // At any frame rate the video lasts as long as the run: video time is the clock's time.
    EXPECT_NEAR(durations[1], durations[0], 1.0 / 60.0);
    // Nothing left beside the videos: no partial files, no logs.
    EXPECT_EQ(files(dir), (std::set<std::string>{"short.mp4", "short.mkv"}));
}

TEST(Render, SameRenderTwiceGivesTheSameFrames) {
    NEED_FFMPEG();
    auto dir = testfiles::freshDirectory();
    std::vector<std::string> hashes[2];
    for (int i = 0; i < 2; ++i) {
        // Lossless, so that the frames compared are the program's own, not an encoder's.
        std::string file = "twice" + std::to_string(i) + ".mkv";
        ASSERT_EQ(korvex(dir, "--render " + file + " --lossless --start 41 --size 160x120").status, 0);
        ProgramRun run = shell(dir, "ffmpeg -v error -i " + file + " -map 0:v -f framemd5 -");
        for (size_t at = 0; (at = run.out.find('\n', at)) != std::string::npos; ++at) {
            size_t next = run.out.find('\n', at + 1);
            std::string line =
                run.out.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
            if (!line.empty() && line[0] != '#') hashes[i].push_back(line.substr(line.rfind(' ') + 1));
        }
    }
    ASSERT_GT(hashes[0].size(), 1000u);
    ASSERT_EQ(hashes[0].size(), hashes[1].size());
    size_t differ = 0;
    while (differ < hashes[0].size() && hashes[0][differ] == hashes[1][differ]) ++differ;
    EXPECT_EQ(differ, hashes[0].size()) << "frames differ from frame " << differ;
    // The frames do change: loading screen, end picture, prompt.
    EXPECT_GT(std::set<std::string>(hashes[0].begin(), hashes[0].end()).size(), 10u);
}

TEST(Render, FlashFirstFrameAgainstItsHitInTheSound) {
    NEED_FFMPEG();
    auto dir = testfiles::freshDirectory();
    // From order 29 the song starts on its hit and the timeline's first entry is the white flash: the first
    // pass tests the zero position, the second (one retrace later) fires the flash, and the fader puts it
    // into the DAC at the retrace after that. So the flash's first frame is 3 retraces after the hit.
    for (const char* file : {"flash.mkv", "flash.mp4"}) {
        std::string args = std::string("--render ") + file + " --start 29 --size 160x120 --key-at 29:16";
        if (std::string(file).ends_with(".mkv")) args += " --lossless";
        ASSERT_EQ(korvex(dir, args).status, 0) << file;
        std::vector<int16_t> samples = sound(dir, file);
        size_t hit = 0;
        while (hit < samples.size() && std::abs(samples[hit]) < 500) ++hit;
        ASSERT_LT(hit, samples.size()) << file;
        std::vector<std::string> frames = greyFrames(dir, file, 160 * 120);
        size_t flash = 0;
        while (flash < frames.size() && mean(frames[flash]) < 200) ++flash;
        ASSERT_LT(flash, frames.size()) << file;
        EXPECT_LT(mean(frames[flash - 1]), 30) << file;

        double hitTime = static_cast<double>(hit) / 44100.0;
        double flashTime = static_cast<double>(flash) * kRetrace;
        EXPECT_NEAR(flashTime - hitTime, 3 * kRetrace, 0.001) << file;
        if (std::string(file).ends_with(".mkv")) {
            // The song starts at a retrace: its first sample lies on a frame boundary (to the sample; the
            // lossless sound is exactly silent before it).
            size_t first = 0;
            while (first < samples.size() && samples[first] == 0) ++first;
            double frame = static_cast<double>(first) / 44100.0 / kRetrace;
            EXPECT_NEAR(frame, std::round(frame), 1.0 / 44100.0 / kRetrace) << file;
        }
    }
}

TEST(Render, WavHoldsTheSongOfTheVideosSound) {
    NEED_FFMPEG();
    auto dir = testfiles::freshDirectory();
    ASSERT_EQ(korvex(dir, "--render both.mkv --lossless --size 160x120 --start 41 --wav song.wav").status, 0);
    std::string wav = testfiles::readWholeFile(dir / "song.wav");
    ASSERT_GT(wav.size(), 44u + 44100u);
    std::vector<int16_t> song((wav.size() - 44) / 2);
    std::memcpy(song.data(), wav.data() + 44, song.size() * 2);
    std::vector<int16_t> video = sound(dir, "both.mkv");
    // The video's sound is silence until the song starts, the song sample for sample, then silence.
    size_t start = 0;
    while (start < video.size() && video[start] == 0) ++start;
    size_t first = 0;
    while (first < song.size() && song[first] == 0) ++first;
    ASSERT_GE(start, first);
    start -= first;
    ASSERT_LE(start + song.size(), video.size());
    EXPECT_TRUE(std::equal(song.begin(), song.end(), video.begin() + static_cast<long>(start)));
    EXPECT_TRUE(std::all_of(video.begin() + static_cast<long>(start + song.size()), video.end(),
                            [](int16_t s) { return s == 0; }));
    // The loading screen comes first: about 16 seconds of silence.
    EXPECT_GT(static_cast<double>(start) / 44100.0, 10.0);
}

TEST(Render, EndingHoldsTheSentence) {
    NEED_FFMPEG();
    auto dir = testfiles::freshDirectory();
    ASSERT_EQ(korvex(dir, "--render end.mkv --lossless --size 320x240 --start 41 --quick-load").status, 0);
    // Text mode is 640x400, so at 320x240 a cell is 4 pixels across; the prompt "C:\DIR>" is on the top
    // line (text mode was set again for it), and the sentence follows it. Rows 0 to 7 of the video hold
    // the cells' lines 0 to 13: the letters, and not the cursor's underline (lines 14 and 15).
    std::string dos = "C:";
    for (char c : dir.string())
        dos += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ASSERT_LT(dos.size() + 18, 80u) << "the prompt would wrap";
    const std::string sentence = "be a man like us.";
    int x = static_cast<int>(dos.size() + 1) * 4;
    int width = static_cast<int>(sentence.size()) * 4;
    ProgramRun run = shell(dir, "ffmpeg -v error -i end.mkv -map 0:v -vf crop=" + std::to_string(width) +
                                    ":8:" + std::to_string(x) + ":0 -f rawvideo -pix_fmt gray -");
    size_t frameBytes = static_cast<size_t>(width) * 8;
    size_t frames = run.out.size() / frameBytes;
    ASSERT_GT(frames, 140u);
    // Whether letter i of the sentence is on the screen in frame f.
    auto shown = [&](size_t f, size_t i) {
        for (int y = 0; y < 8; ++y) {
            for (int dx = 0; dx < 4; ++dx) {
                if (static_cast<uint8_t>(run.out[f * frameBytes + y * width + i * 4 + dx]) > 40) return true;
            }
        }
        return false;
    };
    // The frame from which on each letter shows to the end (spaces show nothing).
    std::vector<size_t> first(sentence.size(), frames);
    for (size_t i = 0; i < sentence.size(); ++i) {
        if (sentence[i] == ' ') continue;
        while (first[i] > 0 && shown(first[i] - 1, i)) --first[i];
        ASSERT_LT(first[i], frames) << "letter " << i << " is not on the last frame";
    }
    // About 8 letters a second, steadily: from "b" to "." are 16 keys.
    double typing = static_cast<double>(first.back() - first.front()) * kRetrace;
    EXPECT_NEAR(typing, 16.0 / 8.0, 0.1);
    for (size_t i = 1; i < sentence.size(); ++i) {
        if (sentence[i] != ' ' && sentence[i - 1] != ' ') {
            EXPECT_NEAR(static_cast<double>(first[i] - first[i - 1]) * kRetrace, 1.0 / 8.0, 0.02) << i;
        }
    }
    // Every letter shows from its key to the end, so the whole sentence, with its ".", is on the screen
    // for the last two seconds of the video.
    EXPECT_NEAR(static_cast<double>(frames - first.back()) * kRetrace, 2.0, 0.05);
}

// What a terminal shows after `output`: its lines, with carriage returns, line feeds and "erase to the end of
// the line" (ESC [ K) applied; one cell a byte.
std::vector<std::string> terminalLines(const std::string& output) {
    std::vector<std::string> lines(1);
    size_t column = 0;
    for (size_t i = 0; i < output.size(); ++i) {
        char c = output[i];
        std::string& line = lines.back();
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            lines.emplace_back(column, ' ');
        } else if (c == '\033' && output.compare(i, 3, "\033[K") == 0) {
            line.resize(std::min(line.size(), column));
            i += 2;
        } else {
            if (line.size() <= column) line.resize(column + 1, ' ');
            line[column++] = c;
        }
    }
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    return lines;
}

TEST(Render, OnATerminalProgressAndMessagesKeepToTheirOwnLines) {
    NEED_FFMPEG();
    auto dir = testfiles::freshDirectory();
    int terminal = -1;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(99);
        execl(KORVEX_PROGRAM, KORVEX_PROGRAM, "--render", "tty.mp4", "--size", "160x120", "--start", "41",
              nullptr);
        _exit(98);
    }
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(terminal, buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(terminal);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << output;
    // The progress was shown, with the whole run's length and the time left.
    EXPECT_NE(output.find(" of about 0:2"), std::string::npos) << output;
    EXPECT_NE(output.find(" left "), std::string::npos) << output;

    // What stays on the terminal: each message on a line of its own, the prompt, the summary.
    std::vector<std::string> expected;
    for (const char* message : loadingMessages) expected.push_back(std::string("\u25A0 ") + message);
    std::vector<std::string> lines = terminalLines(output);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    ASSERT_EQ(lines.size(), expected.size() + 2) << output;
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << i;
    EXPECT_TRUE(lines[expected.size()].ends_with(">be a man like us.")) << lines[expected.size()];
    EXPECT_TRUE(lines.back().starts_with("korvex: wrote tty.mp4: ")) << lines.back();
}

TEST(Render, InterruptedRenderLeavesNoFile) {
    NEED_FFMPEG();
    auto dir = testfiles::freshDirectory();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0) _exit(99);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execl(KORVEX_PROGRAM, KORVEX_PROGRAM, "--render", "cut.mp4", "--size", "160x120", nullptr);
        _exit(98);
    }
    // Interrupt once the render is under way.
    for (int i = 0; i < 500 && !std::filesystem::exists(dir / "cut.mp4.video.part"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    EXPECT_TRUE(files(dir).empty()) << *files(dir).begin();
}

TEST(Render, WithoutFfmpegOneLineSaysWhatToInstall) {
    auto dir = testfiles::freshDirectory();
    ProgramRun run = shell(dir, "PATH=/nonexistent '" KORVEX_PROGRAM "' --render x.mp4 >/dev/null");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("install the ffmpeg package"), std::string::npos) << run.err;
    EXPECT_TRUE(files(dir).empty());
}

TEST(Render, BadValuesExitWithStatusTwo) {
    auto dir = testfiles::freshDirectory();
    const char* cases[][2] = {
        {"--render x.mp4 --size 1600x1000", "korvex: --size "},
        {"--render x.mp4 --size big", "korvex: --size "},
        {"--render x.mp4 --fps 0", "korvex: --fps "},
        {"--render x.mp4 --fps 1000", "korvex: --fps "},
        {"--start 99", "korvex: --start "},
        {"--start one", "korvex: --start "},
        {"--render x.webm", "korvex: --render "},
    };
    for (auto& c : cases) {
        ProgramRun run = korvex(dir, c[0]);
        EXPECT_EQ(run.status, 2) << c[0];
        EXPECT_EQ(run.err.rfind(c[1], 0), 0u) << c[0] << ": " << run.err;
    }
    EXPECT_TRUE(files(dir).empty());
}

}  // namespace
