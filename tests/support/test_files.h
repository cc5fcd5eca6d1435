// Small files of known content for the tests: modules whose every order has its own pattern, data files
// of the exact layout, fonts, and a fresh folder to put them in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testfiles {

// What a command run by a test printed and how it ended.
struct ProgramRun {
    int status = -1;  // exit status, -1 when it did not exit normally
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs a test's own command line through the shell in `dir` (korvex itself never uses a shell).
ProgramRun runInDirectory(const std::filesystem::path& dir, const std::string& command);

// The whole content of a file, empty when it cannot be read.
std::string readWholeFile(const std::filesystem::path& path);

// An RGB picture read from a PNG file; empty (0x0) when the file cannot be read.
struct PngPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width * height * 3 bytes, row-major
};

// Reads a PNG file as 8-bit RGB.
PngPicture readPng(const std::filesystem::path& path);

// A fresh, empty folder under the build's temporary directory, named after the running test.
std::filesystem::path freshDirectory();

// A module of `orders` order positions, each a pattern of `rows` rows with a note on row 0, at `speed`
// ticks a row and `bpm`; after its last order it restarts at `restart`.
void writeModule(const std::filesystem::path& path, int orders, int rows, int speed, int bpm,
                 int restart = 0);

// The byte at offset i of the test data file: a pattern that tells blocks and offsets apart.
uint8_t dataFileByte(size_t i);

// A data file of `bytes` bytes of dataFileByte.
void writeDataFile(const std::filesystem::path& path, size_t bytes);

// A font with a palette of value (i % 64) at byte i and glyphs 'a'..'z' of width 3 + (c % 5), height 8.
void writeFont(const std::filesystem::path& path);

// The three files of a whole run in `dir`: a module of 42 orders of 4 rows (speed 2, 125 BPM, about
// 6.7 s a pass), the data file and the font.
void writeShowFiles(const std::filesystem::path& dir);

}  // namespace testfiles
