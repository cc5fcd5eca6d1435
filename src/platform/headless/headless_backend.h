// The headless host: the show on a virtual retrace clock, no window and no sound device. Console output
// also goes to standard output; a readKey with no scripted key waits an eighth of a second and answers
// Enter; the last screen stays 2 seconds after the show. A run whose song goes round without the show
// moving on ends with status 1 (see stall_watch.h).
#pragma once

#include <functional>

namespace host {

// Runs `show` on this thread on the virtual clock; returns its exit status.
int runHeadless(const std::function<int()>& show);

}  // namespace host
