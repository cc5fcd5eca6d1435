// The program run in the background by a test, so that the test can signal it, cut off its display or
// watch its files while it runs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hardening {

// korvex started in `dir` with `args`, its standard output and error in dir/stdout.txt and dir/stderr.txt
// (or its standard output on descriptor `standardOutput` when that is not -1), with `environment`
// ("NAME=value") added to the test's own.
class ProgramRun {
  public:
    ProgramRun(const std::filesystem::path& dir, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {}, int standardOutput = -1);
    // Kills a run still going (a failed test).
    ~ProgramRun();

    // Waits up to `limit` for the run to end; its exit status, 128 + the signal when a signal ended it
    // (as a shell shows it), -1 when it is still running after `limit`.
    int wait(std::chrono::milliseconds limit);
    void signal(int number) const;
    pid_t pid() const { return pid_; }
    std::string err() const;

  private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Waits up to `limit` for `condition`; true once it holds.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit);

// True when process `pid` has ended (gone, or a zombie no one has reaped yet).
bool processEnded(pid_t pid);

// The files in `dir` whose names contain `part`.
std::vector<std::string> filesNamed(const std::filesystem::path& dir, const std::string& part);

}  // namespace hardening
