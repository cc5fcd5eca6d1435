// Renders a module to a mono 16-bit WAV file through libopenmpt, as the show plays it (48 kHz, mono).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace korvex::song {

// Plays `module` (the bytes of an XM file) once from the start to its end at `rate` Hz, mono, and
// writes the result as 16-bit PCM WAV to `path`. Returns the peak magnitude (1.0 = full scale) of the
// float mix before conversion. Throws std::runtime_error when the module cannot be loaded or written.
double renderWav(const std::vector<uint8_t>& module, const std::filesystem::path& path, int32_t rate = 48000);

}  // namespace korvex::song
