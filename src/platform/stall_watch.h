// Headless runs and renders have no one to press a key: a song with fewer order positions than the
// timeline needs would keep them going for ever. The watch ends such a run once the song has gone a whole
// song's length without the timeline entering or leaving an entry.
#pragma once

namespace host {

// Starts watching (headless runs, after retraceInit).
void watchForStalls();

// The timeline entered or left an entry (called for the trace's "enter" and "leave" events).
void noteTimelineMoved();

}  // namespace host
