// Starting ffmpeg with posix_spawn and talking to it through a pipe.
#include "platform/capture/ffmpeg_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/interrupts.h"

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
    // Everything the child needs is made before the fork: after it, only calls safe there are made.
    int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (log < 0) {
        *error = "cannot write \"" + logFile + "\": " + std::strerror(errno);
        return false;
    }
    int pipeEnds[2] = {-1, -1};
    if (withInput && ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        *error = std::string("cannot make a pipe: ") + std::strerror(errno);
        ::close(log);
        return false;
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child: its own process group, so that a Ctrl+C at the terminal reaches only us; killed when
        // we die, even by SIGKILL, so that no ffmpeg is left behind; default signal handling.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
        int input = withInput ? pipeEnds[0] : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        int output = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (input < 0 || output < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 || ::dup2(log, 2) < 0)
            ::_exit(127);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int forkError = errno;
    ::close(log);
    if (withInput) ::close(pipeEnds[0]);
    if (pid < 0) {
        if (withInput) ::close(pipeEnds[1]);
        *error = "cannot start " + arguments[0] + ": " + std::strerror(forkError);
        return false;
    }
    pid_ = pid;
    input_ = withInput ? pipeEnds[1] : -1;
    if (withInput) ::fcntl(input_, F_SETFL, ::fcntl(input_, F_GETFL) | O_NONBLOCK);
    return true;
}

bool FfmpegProcess::write(const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        // The pipe does not block: a stalled ffmpeg is waited for in short steps, so that a signal that
        // ends the run is seen even when it came just before a write.
        if (pendingInterrupt() != 0) return false;
        ssize_t n = ::write(input_, p, size);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd ready{input_, POLLOUT, 0};
            ::poll(&ready, 1, 100);
            continue;
        }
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
        if (pendingInterrupt() != 0) {
            kill();
            *error = "interrupted";
            return false;
        }
    }
    pid_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // ffmpeg's own last line says what went wrong; without one, how it ended.
    std::ifstream log(logFile_);
    std::string line, last;
    while (std::getline(log, line))
        if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
    if (!last.empty()) {
        *error = "ffmpeg: " + last;
    } else if (WIFSIGNALED(status)) {
        *error = std::string("ffmpeg was ended by SIG") + sigabbrev_np(WTERMSIG(status));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        *error = "ffmpeg could not be started";
    } else {
        *error = "ffmpeg ended with status " + std::to_string(WEXITSTATUS(status)) + " and no message";
    }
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
