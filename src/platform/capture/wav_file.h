// A mono 16-bit PCM WAV file written as samples arrive. A regular file is written under path + ".part" and
// renamed to its name when closed, so an interrupted run leaves no half file under the final name; a device
// or a pipe is written straight (on a pipe the header's sizes say "unknown", as streamed WAV does).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"

namespace host {

class WavFile {
  public:
    WavFile() = default;
    WavFile(const WavFile&) = delete;
    WavFile& operator=(const WavFile&) = delete;
    // Drops a file still open (as abandon()).
    ~WavFile();

    // Opens the file for `rate` samples a second; false with *error set when it cannot.
    bool open(const std::string& path, uint32_t rate, std::string* error);
    bool isOpen() const { return file_ != nullptr; }
    // Appends samples.
    void append(const int16_t* samples, size_t count);
    // Appends `count` zero samples.
    void appendSilence(uint64_t count);
    // Changes the rate the header states (known only once the sound layer has chosen it).
    void setRate(uint32_t rate) { rate_ = rate; }
    // Samples written so far.
    uint64_t samples() const { return samples_; }
    // Writes the sizes into the header and renames the file to its final name; false with *error set.
    bool close(std::string* error);
    // Closes and removes the partial file.
    void abandon();

  private:
    // Notes the first failed write and its reason.
    void fail();

    std::FILE* file_ = nullptr;
    OutputTarget target_;
    uint32_t rate_ = 44100;
    uint64_t samples_ = 0;
    int failure_ = 0;  // errno of the first failed write (disk full, ...), 0 while none has failed
};

}  // namespace host
