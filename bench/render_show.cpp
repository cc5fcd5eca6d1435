// The whole show rendered to a lossless file (korvex --render show.mkv --lossless at 1600x1200): wall time
// against the video's length (the run's length: loading screen, song, exit prompt). Afterwards, not timed,
// the sync of the result: every flash (a frame much brighter than the one before) against the start of the
// song's row it follows, with the song's rows placed by the module player itself and the song's start found
// in the video's sound, sample for sample. Set KORVEX_RENDER_FILE to analyse an existing render instead.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/module_player.h"

namespace {

constexpr double kRetrace = 800.0 * 449.0 / 25175000.0;  // seconds a retrace of mode 13h
constexpr int kRate = 44100;

// The program, beside the build's data set.
const std::string kProgram = std::string(KORVEX_TEST_DATA_DIR) + "/../src/korvex";

std::string capture(const std::string& command) {
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    std::vector<char> buffer(1 << 20);
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) out.append(buffer.data(), n);
    pclose(pipe);
    return out;
}

// Sample index at which each (order, row) of the song first starts, from the song's own start.
// `song` receives the song's samples over that pass.
std::map<std::pair<uint32_t, uint32_t>, uint64_t> rowStarts(std::vector<int16_t>* song) {
    std::ifstream in(std::string(KORVEX_TEST_DATA_DIR) + "/korvex4.xm", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    host::ModulePlayer::LoadError error;
    auto player = host::ModulePlayer::load(bytes, &error);
    std::map<std::pair<uint32_t, uint32_t>, uint64_t> starts;
    if (player == nullptr) return starts;
    player->start(kRate, false);
    int16_t block[32];
    uint32_t lastOrder = 0;
    // 32 samples a step: each row's start is known to 0.7 ms.
    for (uint64_t at = 0; at < uint64_t{kRate} * 600; at += 32) {
        host::PlayPlace place = player->placeNow();
        if (place.order < lastOrder) break;  // the song went back: one pass is enough
        lastOrder = place.order;
        starts.emplace(std::make_pair(place.order, place.row), at);
        player->render(block, 32, {});
        song->insert(song->end(), block, block + 32);
    }
    return starts;
}

void analyseSync(const std::string& file, benchmark::State& state) {
    std::string raw = capture("ffmpeg -v error -i '" + file + "' -map 0:a -f s16le -ac 1 -");
    std::vector<int16_t> sound(raw.size() / 2);
    std::memcpy(sound.data(), raw.data(), sound.size() * 2);
    raw = capture("ffmpeg -v error -i '" + file +
                  "' -map 0:v -vf scale=80x60:flags=area -f rawvideo -pix_fmt gray -");
    std::vector<double> brightness;
    for (size_t at = 0; at + 4800 <= raw.size(); at += 4800) {
        double sum = 0;
        for (size_t i = 0; i < 4800; ++i) sum += static_cast<uint8_t>(raw[at + i]);
        brightness.push_back(sum / 4800);
    }
    std::vector<int16_t> song;
    auto starts = rowStarts(&song);
    // The song's start in the video: where its first sounding sample is found.
    size_t firstSong = 0, firstVideo = 0;
    while (firstSong < song.size() && song[firstSong] == 0) ++firstSong;
    while (firstVideo < sound.size() && sound[firstVideo] == 0) ++firstVideo;
    size_t songStart = firstVideo - firstSong;
    // From there the video's sound is the song sample for sample, as far as both go: no sample lost or
    // added anywhere in the show.
    size_t length = std::min(song.size(), sound.size() - songStart);
    size_t same = 0;
    while (same < length && song[same] == sound[songStart + same]) ++same;
    state.counters["song_samples_equal_s"] = static_cast<double>(same) / kRate;
    // Where they part, how far: samples that differ and the largest difference.
    size_t differing = 0;
    int largest = 0;
    for (size_t i = same; i < length; ++i) {
        int d = std::abs(song[i] - sound[songStart + i]);
        differing += d != 0;
        largest = std::max(largest, d);
    }
    state.counters["song_samples_differing"] = static_cast<double>(differing);
    state.counters["song_sample_difference_max"] = largest;
    state.counters["song_samples_compared_s"] = static_cast<double>(length) / kRate;

    // Flashes, each against the latest row start at or before its first frame.
    std::vector<std::pair<uint64_t, std::pair<uint32_t, uint32_t>>> rows;
    for (auto& [place, sample] : starts) rows.push_back({sample + songStart, place});
    std::sort(rows.begin(), rows.end());
    double lowest = 1e9, highest = -1e9, total = 0;
    int flashes = 0;
    for (size_t f = 1; f < brightness.size(); ++f) {
        if (brightness[f] < 150 || brightness[f] < brightness[f - 1] + 80) continue;
        double time = static_cast<double>(f) * kRetrace;
        auto sample = static_cast<uint64_t>(time * kRate);
        auto row =
            std::upper_bound(rows.begin(), rows.end(), std::make_pair(sample, std::make_pair(~0u, ~0u)));
        if (row == rows.begin()) continue;
        --row;
        double offset = (time - static_cast<double>(row->first) / kRate) / kRetrace;
        std::fprintf(stderr, "flash at %8.3f s, frame %6zu: order %2u row %2u started %.2f frames before\n",
                     time, f, row->second.first, row->second.second, offset);
        lowest = std::min(lowest, offset);
        highest = std::max(highest, offset);
        total += offset;
        ++flashes;
    }
    state.counters["flashes"] = flashes;
    state.counters["flash_lag_min_frames"] = lowest;
    state.counters["flash_lag_max_frames"] = highest;
    state.counters["flash_lag_mean_frames"] = flashes > 0 ? total / flashes : 0;
    state.counters["song_start_s"] = static_cast<double>(songStart) / kRate;
}

void BM_RenderWholeShowLossless(benchmark::State& state) {
    const char* given = std::getenv("KORVEX_RENDER_FILE");
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "korvex_bench_render";
    std::string file = given != nullptr ? given : (dir / "show.mkv").string();
    for (auto _ : state) {
        if (given != nullptr) continue;
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto start = std::chrono::steady_clock::now();
        int status = std::system(("cd '" + dir.string() + "' && '" + kProgram +
                                  "' --render show.mkv --lossless >/dev/null 2>render.log")
                                     .c_str());
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the render failed (is ffmpeg installed?)");
            return;
        }
        state.counters["wall_s"] = wall;
    }
    double seconds =
        std::stod(capture("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file + "'"));
    state.counters["video_s"] = seconds;
    if (given == nullptr) state.counters["wall_per_video_s"] = state.counters["wall_s"] / seconds;
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    analyseSync(file, state);
    if (given == nullptr) std::filesystem::remove_all(dir);
}
BENCHMARK(BM_RenderWholeShowLossless)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
