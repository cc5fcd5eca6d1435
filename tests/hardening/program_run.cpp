// Running korvex in the background for the tests.
#include "program_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <thread>

// The test's own environment, copied into the child's below.
extern char** environ;

namespace hardening {

ProgramRun::ProgramRun(const std::filesystem::path& dir, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment, int standardOutput)
    : dir_(dir) {
    // argv[0] is the program's path, which execve opens as given, with no PATH search.
    std::vector<std::string> argStrings = {KORVEX_PROGRAM};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // The test's environment, with the variables given replacing those of the same name.
    std::vector<std::string> envStrings = environment;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string variable = *e;
        // The name keeps its '=', so "PATH=/bin" gives "PATH=" and matches no "PATHX=" given. A
        // variable without '=' gives an empty name, which matches any given variable.
        std::string name = variable.substr(0, variable.find('=') + 1);
        bool replaced = false;
        for (const std::string& given : environment) replaced = replaced || given.rfind(name, 0) == 0;
        if (!replaced) envStrings.push_back(variable);
    }
    // The pointer arrays are built before fork and point into strings that live until the
    // constructor returns; execve needs both arrays null-terminated.
    std::vector<char*> argv, envp;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string out = (dir / "stdout.txt").string();
    std::string err = (dir / "stderr.txt").string();
    std::string cwd = dir.string();
    pid_ = ::fork();
    if (pid_ == 0) {
        // A caller's descriptor replaces the stdout.txt file; the child exits with 126 when its
        // redirection or chdir fails and with 127 when execve fails.
        int o =
            standardOutput >= 0 ? standardOutput : ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

// Only a run that wait() has not reaped is killed and reaped here.
ProgramRun::~ProgramRun() {
    if (!ended_ && pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// Polls every 20 ms with WNOHANG; ended_ is set only once the child is reaped. A run ended by
// SIGTERM gives 128 + 15 = 143.
int ProgramRun::wait(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        pid_t got = ::waitpid(pid_, &status, WNOHANG);
        if (got == pid_) break;
        if (std::chrono::steady_clock::now() > end) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ended_ = true;
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return WEXITSTATUS(status);
}

void ProgramRun::signal(int number) const {
    ::kill(pid_, number);
}

// Reads the whole file at each call, so it shows what the run has written so far.
std::string ProgramRun::err() const {
    std::ifstream in(dir_ / "stderr.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The condition is checked before any sleep, so one that already holds returns true at once.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The state field follows the last ')', since the command name inside the parentheses may itself
// hold ')' or spaces: "1234 (sleep) Z ..." gives 'Z'. A missing stat file means the process is
// gone.
bool processEnded(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string text(std::istreambuf_iterator<char>(stat), {});
    size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Matches `part` anywhere in the name, not only as a suffix.
std::vector<std::string> filesNamed(const std::filesystem::path& dir, const std::string& part) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.find(part) != std::string::npos) found.push_back(name);
    }
    return found;
}

}  // namespace hardening
