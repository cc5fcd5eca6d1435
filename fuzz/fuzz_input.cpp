// In-memory files for the fuzz targets.
#include "fuzz_input.h"

#include <sys/mman.h>
#include <unistd.h>

namespace fuzzing {

MemoryFile::MemoryFile(const uint8_t* data, size_t size) {
    // If memfd_create fails, fd_ stays negative and path_ stays empty.
    fd_ = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd_ < 0) return;
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd_, data + done, size - done);
        // The loop resumes after partial writes; a write returning 0 or an error stops it early.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The /proc/self/fd name lets loaders open the descriptor as a file.
    path_ = "/proc/self/fd/" + std::to_string(fd_);
}

MemoryFile::~MemoryFile() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace fuzzing
