// Signal handling: the handler only records the signal; the show's thread acts on it at its next pump.
#include "platform/interrupts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/capture/capture.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace host {
namespace {

volatile std::sig_atomic_t caught = 0;  // the signal caught, 0 when none; written by the handler

void onSignal(int signal) {
    if (caught == 0) caught = signal;
}

}  // namespace

void keepStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() takes the lowest free descriptor: this one.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened != fd && opened >= 0) ::close(opened);
    }
}

void catchInterrupts() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked write or wait returns with EINTR
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int pendingInterrupt() {
    return caught;
}

void raiseInterrupt(int signal) {
    onSignal(signal);
}

void endIfInterrupted() {
    int signal = caught;
    if (signal == 0) return;
    int status = 128 + signal;
    if (signal != SIGPIPE) {
        breakProgressLine();
        std::fprintf(stderr, "korvex: interrupted by SIG%s\n", sigabbrev_np(signal));
    }
    traceEvent("exit", ",\"status\":" + std::to_string(status));
    exitProgram(status);
}

}  // namespace host
