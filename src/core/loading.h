// The loading step: lookup tables, every buffer of the show, the data file read in one pass, and the
// joke progress messages with their timed pauses.
#pragma once

#include <cstdint>

// The data file's 28 blocks in read order (see core/data_layout.h for their sizes). Allocated and filled
// by loadDataFile, freed by releaseBuffers; effects read them and some copy from them.
extern uint8_t* dataBlock1;
extern uint8_t* dataBlock2;
extern uint8_t* dataBlock3;
extern uint8_t* dataBlock4;
extern uint8_t* dataBlock5;
extern uint8_t* dataBlock6;
extern uint8_t* dataBlock7;
extern uint8_t* dataBlock8;
extern uint8_t* dataBlock9;
extern uint8_t* dataBlock10;
extern uint8_t* dataBlock11;
extern uint8_t* dataBlock12;
extern uint8_t* dataBlock13;
extern uint8_t* dataBlock14;
extern uint8_t* dataBlock15;
extern uint8_t* dataBlock16;
extern uint8_t* dataBlock17;
extern uint8_t* dataBlock18;
extern uint8_t* dataBlock19;
extern uint8_t* dataBlock20;
extern uint8_t* dataBlock21;
extern uint8_t* dataBlock22;
extern uint8_t* dataBlock23;
extern uint8_t* dataBlock24;
extern uint8_t* dataBlock25;
extern uint8_t* dataBlock26;
extern uint8_t* dataBlock27;
extern uint8_t* dataBlock28;

// The 28 block buffers in file order (index 0 is dataBlock1), for code that walks them all.
extern uint8_t** const dataBlockBuffers[28];

// 65536 bytes: the off-screen frame of most effects and a 256x256 texture target; its first 64000 bytes
// are cleared at load.
extern uint8_t* mainFrame;
// 65536 bytes: the second frame of the rotating square and the sphere.
extern uint8_t* spareFrame;
// An ImageBlock-sized (66314 bytes) copy target of the landscape.
extern uint8_t* spareImage;
// An ImageBlock-sized (66314 bytes) work copy that effects change the palette or pixels of.
extern uint8_t* workImage;

// The joke progress messages, in the order they are printed.
extern const char* const loadingMessages[13];

// Whether the loading screen pauses between its messages: true in the show's own run; the program's main
// clears it for --quick-load (the data file is still read and checked, the messages still printed).
extern bool loadingPauses;

// Builds the tables, allocates every buffer, reads the data file and prints the messages with their
// pauses (288 ticks, about 15.8 seconds). A buffer that cannot be allocated prints "eek!" and ends the
// program with status 1; a missing or short data file is told in one line and ends it with status 1.
void loadDataFile();

// Frees every buffer of the loading step.
void releaseBuffers();
