// Skips asked for by the viewer, waiting for the timeline. The window's thread asks, the show's thread
// takes; a skip makes keyPressed report a key so that the running effect returns to the timeline.
#include "platform/part_steps.h"

#include <mutex>

#include "platform/platform.h"

namespace host {
namespace {

std::mutex stepMutex;    // guards the two below
bool stepsOpen = false;  // the timeline runs and takes skips; written by allowPartSteps
int pendingSteps = 0;    // parts to go on (negative: back) when the timeline next looks

}  // namespace

bool requestPartStep(int step) {
    std::lock_guard lock(stepMutex);
    if (!stepsOpen) return false;
    pendingSteps += step;
    return true;
}

bool partStepWaiting() {
    std::lock_guard lock(stepMutex);
    return pendingSteps != 0;
}

}  // namespace host

void allowPartSteps(bool open) {
    std::lock_guard lock(host::stepMutex);
    host::stepsOpen = open;
    host::pendingSteps = 0;
}

int takePartStep() {
    std::lock_guard lock(host::stepMutex);
    int steps = host::pendingSteps;
    host::pendingSteps = 0;
    return steps;
}
