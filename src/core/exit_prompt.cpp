// The exit prompt.
#include "core/exit_prompt.h"

#include <string>

#include "platform/platform.h"

const char* const exitSentence = "be a man like us.";

void exitPrompt() {
    for (char c : currentDirectory()) putChar(static_cast<uint8_t>(c));
    putChar('>');
    readKey();  // a key left from the show is consumed here, so the next press types the first letter
    for (const char* c = exitSentence; *c != '\0'; ++c) {
        readKey();
        putChar(static_cast<uint8_t>(*c));
    }
}
