// The parts of the captures: sharp scaling, the WAV file, the command line's render, start and size options,
// and the help and manual page made from one table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/usage.h"
#include "platform/capture/sharp_scaler.h"
#include "platform/capture/wav_file.h"
#include "test_files.h"

namespace {

// A picture of w x h RGB pixels where pixel (x, y) is (x * 7 + y, y * 5, (x ^ y) & 0xFF).
std::vector<uint8_t> pattern(int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgb[static_cast<size_t>((y * w + x) * 3)];
            p[0] = static_cast<uint8_t>(x * 7 + y);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = static_cast<uint8_t>((x ^ y) & 0xFF);
        }
    }
    return rgb;
}

TEST(SharpScaler, WholeFactorsRepeatPixelsExactly) {
    struct Case {
        int sw, sh, dw, dh;
    } cases[] = {{320, 200, 1600, 1200}, {320, 200, 320, 200}, {640, 400, 1280, 1200}, {256, 480, 768, 960}};
    host::SharpScaler scaler;
    for (const Case& c : cases) {
        std::vector<uint8_t> src = pattern(c.sw, c.sh), out;
        scaler.scale(src.data(), c.sw, c.sh, c.dw, c.dh, out);
        ASSERT_EQ(out.size(), static_cast<size_t>(c.dw * c.dh * 3));
        int fx = c.dw / c.sw, fy = c.dh / c.sh, wrong = 0;
        for (int y = 0; y < c.dh; ++y)
            for (int x = 0; x < c.dw; ++x)
                for (int k = 0; k < 3; ++k)
                    wrong += out[static_cast<size_t>((y * c.dw + x) * 3 + k)] !=
                             src[static_cast<size_t>(((y / fy) * c.sw + x / fx) * 3 + k)];
        EXPECT_EQ(wrong, 0) << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh;
    }
}

TEST(SharpScaler, FractionalFactorsBlendOnlyAtSeams) {
    // 320x200 to 1440x1080 is 4.5 across and 5.4 down: most output pixels lie inside one source pixel and
    // copy it; the others lie on a seam and take a value between their neighbours.
    host::SharpScaler scaler;
    std::vector<uint8_t> src = pattern(320, 200), out;
    scaler.scale(src.data(), 320, 200, 1440, 1080, out);
    ASSERT_EQ(out.size(), 1440u * 1080u * 3u);
    int inside = 0, outOfRange = 0;
    for (int y = 0; y < 1080; ++y) {
        for (int x = 0; x < 1440; ++x) {
            // The source pixels this output pixel covers.
            int x0 = x * 320 / 1440, x1 = ((x + 1) * 320 - 1) / 1440;
            int y0 = y * 200 / 1080, y1 = ((y + 1) * 200 - 1) / 1080;
            for (int k = 0; k < 3; ++k) {
                int lo = 255, hi = 0;
                for (int sy = y0; sy <= y1; ++sy)
                    for (int sx = x0; sx <= x1; ++sx) {
                        int v = src[static_cast<size_t>((sy * 320 + sx) * 3 + k)];
                        lo = std::min(lo, v);
                        hi = std::max(hi, v);
                    }
                int v = out[static_cast<size_t>((y * 1440 + x) * 3 + k)];
                outOfRange += v < lo || v > hi;
                inside += x0 == x1 && y0 == y1 && k == 0 && v == lo;
            }
        }
    }
    EXPECT_EQ(outOfRange, 0);
    // Copies of a whole source pixel: 8 of every 9 columns (one seam per two source pixels) and 23 of
    // every 27 rows (four seams per five source pixels).
    EXPECT_EQ(inside, 1440 / 9 * 8 * (1080 / 27 * 23));
}

TEST(SharpScaler, KeepsTheMeanOfAPicture) {
    // Area weights sum to one: a downscale keeps the mean brightness (to rounding).
    host::SharpScaler scaler;
    std::vector<uint8_t> src = pattern(640, 400), out;
    scaler.scale(src.data(), 640, 400, 200, 150, out);
    double in = 0, got = 0;
    for (size_t i = 0; i < src.size(); i += 3) in += src[i + 1];
    for (size_t i = 0; i < out.size(); i += 3) got += out[i + 1];
    EXPECT_NEAR(got / (200 * 150), in / (640 * 400), 0.6);
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t le32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at])) |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24;
}

TEST(WavFile, WritesAMonoFileUnderItsNameOnlyWhenClosed) {
    auto dir = testfiles::freshDirectory();
    auto path = dir / "sound.wav";
    host::WavFile wav;
    std::string error;
    ASSERT_TRUE(wav.open(path.string(), 22050, &error)) << error;
    const int16_t samples[] = {0, 1, -1, 32767, -32768, 0x1234};
    wav.append(samples, 6);
    wav.appendSilence(3000);  // more than one chunk of zeros
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(std::filesystem::exists(dir / "sound.wav.part"));
    wav.setRate(44100);  // the rate chosen after opening is the one the header states
    ASSERT_TRUE(wav.close(&error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "sound.wav.part"));

    std::string bytes = readAll(path);
    ASSERT_EQ(bytes.size(), 44u + 2u * 3006u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(bytes, 20), 1u | 1u << 16);  // PCM, one channel
    EXPECT_EQ(le32(bytes, 24), 44100u);
    EXPECT_EQ(le32(bytes, 28), 88200u);
    EXPECT_EQ(le32(bytes, 32), 2u | 16u << 16);  // 2 bytes a frame, 16 bits
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(le32(bytes, 40), 2u * 3006u);
    const uint8_t expected[] = {0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(bytes.data() + 44, expected, sizeof expected), 0);
    EXPECT_EQ(bytes.find_first_not_of('\0', 44 + sizeof expected), std::string::npos);
}

TEST(WavFile, AbandonedFileLeavesNothing) {
    auto dir = testfiles::freshDirectory();
    {
        host::WavFile wav;
        std::string error;
        ASSERT_TRUE(wav.open((dir / "a.wav").string(), 44100, &error));
        wav.appendSilence(100);
        wav.abandon();
        ASSERT_TRUE(wav.open((dir / "b.wav").string(), 44100, &error));
    }  // destroyed while open: as abandoned
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

// Parses a command line given as one string of words.
bool parse(const std::string& line, Options* options, std::string* error) {
    std::vector<std::string> words = {"korvex"};
    size_t start = 0;
    while (start < line.size()) {
        size_t space = line.find(' ', start);
        if (space == std::string::npos) space = line.size();
        if (space > start) words.push_back(line.substr(start, space - start));
        start = space + 1;
    }
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(RenderOptions, GoodValues) {
    struct Case {
        const char* line;
        int width, height;
        uint64_t fpsNumerator, fpsDenominator;
        host::VideoContainer container;
        bool lossless;
    } cases[] = {
        {"--render a.mp4", 1600, 1200, 0, 1, host::VideoContainer::Mp4, false},
        {"--render A.MKV --size 1440x1080 --fps 60", 1440, 1080, 60, 1, host::VideoContainer::Mkv, false},
        {"--size 640x480 --render a.mkv --lossless --fps 59.94", 640, 480, 5994, 100,
         host::VideoContainer::Mkv, true},
        // Within a pixel of 4:3; H.264 takes even sizes only, FFV1 any.
        {"--render a.mp4 --size 1365x1024", 1364, 1024, 0, 1, host::VideoContainer::Mp4, false},
        {"--render a.mkv --lossless --size 1365x1024 --fps 23.976", 1365, 1024, 23976, 1000,
         host::VideoContainer::Mkv, true},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        ASSERT_TRUE(parse(c.line, &options, &error)) << c.line << ": " << error;
        EXPECT_TRUE(options.render && options.headless) << c.line;
        EXPECT_EQ(options.renderSettings.width, c.width) << c.line;
        EXPECT_EQ(options.renderSettings.height, c.height) << c.line;
        EXPECT_EQ(options.renderSettings.fpsNumerator, c.fpsNumerator) << c.line;
        EXPECT_EQ(options.renderSettings.fpsDenominator, c.fpsDenominator) << c.line;
        EXPECT_EQ(options.renderSettings.container, c.container) << c.line;
        EXPECT_EQ(options.renderSettings.lossless, c.lossless) << c.line;
    }
    Options options;
    std::string error;
    ASSERT_TRUE(parse("--start 41 --wav x.wav", &options, &error)) << error;
    EXPECT_EQ(options.startOrder, 41u);
    EXPECT_EQ(options.wavFile, "x.wav");
    EXPECT_FALSE(options.headless);  // --wav alone keeps the window
}

TEST(RenderOptions, BadValuesAreOneLineNamingTheOption) {
    struct Case {
        const char* line;
        const char* option;  // the option the message starts with
    } cases[] = {
        {"--render a.mp4 --size 1600x1000", "--size"},  // not 4:3
        {"--render a.mp4 --size 1600", "--size"},
        {"--render a.mp4 --size x1200", "--size"},
        {"--render a.mp4 --size 32x24", "--size"},
        {"--render a.mp4 --size 16000x12000", "--size"},
        {"--render a.mp4 --size -1600x1200", "--size"},
        {"--render a.mp4 --fps 0", "--fps"},
        {"--render a.mp4 --fps 0.5", "--fps"},
        {"--render a.mp4 --fps 241", "--fps"},
        {"--render a.mp4 --fps sixty", "--fps"},
        {"--render a.mp4 --fps 59.9401", "--fps"},
        {"--render a.mp4 --fps 60.", "--fps"},
        {"--start 42", "--start"},
        {"--start -1", "--start"},
        {"--start 4x", "--start"},
        {"--start", "option --start"},
        {"--render a.avi", "--render"},
        {"--render a.mp4 --lossless", "--lossless"},
        {"--lossless", "--lossless"},
        {"--fps 60", "--fps"},
        {"--size 640x480", "--size"},
    };
    for (const Case& c : cases) {
        Options options;
        std::string error;
        EXPECT_FALSE(parse(c.line, &options, &error)) << c.line;
        EXPECT_EQ(error.rfind(c.option, 0), 0u) << c.line << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.line;
    }
}

TEST(Help, EveryOptionInTheHelpAndTheManualPageIsAccepted) {
    std::string usage = usageText();
    std::string man = manPage("1.2.3");
    EXPECT_EQ(man.rfind(".TH KORVEX 6", 0), 0u);
    int options = 0;
    for (const OptionHelp* o = optionHelp; o->name != nullptr; ++o, ++options) {
        EXPECT_NE(usage.find(std::string("  ") + o->name), std::string::npos) << o->name;
        std::string roffName;
        for (const char* p = o->name; *p != '\0'; ++p)
            roffName += *p == '-' ? std::string("\\-") : std::string(1, *p);
        EXPECT_NE(man.find(".B " + roffName), std::string::npos) << o->name;
        // The parser knows every option the help lists (with a value where it takes one).
        std::string line = o->name;
        std::string argument = o->argument;
        if (argument == "ORDER")
            line += " 3";
        else if (argument == "WxH")
            line += " 640x480 --render a.mp4";
        else if (argument == "N")
            line += " 30 --render a.mp4";
        else if (argument == "O:R:FILE")
            line += " 1:2:a.png";
        else if (argument == "O:R")
            line += " 1:2";
        else if (argument == "SIZE")
            line += " native";
        else if (argument == "PERCENT")
            line += " 70";
        else if (argument == "MODE")  // the help starts with the default choice
            line += " " + std::string(o->text).substr(0, std::string(o->text).find_first_of(" ("));
        else if (!argument.empty())
            line += " a.mkv";
        if (line == "--lossless") line += " --render a.mkv";
        Options parsed;
        std::string error;
        EXPECT_TRUE(parse(line, &parsed, &error)) << line << ": " << error;
    }
    EXPECT_GE(options, 16);
    // No line of the help is wider than a wide terminal.
    size_t start = 0, widest = 0;
    while (start < usage.size()) {
        size_t end = usage.find('\n', start);
        widest = std::max(widest, end - start);
        start = end + 1;
    }
    EXPECT_LE(widest, 110u);
}

}  // namespace
