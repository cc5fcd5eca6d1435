// Host controls of the console.
#pragma once

namespace host {

// Headless runs copy console output to standard output (UTF-8; 0xFE as U+25A0).
void consoleSetEcho(bool on);
// Flushes what has been echoed.
void consoleFlush();

}  // namespace host
