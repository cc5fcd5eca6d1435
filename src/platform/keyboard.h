// The keyboard buffer of the emulated machine: the window's UI thread or the headless script puts keys
// in, the show takes them out through keyPressed and readKey.
#pragma once

#include <cstdint>

namespace host {

// Puts a key with a character code into the buffer (any thread).
void keyPush(uint8_t code);
// Puts a key without a character into the buffer as two codes: 0, then the scan code (any thread).
void keyPushExtended(uint8_t scanCode);
// True when the buffer holds a code (any thread).
bool keyWaiting();
// Empties the buffer.
void keyClear();
// Headless behaviour: a readKey on an empty buffer waits an eighth of a second on the clock (a steady human
// pace of typing, 8 keys a second) and returns Enter (13), or the key that came meanwhile.
void keySetAutoEnter(bool on);

// Keeps the show's last screen up after the show: sleeps retraces until a key is pressed (keys already
// waiting do not count) or `dots` of clock time have passed. Called by the backends on the show's thread.
void holdFinalScreen(uint64_t dots);

}  // namespace host
