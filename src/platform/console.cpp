// The console: characters at the text cursor of the emulated text screen, and in headless runs the same
// characters on the process's standard output as UTF-8, so that scripts and tests can read them.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/interrupts.h"
#include "platform/platform.h"

namespace host {
namespace {

bool echoToStdout = false;  // headless: copy console output to standard output
bool atLineStart = true;    // the echo's last character ended a line (or nothing was echoed yet)
bool statusShown = false;   // a status line stands on standard error

// True when the echoed console text and the status line share one terminal.
bool sharedTerminal() {
    static const bool shared = ::isatty(1) != 0 && ::isatty(2) != 0;
    return echoToStdout && shared;
}

void eraseStatus() {
    if (!statusShown) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    statusShown = false;
}

int writeFailure = 0;  // errno of the first failed write to standard output, 0 while none has failed

// Notes a failed write to standard output.
void noteFailure() {
    if (writeFailure == 0) writeFailure = errno != 0 ? errno : EIO;
    if (writeFailure == EPIPE) raiseInterrupt(SIGPIPE);
}

void scrollUp(TextScreen& text) {
    std::memmove(text.cells, text.cells + kTextColumns, sizeof(TextCell) * kTextColumns * (kTextRows - 1));
    for (int x = 0; x < kTextColumns; ++x) text.cells[(kTextRows - 1) * kTextColumns + x] = {' ', 0x07};
}

void lineFeed(TextScreen& text) {
    if (++text.cursorY >= kTextRows) {
        text.cursorY = kTextRows - 1;
        scrollUp(text);
    }
}

void echo(uint8_t c) {
    if (c == 13) return;  // the line feed alone ends a line on the host
    if (sharedTerminal()) eraseStatus();
    atLineStart = c == 10;
    char32_t u = c == 10 ? U'\n' : cp437ToUnicode(c);
    char buf[4];
    int n = 0;
    if (u < 0x80) {
        buf[n++] = static_cast<char>(u);
    } else if (u < 0x800) {
        buf[n++] = static_cast<char>(0xC0 | (u >> 6));
        buf[n++] = static_cast<char>(0x80 | (u & 0x3F));
    } else {
        buf[n++] = static_cast<char>(0xE0 | (u >> 12));
        buf[n++] = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        buf[n++] = static_cast<char>(0x80 | (u & 0x3F));
    }
    if (std::fwrite(buf, 1, n, stdout) != static_cast<size_t>(n)) noteFailure();
    if (c == 10 && std::fflush(stdout) != 0) noteFailure();
}

}  // namespace

void consoleSetEcho(bool on) {
    echoToStdout = on;
}

int consoleFlush() {
    if (std::fflush(stdout) != 0) noteFailure();
    return writeFailure;
}

void consoleShowStatus(const std::string& text) {
    if (sharedTerminal() && !atLineStart) return;
    std::fprintf(stderr, "\r%s\033[K", text.c_str());
    std::fflush(stderr);
    statusShown = true;
}

void consoleEndStatus() {
    eraseStatus();
    if (sharedTerminal() && !atLineStart) {
        std::fputc('\n', stdout);
        std::fflush(stdout);
        atLineStart = true;
    }
}

}  // namespace host

void putChar(uint8_t c) {
    using host::display;
    host::TextScreen& text = display.text;
    if (host::echoToStdout) host::echo(c);
    switch (c) {
        case 13:
            text.cursorX = 0;
            return;
        case 10:
            host::lineFeed(text);
            return;
        case 8:
            if (text.cursorX > 0) --text.cursorX;
            return;
        case 7:
            return;  // the bell rings nothing here
        default:
            break;
    }
    text.cells[text.cursorY * host::kTextColumns + text.cursorX].ch = c;
    if (++text.cursorX >= host::kTextColumns) {
        text.cursorX = 0;
        host::lineFeed(text);
    }
}

void consoleWrite(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') putChar(13);
        putChar(static_cast<uint8_t>(*p));
    }
}
