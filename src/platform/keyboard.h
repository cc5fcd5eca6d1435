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
// Headless behaviour: a readKey on an empty buffer waits one retrace and returns Enter (13).
void keySetAutoEnter(bool on);

}  // namespace host
