// The timeline trace writer.
#include "platform/trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/song_clock.h"
#include "platform/stall_watch.h"

namespace {

std::mutex traceMutex;                        // guards the trace: the window may close it from its own thread
std::FILE* traceFile = nullptr;               // open trace, or null
std::string tracePath;                        // its name, for messages
int traceFailure = 0;                         // errno of the first failed write, 0 while none has failed
const uint32_t* traceFrameCounter = nullptr;  // the show's frame counter

}  // namespace

void traceEvent(const char* event, const std::string& fields) {
    if (std::strcmp(event, "enter") == 0 || std::strcmp(event, "leave") == 0) host::noteTimelineMoved();
    std::lock_guard lock(traceMutex);
    if (traceFile == nullptr) return;
    uint32_t order = 0;
    uint32_t row = 0;
    host::songPlaceHeard(&order, &row);
    uint32_t frame = traceFrameCounter != nullptr ? *traceFrameCounter : 0;
    if (std::fprintf(traceFile, "{\"frame\":%u,\"order\":%u,\"row\":%u,\"event\":\"%s\"%s}\n", frame, order,
                     row, event, fields.c_str()) < 0 &&
        traceFailure == 0)
        traceFailure = errno != 0 ? errno : EIO;
}

namespace host {

bool traceOpen(const std::string& path, std::string* error) {
    traceClose(error);
    std::lock_guard lock(traceMutex);
    traceFile = std::fopen(path.c_str(), "w");
    if (traceFile == nullptr) {
        *error = "cannot write the trace file \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    // A line at a time: a run that is ended at any point leaves every line it wrote whole.
    std::setvbuf(traceFile, nullptr, _IOLBF, 4096);
    tracePath = path;
    traceFailure = 0;
    return true;
}

void traceSetFrameCounter(const uint32_t* counter) {
    traceFrameCounter = counter;
}

bool traceClose(std::string* error) {
    std::lock_guard lock(traceMutex);
    if (traceFile == nullptr) return true;
    if (std::fflush(traceFile) != 0 && traceFailure == 0) traceFailure = errno;
    if (std::fclose(traceFile) != 0 && traceFailure == 0) traceFailure = errno;
    traceFile = nullptr;
    if (traceFailure == 0) return true;
    *error = "cannot write the trace file \"" + tracePath + "\": " + std::strerror(traceFailure);
    return false;
}

}  // namespace host
