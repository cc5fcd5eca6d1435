// A small writer of FastTracker 2 Extended Modules (format version 0x0104) from an in-memory model.
// Build an XmModule (header values, order list, patterns of cells, instruments with samples), then call
// writeXm for the file's bytes or writeXmFile to store them. Nothing here plays or checks the music.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace korvex::xm {

// Note value that releases the playing note (key off); notes 1 to 96 are C-0 to B-7.
inline constexpr uint8_t kKeyOff = 97;

// Note value of C-4: with relative note 0 and finetune 0 a sample plays at 8363 Hz on this note.
inline constexpr uint8_t kMiddleC = 49;

// Volume column value that sets the volume to v (0 to 64).
constexpr uint8_t volumeSet(uint8_t v) {
    return static_cast<uint8_t>(0x10 + v);
}

// One pattern cell. A zero field is empty (no note, no instrument, no volume command, no effect).
struct Cell {
    uint8_t note = 0;        // 1..96 a note, kKeyOff, 0 none
    uint8_t instrument = 0;  // 1-based instrument number, 0 none
    uint8_t volume = 0;      // volume column byte: 0x10..0x50 set volume, other commands as FT2, 0 none
    uint8_t effect = 0;      // effect number 0x00..0x23 (0x0C volume, 0x0F speed/tempo, 0x0E extended ...)
    uint8_t param = 0;       // effect parameter
};

// A pattern: `rows` rows (1 to 256) of `channels` cells each, row-major.
struct Pattern {
    Pattern(uint16_t rows, uint16_t channels) : rows(rows), channels(channels), cells(rows * channels) {}
    // The cell at (row, channel); both must be in range.
    Cell& at(uint16_t row, uint16_t channel) { return cells.at(size_t(row) * channels + channel); }
    const Cell& at(uint16_t row, uint16_t channel) const {
        return cells.at(size_t(row) * channels + channel);
    }

    uint16_t rows;
    uint16_t channels;
    std::vector<Cell> cells;  // rows * channels cells
};

// Loop mode of a sample.
enum class LoopType : uint8_t { None = 0, Forward = 1, PingPong = 2 };

// One sample. Lengths and loop points are given in sample frames; the writer turns them into bytes.
struct Sample {
    std::string name;          // up to 22 characters
    std::vector<int16_t> pcm;  // the sound; for 8-bit samples each value must lie in -128..127
    bool sixteenBit = true;    // stored as 16-bit (true) or 8-bit (false) PCM
    LoopType loop = LoopType::None;
    uint32_t loopStart = 0;   // first frame of the loop
    uint32_t loopLength = 0;  // frames in the loop; loopStart + loopLength <= pcm.size()
    uint8_t volume = 64;      // default volume 0..64
    int8_t finetune = 0;      // in 1/128 semitone; FT2-exact players use only multiples of 8
    uint8_t panning = 128;    // 0 left .. 255 right
    int8_t relativeNote = 0;  // semitones added to every note played with this sample
};

// A volume or panning envelope: up to 12 points of (tick, value 0..64), ticks strictly increasing.
struct Envelope {
    struct Point {
        uint16_t tick;
        uint16_t value;
    };
    std::vector<Point> points;
    bool enabled = false;
    int sustainPoint = -1;  // index of the point held until key off, -1 none
    int loopStart = -1;     // first point of the loop, -1 none (loopEnd must then be -1 too)
    int loopEnd = -1;       // last point of the loop
};

// An instrument: its samples and which sample each of the 96 notes plays.
struct Instrument {
    std::string name;                      // up to 22 characters
    std::vector<Sample> samples;           // 0 to 16 samples
    std::array<uint8_t, 96> noteSample{};  // 0-based sample index for notes C-0 .. B-7
    Envelope volumeEnvelope;
    Envelope panningEnvelope;
    uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
    uint16_t fadeout = 0;  // volume decrease per tick after key off, in 1/65536 of full volume (0..4095)
};

// The whole module.
struct XmModule {
    std::string name;                     // up to 20 characters
    uint16_t channels = 8;                // even, 2 to 32
    uint16_t restart = 0;                 // order position the song jumps back to after the last one
    uint16_t speed = 6;                   // ticks per row, 1 to 31
    uint16_t bpm = 125;                   // tempo, 32 to 255 (a tick lasts 2.5 / bpm seconds)
    bool linearFrequencies = true;        // linear frequency table (true) or Amiga periods
    std::vector<uint8_t> orders;          // pattern number per order position, 1 to 256 entries
    std::vector<Pattern> patterns;        // every pattern must have `channels` channels
    std::vector<Instrument> instruments;  // up to 128
};

// The complete file for `module`. Throws std::invalid_argument when a value cannot be written as given
// (out-of-range header value, order naming a missing pattern, oversized pattern, bad loop or envelope).
std::vector<uint8_t> writeXm(const XmModule& module);

// Writes writeXm(module) to `path`. Throws std::invalid_argument as writeXm, std::runtime_error on an I/O
// failure.
void writeXmFile(const std::filesystem::path& path, const XmModule& module);

}  // namespace korvex::xm
