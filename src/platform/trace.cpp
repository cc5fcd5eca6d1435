// The timeline trace writer.
#include "platform/trace.h"

#include <cstdio>
#include <mutex>

#include "platform/song_clock.h"

namespace {

std::mutex traceMutex;                        // guards traceFile: the window may close it from its own thread
std::FILE* traceFile = nullptr;               // open trace, or null
const uint32_t* traceFrameCounter = nullptr;  // the show's frame counter

}  // namespace

void traceEvent(const char* event, const std::string& fields) {
    std::lock_guard lock(traceMutex);
    if (traceFile == nullptr) return;
    uint32_t order = 0;
    uint32_t row = 0;
    host::songPlaceHeard(&order, &row);
    uint32_t frame = traceFrameCounter != nullptr ? *traceFrameCounter : 0;
    std::fprintf(traceFile, "{\"frame\":%u,\"order\":%u,\"row\":%u,\"event\":\"%s\"%s}\n", frame, order, row,
                 event, fields.c_str());
}

namespace host {

bool traceOpen(const std::string& path, std::string* error) {
    traceClose();
    std::lock_guard lock(traceMutex);
    traceFile = std::fopen(path.c_str(), "w");
    if (traceFile == nullptr) {
        *error = "cannot write the trace file \"" + path + "\"";
        return false;
    }
    return true;
}

void traceSetFrameCounter(const uint32_t* counter) {
    traceFrameCounter = counter;
}

void traceClose() {
    std::lock_guard lock(traceMutex);
    if (traceFile != nullptr) std::fclose(traceFile);
    traceFile = nullptr;
}

}  // namespace host
