// The default data file as the build wrote it, read once for the tests of its pictures and tables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// The bytes of korvex.dat in the build's data folder; empty when it is missing.
inline const std::vector<uint8_t>& defaultDataFile() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream in(std::filesystem::path(KORVEX_TEST_DATA_DIR) / "korvex.dat", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}
