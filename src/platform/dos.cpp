// The DOS side of the machine: the BIOS tick counter, the current directory in drive-letter form, and
// where the show's files are found.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/platform.h"
#include "platform/retrace.h"

namespace host {
namespace {

std::string chosenDataDir;    // --data DIR, tried first when set
std::string fallbackDataDir;  // the default data set, tried when the current directory lacks a file

}  // namespace

void setDataDirectories(const std::string& chosen, const std::string& fallback) {
    chosenDataDir = chosen;
    fallbackDataDir = fallback;
}

std::string dataFileSearchPlaces() {
    if (!chosenDataDir.empty()) return chosenDataDir + " (--data)";
    std::error_code error;
    std::string places = std::filesystem::current_path(error).string() + " (the current directory)";
    if (!fallbackDataDir.empty()) places += " or " + fallbackDataDir + " (the default data set)";
    return places;
}

}  // namespace host

uint32_t biosTicks() {
    host::retracePace();
    // The PIT runs at 1193182 Hz and the BIOS counts one tick per 65536 of its cycles: 18.2065 a second.
    auto ticks =
        static_cast<unsigned __int128>(host::retraceNowDots()) * 1193182u / (65536u * host::kDotClockHz);
    return static_cast<uint32_t>(ticks);
}

std::string currentDirectory() {
    std::error_code error;
    std::filesystem::path cwd = std::filesystem::current_path(error);
    const std::string path = error ? std::string(1, '/') : cwd.string();
    std::string dos = "C:\\";
    for (char c : path) {
        if (c == '/') {
            if (dos.back() != '\\') dos += '\\';
        } else {
            dos += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    if (dos.size() > 3 && dos.back() == '\\') dos.pop_back();
    return dos;
}

std::string dataFilePath(const char* fileName) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!host::chosenDataDir.empty()) return (fs::path(host::chosenDataDir) / fileName).string();
    if (fs::exists(fileName, error)) return fileName;
    if (!host::fallbackDataDir.empty()) {
        fs::path fallback = fs::path(host::fallbackDataDir) / fileName;
        if (fs::exists(fallback, error)) return fallback.string();
    }
    return fileName;
}
