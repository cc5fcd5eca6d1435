// Starting ffmpeg with posix_spawn and talking to it through a pipe.
#include "platform/capture/ffmpeg_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace host {

bool programOnPath(const std::string& program) {
    auto executable = [](const std::string& path) {
        struct stat info;
        return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
    };
    if (program.find('/') != std::string::npos) return executable(program);
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    for (;;) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (executable((dir.empty() ? "." : dir) + "/" + program)) return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

FfmpegProcess::~FfmpegProcess() {
    kill();
}

bool FfmpegProcess::start(const std::vector<std::string>& arguments, bool withInput,
                          const std::string& logFile, std::string* error) {
    logFile_ = logFile;
    int pipeEnds[2] = {-1, -1};
    if (withInput && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (withInput) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    // The child starts with default signal handling, whatever we ignore or catch.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int result = ::posix_spawnp(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (withInput) ::close(pipeEnds[0]);
    if (result != 0) {
        pid_ = -1;
        if (withInput) ::close(pipeEnds[1]);
        *error = "cannot start " + arguments[0] + ": " + std::strerror(result);
        return false;
    }
    input_ = withInput ? pipeEnds[1] : -1;
    return true;
}

bool FfmpegProcess::write(const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t n = ::write(input_, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool FfmpegProcess::finish(std::string* error) {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (pid_ < 0) return true;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        if (stop_ != nullptr && *stop_) {
            kill();
            *error = "interrupted";
            return false;
        }
    }
    pid_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // The last non-empty line of the log says what went wrong.
    std::ifstream log(logFile_);
    std::string line, last;
    while (std::getline(log, line))
        if (!line.empty()) last = line;
    *error = "ffmpeg failed" + (last.empty() ? std::string() : ": " + last);
    return false;
}

void FfmpegProcess::kill() {
    if (input_ >= 0) ::close(input_);
    input_ = -1;
    if (pid_ < 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

}  // namespace host
