// korvex-song: composes the default song and writes "korvex4.xm" into the directory given on the command
// line; with --wav FILE it also renders the song to a mono 48 kHz WAV file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "composition.h"
#include "render.h"
#include "xm_writer.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: korvex-song [--wav FILE] [DIR]\n"
                 "  DIR         directory that receives korvex4.xm\n"
                 "  --wav FILE  also render the song once through to FILE (mono, 48 kHz, 16-bit)\n");
}

}  // namespace

int main(int argc, char** argv) {
    std::string directory, wav;
    // Arguments are read left to right. A later DIR replaces an earlier one. "--wav" takes the
    // next argument only when there is one, so a trailing "--wav" reaches the dash branch and
    // prints usage.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--wav") == 0 && i + 1 < argc) {
            wav = argv[++i];
        } else if (std::strcmp(argv[i], "--help") == 0 || argv[i][0] == '-') {
            usage();
            // "--help" exits with 0; any other argument that starts with '-' is treated as an
            // unknown option and exits with 2.
            return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
        } else {
            directory = argv[i];
        }
    }
    if (directory.empty() && wav.empty()) {
        usage();
        return 2;
    }
    try {
        // The module is composed and serialised once, so the WAV is rendered from exactly the
        // bytes stored in korvex4.xm.
        const std::vector<uint8_t> bytes = korvex::xm::writeXm(korvex::song::composeSong());
        if (!directory.empty()) {
            const std::filesystem::path path = std::filesystem::path(directory) / "korvex4.xm";
            // If the directory cannot be created, std::filesystem throws, and the catch below
            // reports it with exit code 1.
            std::filesystem::create_directories(directory);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            if (!out) throw std::runtime_error("cannot write " + path.string());
        }
        if (!wav.empty()) {
            const double peak = korvex::song::renderWav(bytes, wav);
            // The peak is shown in dBFS. For example, peak 0.5 gives -6.02 dBFS. The 1e-9 floor
            // turns a silent mix into -180 dBFS instead of log10(0).
            std::printf("%s: peak %.2f dBFS\n", wav.c_str(), 20.0 * std::log10(std::max(peak, 1e-9)));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex-song: %s\n", e.what());
        return 1;
    }
    return 0;
}
