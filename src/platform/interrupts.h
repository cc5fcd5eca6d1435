// Signals and the standard descriptors: a run ended by Ctrl+C, SIGTERM, SIGHUP or a closed pipe on
// standard output leaves no partial file and exits with 128 + the signal's number.
#pragma once

namespace host {

// Opens /dev/null on any of descriptors 0 to 2 that is closed, so that no file the program opens later
// takes one of them (console text would go into it). Called first thing in main.
void keepStandardDescriptors();

// Catches SIGINT, SIGTERM and SIGHUP (without restarting interrupted calls, so that a blocked write or
// wait returns) and ignores SIGPIPE (a closed pipe shows as a write error, see raiseInterrupt).
void catchInterrupts();

// The signal caught and not acted on yet; 0 when none.
int pendingInterrupt();

// Records `signal` as caught: a write to standard output that found its reader gone raises SIGPIPE.
void raiseInterrupt(int signal);

// When a signal is pending: says so in one line (not for SIGPIPE), ends the trace with an "exit" event,
// removes the partial captures and exits with 128 + the signal. Called at every pump of the retrace clock
// and wherever the host waits.
void endIfInterrupted();

}  // namespace host
