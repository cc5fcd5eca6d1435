// Host controls of the console.
#pragma once

namespace host {

// Headless runs copy console output to standard output (UTF-8; 0xFE as U+25A0).
void consoleSetEcho(bool on);
// Flushes what has been echoed; returns the errno of the first write to standard output that failed, 0
// when none has. A reader that went away (EPIPE) is taken as SIGPIPE (see interrupts.h).
int consoleFlush();

}  // namespace host
