// The loading step.
#include "core/loading.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/data_layout.h"
#include "core/fader.h"
#include "core/show_exit.h"
#include "gfx/tables.h"
#include "platform/files.h"
#include "platform/platform.h"

// Each global is named for its 1-based block number and is reached through dataBlockBuffers at
// index number minus one.
uint8_t *dataBlock1, *dataBlock2, *dataBlock3, *dataBlock4, *dataBlock5, *dataBlock6, *dataBlock7;
uint8_t *dataBlock8, *dataBlock9, *dataBlock10, *dataBlock11, *dataBlock12, *dataBlock13, *dataBlock14;
uint8_t *dataBlock15, *dataBlock16, *dataBlock17, *dataBlock18, *dataBlock19, *dataBlock20, *dataBlock21;
uint8_t *dataBlock22, *dataBlock23, *dataBlock24, *dataBlock25, *dataBlock26, *dataBlock27, *dataBlock28;
uint8_t* mainFrame = nullptr;
uint8_t* spareFrame = nullptr;
uint8_t* spareImage = nullptr;
uint8_t* workImage = nullptr;
// When false, pause returns at once, so messages 6 to 13 print back to back.
bool loadingPauses = true;

// printMessage indexes this with a 1-based number, so message 1 is element 0.
const char* const loadingMessages[13] = {
    "initializing the vector engine...",
    "calculating tables for realtime raytracing...",
    "processing truecolor information...",
    "evaluating second derivates for material morphing...",
    "constructing 3d world vertices and polygons...",
    "applying bump maps for translucent shading...",
    "approximating fog and mist effects...",
    "normalizing mipmapped textures...",
    "converting 32-bit information...",
    "debugging grayscale deformations...",
    "applying herring factor for rotations...",
    "decrunching animations using apuapaa technique...",
    "wasting a fair bit of time...",
};

// Pointers to the globals let loops allocate, fill and free all 28 blocks while effects keep using
// the named variables.
uint8_t** const dataBlockBuffers[28] = {
    &dataBlock1,  &dataBlock2,  &dataBlock3,  &dataBlock4,  &dataBlock5,  &dataBlock6,  &dataBlock7,
    &dataBlock8,  &dataBlock9,  &dataBlock10, &dataBlock11, &dataBlock12, &dataBlock13, &dataBlock14,
    &dataBlock15, &dataBlock16, &dataBlock17, &dataBlock18, &dataBlock19, &dataBlock20, &dataBlock21,
    &dataBlock22, &dataBlock23, &dataBlock24, &dataBlock25, &dataBlock26, &dataBlock27, &dataBlock28,
};

namespace {

const char* const kDataFileName = "korvex.dat";

// Allocates a buffer or ends the program with "eek!".
template <typename T>
T* allocate(size_t count) {
    void* memory = std::malloc(count * sizeof(T));
    if (memory == nullptr) {
        consoleWrite("eek!\n");
        // endShow does not return, so the cast below never runs on a null pointer.
        endShow(1);
    }
    return static_cast<T*>(memory);
}

// One progress message: the small filled square, a space, the text, a line break.
void printMessage(int number) {
    consoleWrite("\xFE ");
    consoleWrite(loadingMessages[number - 1]);
    consoleWrite("\n");
}

// Waits n BIOS ticks from now (the comparison is signed, as the counter's was).
void pause(int32_t ticks) {
    if (!loadingPauses) return;
    // Example: a counter of 100 and 54 ticks give an end of 154, and the loop spins until the
    // counter reaches 154.
    int32_t end = static_cast<int32_t>(biosTicks()) + ticks;
    while (static_cast<int32_t>(biosTicks()) < end) {
    }
}

// Opens the data file, or ends the program with one line when it is missing or short.
std::FILE* openDataFile() {
    std::string path = dataFilePath(kDataFileName);
    std::string reason;
    std::FILE* file = host::openRegularFile(path, &reason);
    if (file == nullptr) {
        std::fprintf(stderr, "korvex: cannot open the data file \"%s\" (%s); it must hold %zu bytes\n",
                     path.c_str(), reason.c_str(), kDataFileBytes);
        endShow(1);
    }
    long size = -1;
    // A failed seek or tell leaves size at -1, which the next test reports as a short file.
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    // A larger file is accepted and its extra bytes are never read; the rewind is needed because
    // the size check left the position at the end.
    if (size < 0 || static_cast<size_t>(size) < kDataFileBytes || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fprintf(stderr, "korvex: the data file \"%s\" holds %ld bytes; it must hold %zu bytes\n",
                     path.c_str(), size, kDataFileBytes);
        std::fclose(file);
        endShow(1);
    }
    return file;
}

// Reads blocks first..last (1-based) into their buffers.
void readBlocks(std::FILE* file, int first, int last) {
    for (int n = first; n <= last; ++n) {
        size_t bytes = kDataBlockBytes[n - 1];
        // Blocks are read back to back with no seek, so each read depends on the previous one
        // ending exactly at its block's end.
        if (std::fread(*dataBlockBuffers[n - 1], 1, bytes, file) != bytes) {
            std::fprintf(stderr, "korvex: reading the data file \"%s\" failed at block %d (%s)\n",
                         dataFilePath(kDataFileName).c_str(), n,
                         std::ferror(file) ? std::strerror(errno) : "the file ended early");
            std::fclose(file);
            endShow(1);
        }
    }
}

}  // namespace

void loadDataFile() {
    buildScreenTables();
    buildKaleidoscopeTables();

    // All 28 buffers exist before the file is opened, so readBlocks can write into any of them.
    for (int n = 1; n <= 28; ++n) *dataBlockBuffers[n - 1] = allocate<uint8_t>(kDataBlockBytes[n - 1]);
    mainFrame = allocate<uint8_t>(65536);
    spareFrame = allocate<uint8_t>(65536);
    spareImage = allocate<uint8_t>(imageBlockBytes(256, 256));
    workImage = allocate<uint8_t>(imageBlockBytes(256, 256));
    currentPalette = allocate<uint8_t>(768);
    targetPalette = allocate<uint8_t>(768);

    // 64000 bytes is one 320x200 screen.
    std::memset(mainFrame, 0, 64000);  // bytes 64000 to 65535 are left as allocated
    printMessage(1);

    // The size is checked up front, so a short file never starts the show half-read.
    std::FILE* file = openDataFile();
    // The reads are split into groups 1-8, 9-21, 22-26 and 27-28 so that a progress message prints
    // between them; the grouping does not change the bytes read.
    readBlocks(file, 1, 8);
    printMessage(2);
    readBlocks(file, 9, 21);
    printMessage(3);
    readBlocks(file, 22, 26);
    printMessage(4);
    readBlocks(file, 27, 28);
    std::fclose(file);
    printMessage(5);

    // The fade buffers are allocated only now, after the file is read; fadeStep touches them, so
    // no fade may start before this point.
    fadeLevels = allocate<float>(768);
    fadeDeltas = allocate<float>(768);

    // These pauses come only after all reading is done, so they add delay without overlapping the
    // file work.
    pause(54);
    printMessage(6);
    pause(36);
    printMessage(7);
    pause(18);
    printMessage(8);
    pause(18);
    printMessage(9);
    pause(36);
    printMessage(10);
    pause(18);
    printMessage(11);
    pause(18);
    printMessage(12);
    pause(36);
    printMessage(13);
    pause(54);
}

void releaseBuffers() {
    for (uint8_t** buffer : dataBlockBuffers) {
        // free on a null pointer does nothing, and nulling each pointer leaves a second call
        // harmless.
        std::free(*buffer);
        *buffer = nullptr;
    }
    for (uint8_t** buffer :
         {&mainFrame, &spareFrame, &spareImage, &workImage, &currentPalette, &targetPalette}) {
        std::free(*buffer);
        *buffer = nullptr;
    }
    // The fade arrays are not in the pointer list above, so they are freed here and nulled
    // together.
    std::free(fadeLevels);
    std::free(fadeDeltas);
    fadeLevels = fadeDeltas = nullptr;
}
