// Opening the show's files and the program's outputs.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {
namespace {

// What kind of file a mode names, for messages.
const char* kindOf(mode_t mode) {
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

}  // namespace

std::FILE* openRegularFile(const std::string& path, std::string* reason) {
    // Non-blocking, so that a FIFO without a writer does not hold the open; the type is checked on the
    // descriptor itself, so the file cannot change between the check and the read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *reason = std::strerror(errno);
        return nullptr;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        *reason = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        *reason = S_ISDIR(info.st_mode) ? std::string("is a directory")
                                        : std::string("not a regular file (") + kindOf(info.st_mode) + ")";
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) {
        *reason = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

bool planOutput(const std::string& path, OutputTarget* target, std::string* error) {
    if (path.empty()) {
        *error = "an output file needs a name";
        return false;
    }
    target->path = path;
    struct stat info;
    // stat follows a link: /dev/stdout is written as what it points to.
    bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && S_ISDIR(info.st_mode)) {
        *error = "cannot write \"" + path + "\": it is a directory";
        return false;
    }
    target->straight = exists && !S_ISREG(info.st_mode);
    target->writing = target->straight ? path : path + ".part";
    return true;
}

bool commitOutput(const OutputTarget& target, std::string* error) {
    if (target.straight) return true;
    if (std::rename(target.writing.c_str(), target.path.c_str()) == 0) return true;
    *error = "cannot rename \"" + target.writing + "\" to \"" + target.path + "\": " + std::strerror(errno);
    std::remove(target.writing.c_str());
    return false;
}

void discardOutput(const OutputTarget& target) {
    if (!target.straight && !target.writing.empty()) std::remove(target.writing.c_str());
}

}  // namespace host
