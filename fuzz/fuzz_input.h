// Shared by the fuzz targets: the input as a file that the loaders open by name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// An anonymous in-memory file holding `size` bytes of `data`, opened by its /proc/self/fd name; removed
// when it goes out of scope.
class MemoryFile {
  public:
    MemoryFile(const uint8_t* data, size_t size);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace fuzzing
