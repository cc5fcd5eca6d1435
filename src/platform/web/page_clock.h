// The retrace clock's time sources in the page. Both sleep by handing the browser its turn (Asyncify
// unwinds the show's stack and resumes it from a timer), so the show's blocking loops never hold the page.
#pragma once

#include "platform/retrace.h"

namespace host::web {

// The page's own time (performance.now()); sleeps are browser timers.
Clock* pageClock();

// The shared virtual clock of headless runs; every 25 ms of work it lets the browser run once, so the
// page stays responsive while the check mode races through the show.
Clock* checkClock();

}  // namespace host::web
