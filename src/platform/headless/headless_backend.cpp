// The headless host.
#include "platform/headless/headless_backend.h"

#include "platform/audio_output.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/retrace.h"
#include "platform/stall_watch.h"

namespace host {

int runHeadless(const std::function<int()>& show) {
    setAudioOutput(nullptr);
    consoleSetEcho(true);
    keySetAutoEnter(true);
    watchForStalls();
    int status = show();
    consoleFlush();
    // The last screen stays up for two seconds (in a render too).
    if (status == 0) holdFinalScreen(2 * kDotClockHz);
    return status;
}

}  // namespace host
