// The ffmpeg program as a child process: started from an argument vector (never through a shell), fed on
// its standard input, its messages kept in a log file so that a failure can be told in one line.
#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

namespace host {

// The program's name, looked up on PATH.
constexpr const char* kFfmpegProgram = "ffmpeg";

// True when `program` is an executable file on PATH (or a path to one).
bool programOnPath(const std::string& program);

class FfmpegProcess {
  public:
    FfmpegProcess() = default;
    FfmpegProcess(const FfmpegProcess&) = delete;
    FfmpegProcess& operator=(const FfmpegProcess&) = delete;
    // Kills a child still running.
    ~FfmpegProcess();

    // Starts `arguments` (arguments[0] is the program) with a pipe on its standard input when `withInput`
    // (else /dev/null) and its standard error in `logFile`. The child gets a process group of its own, so a
    // Ctrl+C at the terminal reaches only us, and is killed when this process dies. False with *error set
    // when it cannot start.
    bool start(const std::vector<std::string>& arguments, bool withInput, const std::string& logFile,
               std::string* error);
    // Writes all of `bytes` to the child's input; false when the child has gone (its input is closed) or
    // an interrupt is pending (see interrupts.h).
    bool write(const void* bytes, size_t size);
    // Closes the input and waits for the child; true when it exited with status 0, else *error says why
    // (the last line of its log, or how it ended). An interrupt while waiting kills the child and fails
    // with "interrupted".
    bool finish(std::string* error);
    // Kills the child and reaps it (an interrupted render).
    void kill();

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    std::string logFile_;
};

}  // namespace host
