// korvex-data: writes the default data set ("korvex.dat" and "elv.fnt") into a directory, or exports it as
// PNG pictures and a contact sheet for a person to look at.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "data_set.h"
#include "export.h"

namespace {

// Printed by --help and appended to every argument error.
constexpr const char* kUsage = "usage: korvex-data DIR | korvex-data --export DIR";

// Writes bytes to path through a ".part" file, so that no half file is ever left under the real name.
void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::path part = path;
    part += ".part";
    std::FILE* file = std::fopen(part.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot write " + part.string());
    size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    bool ok = written == bytes.size() && std::fflush(file) == 0;
    // The file is closed even after a failed write, so the handle is released on both paths; a
    // failed close also counts as failure.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::filesystem::remove(part);
        throw std::runtime_error("cannot write " + part.string());
    }
    // Only a part file that was fully written, flushed and closed is renamed over the target.
    std::filesystem::rename(part, path);
}

int badArgument(const std::string& what) {
    std::fprintf(stderr, "korvex-data: %s (%s)\n", what.c_str(), kUsage);
    // Argument errors exit with 2, kept apart from the 1 used when building or writing fails.
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf(
            "%s\n  DIR: writes korvex.dat and elv.fnt into DIR\n"
            "  --export DIR: writes every block as PNG and a contact sheet into DIR\n",
            kUsage);
        return 0;
    }
    bool exporting = false;
    std::string dir;
    // The two accepted forms are tried first; the remaining branches only pick the message. For
    // example, a lone "-x" reaches "unknown option" and a lone empty string reaches "empty
    // directory name".
    if (args.size() == 2 && args[0] == "--export") {
        exporting = true;
        dir = args[1];
    } else if (args.size() == 1 && !args[0].empty() && args[0][0] != '-') {
        dir = args[0];
    } else if (args.empty()) {
        return badArgument("no output directory given");
    } else if (args[0] == "--export" && args.size() == 1) {
        return badArgument("--export needs a directory");
    } else if (args.size() > 2 || (args.size() == 2 && args[0] != "--export")) {
        return badArgument("too many arguments");
    } else if (args[0].empty()) {
        return badArgument("empty directory name");
    } else {
        return badArgument("unknown option \"" + args[0] + "\"");
    }
    auto start = std::chrono::steady_clock::now();
    // Each line is flushed at once so progress shows during the long build, even when stdout is
    // not a terminal.
    auto progress = [](const std::string& line) {
        std::printf("korvex-data: %s\n", line.c_str());
        std::fflush(stdout);
    };
    try {
        // The directory is created before the slow build, so a bad path fails early; any
        // filesystem error lands in the catch below.
        std::filesystem::create_directories(dir);
        gen::DataSet set = gen::buildDataSet(progress);
        if (exporting) {
            gen::exportDataSet(set, dir, progress);
        } else {
            progress("writing korvex.dat");
            writeFile(std::filesystem::path(dir) / "korvex.dat", gen::encodeDataFile(set));
            progress("writing elv.fnt");
            writeFile(std::filesystem::path(dir) / "elv.fnt", gen::encodeFontFile(set.font));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvex-data: %s\n", e.what());
        return 1;
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("korvex-data: done in %.2f s\n", seconds);
    return 0;
}
