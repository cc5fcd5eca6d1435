// Fuzz target: the data file loader on any content. The file has one size (a short one is refused and ends
// the program, as its own test shows), so the input is repeated to that size: a small input describes a
// whole file.
#include <stdlib.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "core/data_layout.h"
#include "core/loading.h"
#include "platform/files.h"
#include "platform/retrace.h"

namespace {

// A folder of this process's own for the data file, made once.
const std::string& folder() {
    static std::string made = [] {
        std::string pattern = "/tmp/korvex-fuzz-XXXXXX";
        return mkdtemp(pattern.data()) != nullptr ? pattern : std::string("/tmp");
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    std::vector<char> whole(kDataFileBytes);
    for (size_t i = 0; i < whole.size(); ++i) whole[i] = static_cast<char>(data[i % size]);
    std::string path = folder() + "/korvex.dat";
    std::ofstream(path, std::ios::binary).write(whole.data(), static_cast<std::streamsize>(whole.size()));
    // The loading screen's pauses pass on the virtual clock.
    host::retraceInit(host::virtualClock());
    host::setDataDirectories(folder(), "");
    loadDataFile();
    releaseBuffers();
    std::remove(path.c_str());
    return 0;
}
