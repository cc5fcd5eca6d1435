// A headless machine with a song playing on the virtual clock, for tests of the show's loops.
#pragma once

#include <filesystem>

namespace testfiles {

// Sets up the headless host (virtual clock, no device, Enter on empty key waits), loads `module` and
// starts it with the frame counter running. Returns false when the sound layer refuses it.
bool startHeadlessSong(const std::filesystem::path& module);

// Stops and frees the song and closes the sound layer.
void stopHeadlessSong();

// Sleeps retraces until the song as heard stands at `order` (at most `limit` retraces); false if never.
bool sleepUntilOrder(unsigned order, int limit = 2000);

}  // namespace testfiles
