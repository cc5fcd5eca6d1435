// Reading the settings file.
#include "app/settings.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace {

// `text` without the blanks at its ends.
std::string trimmed(const std::string& text) {
    // Carriage returns are trimmed along with blanks, so files with CRLF line ends read the same.
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::string settingsPath(const char* xdgConfigHome, const char* home) {
    // XDG base directories count only when absolute.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/')
        return std::string(xdgConfigHome) + "/korvex/korvex.conf";
    if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/korvex/korvex.conf";
    // An empty path makes readSettings return no settings and no problems.
    return "";
}

std::vector<std::string> readSettings(const std::string& path, Options* options) {
    std::vector<std::string> problems;
    if (path.empty()) return problems;
    std::ifstream in(path);
    if (!in) {
        // errno from the failed open tells a missing file (silent) from one that cannot be read
        // (reported).
        if (errno != ENOENT) problems.push_back(path + ": cannot be read: " + std::strerror(errno));
        return problems;
    }
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        // The count includes skipped blank and comment lines, so reported numbers match the file's
        // own lines.
        ++number;
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        size_t equals = line.find('=');
        std::string name = trimmed(line.substr(0, equals));
        std::string value = equals == std::string::npos ? "" : trimmed(line.substr(equals + 1));
        std::string error;
        if (equals == std::string::npos && name == "fullscreen") {
            value = "yes";
        } else if (equals == std::string::npos) {
            error = "\"" + line + "\" is not name = value";
        }
        // A malformed line already carries its error and skips applySetting; otherwise
        // applySetting supplies any error.
        if (error.empty() && applySetting(name, value, options, &error)) continue;
        problems.push_back(path + ":" + std::to_string(number) + ": " + error);
    }
    return problems;
}
