// RIFF WAVE writing: a 44-byte header whose two sizes are filled in at the end.
#include "platform/capture/wav_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

namespace host {
namespace {

void put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v) {
    put16(p, v & 0xFFFF);
    put16(p + 2, v >> 16);
}

// The header of a mono 16-bit PCM file with `dataBytes` bytes of samples.
void makeHeader(uint8_t* h, uint32_t rate, uint32_t dataBytes) {
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);        // fmt chunk size
    put16(h + 20, 1);         // PCM
    put16(h + 22, 1);         // one channel
    put32(h + 24, rate);      // samples a second
    put32(h + 28, rate * 2);  // bytes a second
    put16(h + 32, 2);         // bytes a frame
    put16(h + 34, 16);        // bits a sample
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, dataBytes);
}

}  // namespace

WavFile::~WavFile() {
    abandon();
}

bool WavFile::open(const std::string& path, uint32_t rate, std::string* error) {
    abandon();
    path_ = path;
    rate_ = rate;
    samples_ = 0;
    failed_ = false;
    file_ = std::fopen((path + ".part").c_str(), "wb");
    if (file_ == nullptr) {
        *error = "cannot write \"" + path + ".part\": " + std::strerror(errno);
        return false;
    }
    uint8_t header[44];
    makeHeader(header, rate, 0);
    failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
    return true;
}

void WavFile::append(const int16_t* samples, size_t count) {
    if (file_ == nullptr) return;
    // Little-endian on disk whatever the machine is.
    uint8_t bytes[2 * 1024];
    while (count > 0) {
        size_t n = std::min<size_t>(count, 1024);
        for (size_t i = 0; i < n; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
        if (std::fwrite(bytes, 2, n, file_) != n) failed_ = true;
        samples_ += n;
        samples += n;
        count -= n;
    }
}

void WavFile::appendSilence(uint64_t count) {
    static const int16_t zeros[1024] = {};
    while (count > 0) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(count, 1024));
        append(zeros, n);
        count -= n;
    }
}

bool WavFile::close(std::string* error) {
    if (file_ == nullptr) return true;
    // A RIFF size is 32 bits: past 4 GB (over 13 hours of sound) the sizes say the most they can.
    uint64_t bytes = samples_ * 2;
    uint32_t dataBytes = bytes > 0xFFFFFFFFull - 36 ? 0xFFFFFFFFu - 36 : static_cast<uint32_t>(bytes);
    uint8_t header[44];
    makeHeader(header, rate_, dataBytes);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, file_) != sizeof header)
        failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    std::string part = path_ + ".part";
    if (failed_ || std::rename(part.c_str(), path_.c_str()) != 0) {
        *error = "cannot write \"" + path_ + "\": " + std::strerror(errno);
        std::remove(part.c_str());
        return false;
    }
    return true;
}

void WavFile::abandon() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    std::remove((path_ + ".part").c_str());
}

}  // namespace host
