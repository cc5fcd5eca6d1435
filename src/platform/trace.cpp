// The timeline trace writer.
#include "platform/trace.h"

#include <cstdio>

#include "platform/song_clock.h"

namespace {

std::FILE* traceFile = nullptr;               // open trace, or null
const uint32_t* traceFrameCounter = nullptr;  // the show's frame counter

}  // namespace

void traceEvent(const char* event, const std::string& fields) {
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
    if (traceFile != nullptr) std::fclose(traceFile);
    traceFile = nullptr;
}

}  // namespace host
