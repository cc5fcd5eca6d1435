// The whole show on the headless host, start to exit prompt, with the default data set and song: wall
// time against the song's own length (the "x real time" counter).
#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

double songSeconds() {
    std::ifstream in(KORVEX_TEST_DATA_DIR "/korvex4.xm", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    openmpt_module* module = openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    if (module == nullptr) return 0.0;
    double seconds = openmpt_module_get_duration_seconds(module);
    openmpt_module_destroy(module);
    return seconds;
}

void wholeShowHeadless(benchmark::State& state) {
    const std::string command =
        "'" KORVEX_PROGRAM "' --headless --data '" KORVEX_TEST_DATA_DIR "' >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) state.SkipWithError("the show did not end with status 0");
    }
    state.counters["x real time"] =
        benchmark::Counter(songSeconds() * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(wholeShowHeadless)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

}  // namespace
