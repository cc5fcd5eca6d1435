// A window run on a virtual X server (Xvfb) ended from outside: the server killed, the window closed or
// destroyed by another client, a signal. A close is a normal end; a lost display ends with status 1 in one
// line, what was captured kept; a signal ends with its status and no partial file.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "program_run.h"
#include "test_files.h"

namespace {

using namespace std::chrono_literals;
using hardening::ProgramRun;

// A virtual X server of the test's own, on a display number that it chooses itself (so that it never meets
// another server on the machine).
class VirtualServer {
  public:
    VirtualServer() {
        int ends[2];
        if (::pipe(ends) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ends[0]);
            std::freopen("/dev/null", "w", stderr);
            std::string fd = std::to_string(ends[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten",
                     "tcp", nullptr);
            ::_exit(127);
        }
        ::close(ends[1]);
        // The server writes its display number once it is ready for clients.
        std::string number;
        pollfd readable{ends[0], POLLIN, 0};
        char c = 0;
        while (::poll(&readable, 1, 10000) == 1 && ::read(ends[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(ends[0]);
        if (!number.empty() && c == '\n') display_ = ":" + number;
    }
    ~VirtualServer() { kill(); }
    bool ready() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    void kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        // A killed server leaves its lock and socket behind: they were this server's, so they go too.
        if (!display_.empty()) {
            std::filesystem::remove("/tmp/.X" + display_.substr(1) + "-lock");
            std::filesystem::remove("/tmp/.X11-unix/X" + display_.substr(1));
        }
    }

  private:
    std::string display_;  // ":N", empty until the server is ready
    pid_t pid_ = -1;
};

// The program's top-level window on `display`, or 0.
Window findWindow(Display* display) {
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (std::string(name) == "korvex") found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Asks the window to close, as a window manager's close button does.
void closeWindow(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        result.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

enum class Ending { KillServer, CloseWindow, DestroyWindow, Terminate };

TEST(WindowEnding, FromOutsideEndsCleanlyWithTheRightStatusAndFiles) {
    if (::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb is not installed";
    struct Case {
        Ending ending;
        int status;
        bool wavKept;         // the WAV complete under its name (else no file at all)
        const char* message;  // a line of stderr, alone
    } cases[] = {
        // The server killed more than once: the crash this guards against came in some runs, not all.
        {Ending::KillServer, 1, true, "korvex: the display was lost"},
        {Ending::KillServer, 1, true, "korvex: the display was lost"},
        {Ending::KillServer, 1, true, "korvex: the display was lost"},
        {Ending::DestroyWindow, 1, true, "korvex: the display was lost"},
        {Ending::CloseWindow, 0, true, nullptr},
        {Ending::Terminate, 143, false, "korvex: interrupted by SIGTERM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ending));
        VirtualServer server;
        ASSERT_TRUE(server.ready());
        auto dir = testfiles::freshDirectory();
        testfiles::writeShowFiles(dir);
        testfiles::writeModule(dir / "korvex4.xm", 42, 64, 31, 32);  // slow: the run lasts minutes
        ProgramRun run(dir, {"--no-setup", "--no-sound", "--wav", "song.wav", "--trace", "trace.jsonl"},
                       {"DISPLAY=" + server.display(), "SDL_VIDEODRIVER=x11"});
        // The window is up once the trace has its first line (the mode set for the loading screen).
        ASSERT_TRUE(hardening::waitFor(
            [&] {
                return testfiles::readWholeFile(dir / "trace.jsonl").find("\"mode\"") != std::string::npos;
            },
            60s))
            << run.err();
        std::this_thread::sleep_for(300ms);
        if (c.ending == Ending::KillServer) {
            server.kill();
        } else if (c.ending == Ending::Terminate) {
            run.signal(SIGTERM);
        } else {
            Display* display = XOpenDisplay(server.display().c_str());
            ASSERT_NE(display, nullptr);
            Window window = findWindow(display);
            ASSERT_NE(window, 0u);
            if (c.ending == Ending::CloseWindow) {
                closeWindow(display, window);
            } else {
                XDestroyWindow(display, window);
                XSync(display, False);
            }
            XCloseDisplay(display);
        }
        EXPECT_EQ(run.wait(20s), c.status) << run.err();
        auto err = lines(run.err());
        if (c.message != nullptr) {
            ASSERT_EQ(err.size(), 1u) << run.err();
            EXPECT_EQ(err[0].rfind(c.message, 0), 0u) << run.err();
        } else {
            EXPECT_TRUE(err.empty()) << run.err();
        }
        EXPECT_TRUE(hardening::filesNamed(dir, ".part").empty());
        std::string wav = testfiles::readWholeFile(dir / "song.wav");
        if (c.wavKept) {
            // A whole file, its header's size that of its samples (none while the loading screen shows).
            ASSERT_GE(wav.size(), 44u);
            EXPECT_EQ(wav.substr(0, 4), "RIFF");
            uint32_t dataBytes = 0;
            for (int i = 3; i >= 0; --i) dataBytes = dataBytes << 8 | static_cast<uint8_t>(wav[40 + i]);
            EXPECT_EQ(wav.size(), 44u + dataBytes);
        } else {
            EXPECT_TRUE(wav.empty());
        }
        std::string trace = testfiles::readWholeFile(dir / "trace.jsonl");
        EXPECT_NE(trace.find("\"exit\",\"status\":" + std::to_string(c.status) + "}\n"), std::string::npos);
    }
}

}  // namespace
