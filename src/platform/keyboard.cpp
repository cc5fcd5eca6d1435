// The keyboard buffer and the show's key operations. Keys arrive from any thread; the show polls and reads
// them on its own thread, where every poll is a pace point of the retrace clock.
#include "platform/keyboard.h"

#include <deque>
#include <mutex>

#include "platform/part_steps.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/trace.h"

namespace host {
namespace {

std::mutex keyMutex;            // guards keyBuffer
std::deque<uint8_t> keyBuffer;  // codes waiting, oldest first
bool autoEnter = false;         // headless: an empty buffer answers readKey with Enter
bool headReported = false;      // the key at the head has been traced (show thread only)

// How long a headless readKey waits for its key, in dots: an eighth of a second.
constexpr uint64_t kAutoKeyDots = kDotClockHz / 8;

}  // namespace

void keyPush(uint8_t code) {
    std::lock_guard lock(keyMutex);
    keyBuffer.push_back(code);
}

void keyPushExtended(uint8_t scanCode) {
    std::lock_guard lock(keyMutex);
    keyBuffer.push_back(0);
    keyBuffer.push_back(scanCode);
}

bool keyWaiting() {
    std::lock_guard lock(keyMutex);
    return !keyBuffer.empty();
}

void keyClear() {
    std::lock_guard lock(keyMutex);
    keyBuffer.clear();
}

void keySetAutoEnter(bool on) {
    autoEnter = on;
}

void holdFinalScreen(uint64_t dots) {
    keyClear();
    uint64_t end = retraceNowDots() + dots;
    while (retraceNowDots() < end && !keyWaiting()) retraceSleepNext();
    keyClear();
}

namespace {

// The oldest code without taking it, if any.
bool keyPeek(uint8_t* code) {
    std::lock_guard lock(keyMutex);
    if (keyBuffer.empty()) return false;
    *code = keyBuffer.front();
    return true;
}

// Takes the oldest code, if any.
bool keyTake(uint8_t* code) {
    std::lock_guard lock(keyMutex);
    if (keyBuffer.empty()) return false;
    *code = keyBuffer.front();
    keyBuffer.pop_front();
    return true;
}

void traceKey(uint8_t code) {
    if (!headReported) traceEvent("key", ",\"code\":" + std::to_string(code));
    headReported = false;
}

}  // namespace
}  // namespace host

int keyPressed() {
    host::retracePace();
    if (host::partStepWaiting()) return 1;
    uint8_t code = 0;
    bool waiting = host::keyPeek(&code);
    if (waiting && !host::headReported) {
        traceEvent("key", ",\"code\":" + std::to_string(code));
        host::headReported = true;
    }
    return waiting ? 1 : 0;
}

uint8_t readKey() {
    host::retracePump();
    uint8_t code = 0;
    if (host::keyTake(&code)) {
        host::traceKey(code);
        return code;
    }
    if (host::autoEnter) {
        uint64_t due = host::retraceNowDots() + host::kAutoKeyDots;
        do {
            host::retraceSleepNext();
        } while (host::retraceNowDots() < due && !host::keyWaiting());
        if (host::keyTake(&code)) {
            host::traceKey(code);
            return code;
        }
        return 13;
    }
    while (!host::keyTake(&code)) host::retraceSleepNext();
    host::traceKey(code);
    return code;
}
