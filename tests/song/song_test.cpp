// The default song as the build writes it: two players load it alike, every row where the show reacts
// carries a note and an audible onset, the mix stays under -1 dBFS, and the generator is deterministic.
#include <gtest/gtest.h>
#include <xmp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSongPath = std::filesystem::path(KORVEX_TEST_DATA_DIR) / "korvex4.xm";
const std::filesystem::path kTool = std::filesystem::path(KORVEX_BINARY_DIR) / "tools/song/korvex-song";

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The rows where the show reacts, by order position: poem lines and flashes, band changes, beats,
// credits, figures, accents, storyboard pieces, greetings and the fills of the last part.
struct SyncRows {
    int position;
    std::vector<int> rows;
};
const std::vector<SyncRows>& syncRows() {
    static const std::vector<SyncRows> table = [] {
        const std::vector<int> bands = {0, 28, 32, 36, 54, 56, 60};
        const std::vector<int> beats = {8, 24, 40, 56};
        const std::vector<int> figures = {7, 8, 23, 24, 39, 40, 55, 56};
        const std::vector<int> groove = {0, 8, 12, 14, 24, 32, 40, 44, 46, 56};
        const std::vector<int> greetings = {0, 6, 8, 12, 14, 20, 24, 32, 40, 44, 46, 52, 54, 56, 60};
        const std::vector<int> pickups = {7, 23, 39, 55};
        std::vector<SyncRows> t = {
            {0, {32}},
            {1, {0}},
            {2, {0, 32}},
            {3, {0, 60}},
            {4, bands},
            {5, bands},
            {6, {0, 8, 24, 40, 56}},
            {7, beats},
            {8, {0, 8, 24, 40, 56}},
            {9, {8, 24, 40, 56, 60}},
            {10, {0, 28, 32, 36, 56, 60}},
            {11, {28, 32, 36, 46, 50, 54, 56, 60}},
            {12, figures},
            {13, figures},
            {14, {0, 7, 8, 23, 24, 39, 40, 55, 56}},
            {15, figures},
            {16, beats},
            {17, beats},
            {18, beats},
            {19, beats},
            {20, {28, 32, 36}},
            {21, {0, 28, 32, 36}},
            {22, {0, 4}},
            {23, {0, 8, 24, 40, 56}},
            {24, {24, 40, 56}},
            {25, beats},
            {26, beats},
            {27, beats},
            {28, {8, 24, 40}},
            {29, groove},
            {30, groove},
            {31, groove},
            {32, groove},
            {33, greetings},
            {34, greetings},
            {35, {0, 28, 32, 36}},
            {36, {0, 28, 32, 36}},
            {37, pickups},
            {38, pickups},
            {39, {7, 23, 39, 48, 50, 52, 54, 55, 56, 60, 62}},
            {40, {0, 2, 4, 6, 7, 10, 12, 14, 16, 18, 22, 23, 26, 30, 36, 39, 42, 48, 50, 52, 55, 56, 60, 62}},
            {41, {0}},
        };
        return t;
    }();
    return table;
}

TEST(SongFile, BothPlayersLoadItAsFastTracker2AndAgreeOnItsLength) {
    const std::vector<uint8_t> bytes = readFile(kSongPath);
    ASSERT_FALSE(bytes.empty()) << kSongPath;

    std::ostringstream log;
    openmpt::module mpt(bytes, log);
    EXPECT_EQ(log.str(), "");
    EXPECT_EQ(mpt.get_metadata("warnings"), "");
    EXPECT_EQ(mpt.get_metadata("type"), "xm");
    EXPECT_NE(mpt.get_metadata("tracker").find("FastTracker 2"), std::string::npos)
        << mpt.get_metadata("tracker");
    EXPECT_EQ(mpt.get_num_orders(), 42);
    EXPECT_EQ(mpt.get_num_subsongs(), 1);
    EXPECT_EQ(mpt.get_num_channels() % 2, 0);
    for (int32_t order = 0; order < mpt.get_num_orders(); ++order)
        EXPECT_EQ(mpt.get_pattern_num_rows(mpt.get_order_pattern(order)), 64) << "order " << order;

    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    EXPECT_EQ(info.mod->len, 42);
    EXPECT_EQ(info.mod->rst, 0);  // after the last position the song starts again from the first
    EXPECT_NE(std::string(info.mod->type).find("FastTracker"), std::string::npos) << info.mod->type;
    ASSERT_GE(info.num_sequences, 1);
    const double xmpSeconds = info.seq_data[0].duration / 1000.0;
    const double mptSeconds = mpt.get_duration_seconds();
    EXPECT_NEAR(xmpSeconds, mptSeconds, 0.01 * mptSeconds);
    EXPECT_GT(mptSeconds, 5 * 60.0);
    EXPECT_LT(mptSeconds, 6 * 60.0);
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

// No clicks from the samples themselves: sounds start and end near zero, and a loop's last frame leads into
// its first as smoothly as neighbouring frames follow each other elsewhere in the loop.
TEST(SongFile, SamplesStartEndAndLoopWithoutClicks) {
    const std::vector<uint8_t> bytes = readFile(kSongPath);
    xmp_context ctx = xmp_create_context();
    ASSERT_EQ(xmp_load_module_from_memory(ctx, bytes.data(), static_cast<long>(bytes.size())), 0);
    xmp_module_info info;
    xmp_get_module_info(ctx, &info);
    for (int i = 0; i < info.mod->smp; ++i) {
        const xmp_sample& s = info.mod->xxs[i];
        ASSERT_TRUE(s.flg & XMP_SAMPLE_16BIT) << s.name;
        ASSERT_GT(s.len, 2) << s.name;
        auto frame = [&](int k) {
            int16_t v;
            std::memcpy(&v, s.data + 2 * k, 2);
            return static_cast<int>(v);
        };
        EXPECT_LT(std::abs(frame(0)), 1000) << s.name << ": starts with a step";
        if (!(s.flg & XMP_SAMPLE_LOOP)) {
            EXPECT_LT(std::abs(frame(s.len - 1)), 200) << s.name << ": ends with a step";
            continue;
        }
        int largestStep = 0;
        for (int k = s.lps + 1; k < s.lpe; ++k)
            largestStep = std::max(largestStep, std::abs(frame(k) - frame(k - 1)));
        EXPECT_LE(std::abs(frame(s.lps) - frame(s.lpe - 1)), largestStep)
            << s.name << ": the loop seam clicks";
    }
    xmp_release_module(ctx);
    xmp_free_context(ctx);
}

TEST(SongFile, EverySyncRowStartsANote) {
    openmpt::module mpt(readFile(kSongPath));
    for (const SyncRows& s : syncRows()) {
        const int32_t pattern = mpt.get_order_pattern(s.position);
        for (int row : s.rows) {
            bool note = false;
            for (int32_t ch = 0; ch < mpt.get_num_channels(); ++ch) {
                const int n =
                    mpt.get_pattern_row_channel_command(pattern, row, ch, openmpt::module::command_note);
                note = note || (n >= 1 && n <= 120);  // a played note, not a key off
            }
            EXPECT_TRUE(note) << "no note at " << s.position << ":" << row;
        }
    }
}

// The song rendered once through by libopenmpt at 48 kHz mono, with the frames of every (position, row).
class RenderedSong : public testing::Test {
  protected:
    static constexpr int32_t kRate = 48000;
    struct Span {
        size_t begin = SIZE_MAX, end = 0;
    };

    static void SetUpTestSuite() {
        openmpt::module mpt(readFile(kSongPath));
        std::vector<float> block(240);  // a quarter of a tick at 125 BPM: the row of a block is known closely
        for (;;) {
            const size_t n = mpt.read(kRate, block.size(), block.data());
            if (n == 0) break;
            // After a read the player reports the row of the tick it has just rendered.
            Span& span = rows_[{mpt.get_current_order(), mpt.get_current_row()}];
            span.begin = std::min(span.begin, mix_.size());
            mix_.insert(mix_.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
            span.end = mix_.size();
        }
    }

    static double rms(size_t begin, size_t end) {
        double sum = 0.0;
        for (size_t i = begin; i < end; ++i) sum += double(mix_[i]) * mix_[i];
        return std::sqrt(sum / std::max<size_t>(1, end - begin));
    }
    static double decibels(double v) { return 20.0 * std::log10(std::max(v, 1e-9)); }
    static Span span(int position, int row) { return rows_.at({position, row}); }
    // Level of positions first..last.
    static double sectionLevel(int first, int last) { return rms(span(first, 0).begin, span(last, 63).end); }

    static inline std::vector<float> mix_;
    static inline std::map<std::pair<int, int>, Span> rows_;
};

// An onset: the first half of the row is louder than the last half of the row before (same length).
TEST_F(RenderedSong, EverySyncRowIsAnAudibleOnset) {
    ASSERT_EQ(rows_.size(), 42u * 64u);
    for (const SyncRows& s : syncRows()) {
        for (int row : s.rows) {
            const Span now = span(s.position, row);
            const size_t half = (now.end - now.begin) / 2;
            const double after = rms(now.begin, now.begin + half);
            const double before = rms(now.begin - half, now.begin);
            EXPECT_GT(decibels(after) - decibels(before), 0.5)
                << s.position << ":" << row << " " << decibels(before) << " -> " << decibels(after) << " dB";
        }
    }
}

// The white flashes without a beat of their own (10:0, 23:0), the third accent of the rotating square and
// the first two beats of the sphere's last position are accents: they rise well above the row before.
TEST_F(RenderedSong, TheShowsAccentsStandOut) {
    const std::pair<int, int> accents[] = {{10, 0}, {23, 0}, {35, 36}, {36, 36}, {40, 7}, {40, 23}};
    for (const auto& [position, row] : accents) {
        const Span now = span(position, row);
        const size_t half = (now.end - now.begin) / 2;
        const double rise =
            decibels(rms(now.begin, now.begin + half)) - decibels(rms(now.begin - half, now.begin));
        EXPECT_GT(rise, 3.0) << position << ":" << row;
    }
}

// The song has dynamics: the poem, the storyboard's break and the end picture are quiet sections, the
// sphere (the climax) is the loudest, and no section falls silent or sits at the ceiling.
TEST_F(RenderedSong, PeaksStayUnderMinusOneDecibelAndTheSectionsHaveTheirLevels) {
    float peak = 0.0f;
    for (float v : mix_) peak = std::max(peak, std::fabs(v));
    EXPECT_LT(decibels(peak), -1.0);
    const struct {
        int first, last;
        const char* name;
        bool quiet;
    } sections[] = {
        {0, 3, "poem", true},         {4, 5, "bands", false},       {6, 9, "blobs", false},
        {10, 11, "credits", false},   {12, 15, "landscape", false}, {16, 19, "kaleidoscope", false},
        {20, 21, "warp", false},      {22, 28, "storyboard", true}, {29, 32, "second warp", false},
        {33, 34, "greetings", false}, {35, 36, "square", false},    {37, 40, "sphere", false},
        {41, 41, "end", true}};
    const double climax = decibels(sectionLevel(37, 40));
    for (const auto& s : sections) {
        const double level = decibels(sectionLevel(s.first, s.last));
        RecordProperty(s.name, std::to_string(level));
        std::printf("%-13s positions %2d-%2d: %6.1f dBFS RMS\n", s.name, s.first, s.last, level);
        EXPECT_GT(level, s.quiet ? -30.0 : -24.0) << s.name;
        EXPECT_LT(level, -10.0) << s.name;
        if (s.first != 37) {
            EXPECT_LT(level, climax - 1.0) << s.name << " is as loud as the climax";
        }
        if (s.quiet) {
            EXPECT_LT(level, climax - 6.0) << s.name << " does not drop";
        }
    }
}

// Rests in the storyboard: after the rest row the song is far quieter than on the hit before it. Where
// the picture fades out (15:57, 19:56, 36:49) the music fades too.
TEST_F(RenderedSong, RestsAndFadesAreQuiet) {
    const std::pair<int, int> fades[] = {{15, 57}, {19, 56}, {36, 49}};
    for (const auto& [position, row] : fades) {
        const double before = rms(span(position, row - 4).begin, span(position, row - 1).end);
        const double end = rms(span(position, 61).begin, span(position, 63).end);
        EXPECT_LT(decibels(end), decibels(before) - 10.0) << "fade at " << position << ":" << row;
    }
    const std::pair<int, int> rests[] = {{24, 16}, {25, 16}, {25, 32}, {25, 48}, {26, 0},
                                         {26, 16}, {26, 32}, {26, 48}, {27, 0}};
    for (const auto& [position, row] : rests) {
        const Span hitRow = row == 0 ? span(position - 1, 56) : span(position, row - 8);
        const double hit = rms(hitRow.begin, hitRow.end);
        const double rest = rms(span(position, row + 2).begin, span(position, row + 7).end);
        EXPECT_LT(decibels(rest), decibels(hit) - 12.0) << position << ":" << row;
    }
}

// Same binary, same bytes; and it takes seconds, not minutes.
TEST(SongGenerator, WritesTheSameBytesEveryTimeQuickly) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "korvex_song_test";
    std::filesystem::remove_all(dir);
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "\"" + kTool.string() + "\" \"" + dir.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 10.0);
    const std::vector<uint8_t> again = readFile(dir / "korvex4.xm");
    EXPECT_FALSE(again.empty());
    EXPECT_TRUE(again == readFile(kSongPath));
    std::filesystem::remove_all(dir);
}

}  // namespace
