// The joke at the end: a fake command prompt that types a fixed sentence, one character per key press.
#pragma once

// The sentence the prompt types.
extern const char* const exitSentence;

// Writes the current directory and ">", reads one key and discards it, then for each character of the
// sentence reads a key and writes the character. No line break follows.
void exitPrompt();
