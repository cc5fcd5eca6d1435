// Interrupts in the page: a browser sends no signals and standard output never closes, so nothing is ever
// pending; the page ends the show through its own exit.
#include "platform/interrupts.h"

namespace host {

void keepStandardDescriptors() {}

void catchInterrupts() {}

int pendingInterrupt() {
    return 0;
}

void raiseInterrupt(int) {}

void endIfInterrupted() {}

}  // namespace host
