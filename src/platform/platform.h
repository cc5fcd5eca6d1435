// The machine operations the show draws, times, types and reads through. The host implements them (window
// or headless backend); the show never sees anything else of the host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The visible 320x200 screen of mode 13h: 64000 colour indices, row-major, 320 bytes a row. Points into the
// emulated display's memory for the whole run; the host shows it through the DAC at every retrace.
extern uint8_t* videoMemory;

// Video BIOS mode set: 0x13 (320x200, 256 colours) or 0x03 (80x25 text). Clears the screen and reloads the
// DAC with the mode's default colours; text mode homes the cursor.
void setVideoMode(uint8_t mode);

// Sends `count` bytes of 6-bit components to the DAC from colour `first` on, red, green, blue per colour,
// wrapping past colour 255 to colour 0 as the index register does; only the low 6 bits count.
void writeDac(uint8_t first, const uint8_t* bytes, size_t count);

// Sleeps until the current or next vertical retrace of the emulated mode has ended.
void waitRetrace();

// Sleeps until the next retrace has run its timer callbacks (the host's stand-in for polling the frame
// counter). Used by the frame clock.
void waitNextFrame();

// Non-zero when a key is waiting (or the viewer asked to skip a part, see allowPartSteps); the key stays
// in the buffer. A loop that calls this and does not wait
// otherwise is paced by the host at one pass per retrace.
int keyPressed();

// Opens (true) or closes the viewer's skips between parts: while open, a skip asked for in the window makes
// keyPressed report a key without one being in the buffer, and takePartStep hands the skip over.
void allowPartSteps(bool open);

// The parts to skip that the viewer asked for since the last call: +1 next, -1 previous, 0 none.
int takePartStep();

// Waits for a key and removes it, without echo. A key without a character (cursor or function key) gives
// two codes: 0, then its scan code on the next call.
uint8_t readKey();

// Writes one code page 437 character at the text cursor and advances it; 13 returns to column 0, 10 moves
// down a line, 8 moves back; the screen scrolls at the bottom.
void putChar(uint8_t c);

// Writes a text to standard output as the console shows it: each byte through putChar, "\n" as 13 and 10.
void consoleWrite(const char* text);

// The BIOS timer tick counter: 18.2065 ticks a second since the program started.
uint32_t biosTicks();

// The current drive and directory in drive-letter form: "C:\WORK\DEMO", or "C:\" at a root.
std::string currentDirectory();

// Where the show finds one of its data files (song, data file, font): the current directory when it holds
// the file, else the data directory chosen on the command line or the build's default data set.
std::string dataFilePath(const char* fileName);

// Ends the process at once with `status`: flushes the console and the trace, skips static destructors
// (the show's thread may be ending a process whose other threads still run).
[[noreturn]] void exitProgram(int status);
