// The timeline trace: JSON Lines, one object per event, each with the frame counter, the song's place as
// heard and the event's own fields. Off unless the host opens it (--trace FILE).
#pragma once

#include <cstdint>
#include <string>

// Writes one event when the trace is open: {"frame":..,"order":..,"row":..,"event":"<event>"<fields>}.
// `fields` is empty or starts with a comma: ,"routine":"poemEffect".
void traceEvent(const char* event, const std::string& fields = "");

namespace host {

// Opens the trace file, written a whole line at a time; false with *error set when it cannot be written.
bool traceOpen(const std::string& path, std::string* error);
// The frame counter whose value each event carries (the show's frameCount).
void traceSetFrameCounter(const uint32_t* counter);
// Flushes and closes the trace; false with *error set when any of its writes failed (a full disk).
bool traceClose(std::string* error);

}  // namespace host
