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

void WavFile::fail() {
    if (failure_ == 0) failure_ = errno != 0 ? errno : EIO;
}

bool WavFile::open(const std::string& path, uint32_t rate, std::string* error) {
    abandon();
    rate_ = rate;
    samples_ = 0;
    failure_ = 0;
    if (!planOutput(path, &target_, error)) return false;
    file_ = std::fopen(target_.writing.c_str(), "wb");
    if (file_ == nullptr) {
        *error = "cannot write \"" + target_.writing + "\": " + std::strerror(errno);
        return false;
    }
    uint8_t header[44];
    // Written straight, the file may be a pipe that cannot be rewound: the sizes say "as long as it goes".
    makeHeader(header, rate, target_.straight ? 0xFFFFFFFFu - 36 : 0);
    if (std::fwrite(header, 1, sizeof header, file_) != sizeof header) fail();
    return true;
}

void WavFile::append(const int16_t* samples, size_t count) {
    if (file_ == nullptr) return;
    // Little-endian on disk whatever the machine is.
    uint8_t bytes[2 * 1024];
    while (count > 0) {
        size_t n = std::min<size_t>(count, 1024);
        for (size_t i = 0; i < n; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
        if (std::fwrite(bytes, 2, n, file_) != n) fail();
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
    if (std::fflush(file_) != 0) fail();
    // A pipe cannot be rewound; its header already says the sizes are unknown.
    bool rewound = std::fseek(file_, 0, SEEK_SET) == 0;
    if (!rewound && !(target_.straight && errno == ESPIPE)) fail();
    if (rewound && std::fwrite(header, 1, sizeof header, file_) != sizeof header) fail();
    if (std::fclose(file_) != 0) fail();
    file_ = nullptr;
    if (failure_ != 0) {
        *error = "cannot write \"" + target_.path + "\": " + std::strerror(failure_);
        discardOutput(target_);
        return false;
    }
    return commitOutput(target_, error);
}

void WavFile::abandon() {
    if (file_ == nullptr) return;
    std::fclose(file_);
    file_ = nullptr;
    discardOutput(target_);
}

}  // namespace host
