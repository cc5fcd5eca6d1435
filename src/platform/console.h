// Host controls of the console.
#pragma once

#include <string>

namespace host {

// Headless runs copy console output to standard output (UTF-8; 0xFE as U+25A0).
void consoleSetEcho(bool on);
// Flushes what has been echoed; returns the errno of the first write to standard output that failed, 0
// when none has. A reader that went away (EPIPE) is taken as SIGPIPE (see interrupts.h).
int consoleFlush();

// Shows `text` as a status line on standard error (a render's progress), replacing the previous one. On a
// terminal that also shows the echoed console text, the status line is erased before the console writes
// and drawn only while the console's line is empty, so the two never mix within a line.
void consoleShowStatus(const std::string& text);
// Erases the status line for good; on such a terminal a console line left open is ended first, so that
// what follows starts on a line of its own.
void consoleEndStatus();

}  // namespace host
