// Small real modules for the sound tests, written with the project's XM writer, and the timeline of the
// timing song worked out by hand from its rows, speeds and tempi.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_dir.h"
#include "xm_writer.h"

namespace sound_test {

namespace xm = korvex::xm;

// A loud square wave (100 frames a period), looped, as instrument 1.
inline xm::Instrument squareInstrument() {
    xm::Sample sample;
    sample.name = "square";
    for (int i = 0; i < 100; ++i) sample.pcm.push_back(i < 50 ? 12000 : -12000);
    sample.loop = xm::LoopType::Forward;
    sample.loopStart = 0;
    sample.loopLength = 100;
    xm::Instrument instrument;
    instrument.name = "square";
    instrument.samples.push_back(sample);
    return instrument;
}

// The timing song, orders {0, 2, 1}, restart at order 1, a note held from the start:
//   pattern 0:  8 rows at the header's speed 6 / 125 BPM: 0.12 s a row
//   pattern 2:  5 rows, speed 6 / 150 BPM set on row 0:  0.10 s a row
//   pattern 1: 12 rows, speed 3 / 125 BPM set on row 0:  0.06 s a row
// Heard: order 0 for 0.96 s, order 1 for 0.5 s, order 2 for 0.72 s, then orders 1, 2, 1, 2 ...
inline xm::XmModule timingSong() {
    xm::XmModule song;
    song.name = "timing";
    song.channels = 2;
    song.speed = 6;
    song.bpm = 125;
    song.restart = 1;
    song.orders = {0, 2, 1};
    song.patterns.emplace_back(8, 2);
    song.patterns.emplace_back(12, 2);
    song.patterns.emplace_back(5, 2);
    song.patterns[0].at(0, 0) = xm::Cell{xm::kMiddleC, 1, 0, 0, 0};
    song.patterns[1].at(0, 0) = xm::Cell{0, 0, 0, 0x0F, 3};
    song.patterns[1].at(0, 1) = xm::Cell{0, 0, 0, 0x0F, 125};
    song.patterns[2].at(0, 0) = xm::Cell{0, 0, 0, 0x0F, 6};
    song.patterns[2].at(0, 1) = xm::Cell{0, 0, 0, 0x0F, 150};
    song.instruments.push_back(squareInstrument());
    return song;
}

// A song that loads, but with a fault: its one sample claims to be Ogg Vorbis (a well-formed Ogg page of
// checksummed bytes that are no Vorbis stream), which the player cannot decode and leaves silent.
inline xm::XmModule songWithAnUndecodableSample() {
    std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, 2};  // capture pattern, version, first page
    page.insert(page.end(), 8, 0);                           // granule position
    page.insert(page.end(), {1, 0, 0, 0, 0, 0, 0, 0});       // serial number 1, page 0
    page.insert(page.end(), 4, 0);                           // checksum, filled in below
    page.insert(page.end(), {1, 16});                        // one segment of 16 bytes
    for (uint8_t i = 0; i < 16; ++i) page.push_back(uint8_t(i * 7 + 1));
    uint32_t crc = 0;  // Ogg's CRC-32: polynomial 0x04C11DB7, unreflected, no final xor
    for (uint8_t byte : page) {
        crc ^= uint32_t{byte} << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    for (int i = 0; i < 4; ++i) page[22 + i] = uint8_t(crc >> (8 * i));
    // The sample's stored bytes: the decoded length, then the page. 8-bit samples are stored as deltas,
    // so the values are the running sums of the bytes wanted.
    std::vector<uint8_t> stored = {100, 0, 0, 0};
    stored.insert(stored.end(), page.begin(), page.end());
    xm::Sample sample;
    sample.name = "ogg";
    sample.sixteenBit = false;
    uint8_t sum = 0;
    for (uint8_t byte : stored) {
        sum = uint8_t(sum + byte);
        sample.pcm.push_back(int8_t(sum));
    }
    xm::XmModule song;
    song.channels = 2;
    song.orders = {0};
    song.patterns.emplace_back(64, 2);
    song.patterns[0].at(0, 0) = xm::Cell{xm::kMiddleC, 1, 0, 0, 0};
    xm::Instrument instrument;
    instrument.name = "ogg";
    instrument.samples.push_back(sample);
    song.instruments.push_back(instrument);
    return song;
}

// A place of the song as the tests expect it.
struct Place {
    uint32_t order, pattern, row;
    bool operator==(const Place&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Place& p) {
    return os << "order " << p.order << " pattern " << p.pattern << " row " << p.row;
}

// The place of the timing song in its frame number `frame` (0 = the first frame) at `rate` Hz.
inline Place timingSongPlaceOfFrame(uint64_t frame, uint32_t rate) {
    struct Order {
        uint32_t pattern, rows;
        uint64_t rowFrames;
    };
    const Order orders[3] = {{0, 8, rate * 12 / 100}, {2, 5, rate / 10}, {1, 12, rate * 6 / 100}};
    uint32_t order = 0;
    for (;;) {
        uint64_t length = orders[order].rows * orders[order].rowFrames;
        if (frame < length)
            return Place{order, orders[order].pattern, uint32_t(frame / orders[order].rowFrames)};
        frame -= length;
        order = order == 2 ? 1 : order + 1;
    }
}

// The place heard once `heard` frames have played: that of the last frame heard.
inline Place timingSongPlaceHeard(uint64_t heard, uint32_t rate) {
    return heard == 0 ? Place{0, 0, 0} : timingSongPlaceOfFrame(heard - 1, rate);
}

}  // namespace sound_test
