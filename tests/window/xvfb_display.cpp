// The virtual X server of the window tests.
#include "xvfb_display.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace xtest {

// Every failure leaves pid_ at -1, so ok() is false and the destructor does nothing. That covers
// no pipe, a failed fork, or Xvfb exiting without writing a number.
XvfbDisplay::XvfbDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string fd = std::to_string(fds[1]);
        // Xvfb picks a free display number and writes it to the pipe once it takes connections.
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
        // This is only reached when execlp fails, for example when Xvfb is not on the PATH. _exit
        // leaves the test process's copied state unflushed and unrun.
        _exit(127);
    }
    // The parent drops its write end so that read sees end of file once the child's end closes,
    // instead of blocking forever.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    pid_ = pid;
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    // Unsetting these makes SDL pick the X driver for the new DISPLAY.
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
}

XvfbDisplay::~XvfbDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

// timeout bounds a run that never finds the window. search --sync waits until the window titled
// exactly korvex exists.
bool typeInWindow(const std::string& actions) {
    std::string command = "timeout 20 xdotool search --sync --name '^korvex$' windowfocus --sync " + actions +
                          " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace xtest
