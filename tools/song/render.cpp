// WAV rendering of the song for listening and inspection.
#include "render.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <libopenmpt/libopenmpt.hpp>
#include <sstream>
#include <stdexcept>

namespace korvex::song {
namespace {

// Writes the low 16 bits low byte first, so the file is little-endian on any host.
void le16(std::ofstream& out, uint32_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
void le32(std::ofstream& out, uint32_t v) {
    le16(out, v), le16(out, v >> 16);
}

}  // namespace

double renderWav(const std::vector<uint8_t>& module, const std::filesystem::path& path, int32_t rate) {
    std::ostringstream log;
    // libopenmpt writes its messages into `log` rather than to the console. The constructor throws
    // when the bytes cannot be loaded.
    openmpt::module player(module, log);
    std::vector<float> mix;
    std::vector<float> block(4096);
    for (;;) {
        // Mono read of up to 4096 frames at `rate`; it returns 0 once the song has ended.
        const size_t n = player.read(rate, block.size(), block.data());
        if (n == 0) break;
        mix.insert(mix.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
    }
    double peak = 0.0;
    for (float v : mix) peak = std::max(peak, static_cast<double>(std::fabs(v)));

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Two bytes per mono 16-bit frame; the RIFF size fields are 32-bit.
    const uint32_t dataBytes = static_cast<uint32_t>(mix.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: "WAVE" (4), the fmt chunk header (8), the
    // fmt body (16) and the data chunk header (8) make 36, plus the data.
    le32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    le32(out, 16);
    le16(out, 1);  // PCM
    le16(out, 1);  // mono
    le32(out, static_cast<uint32_t>(rate));
    // Byte rate is rate times the 2-byte block of one mono 16-bit frame, followed by block align 2
    // and 16 bits per sample.
    le32(out, static_cast<uint32_t>(rate) * 2);
    le16(out, 2);
    le16(out, 16);
    out.write("data", 4);
    le32(out, dataBytes);
    for (float v : mix) {
        // Clamps before scaling, so 1.0 maps to 32767 and -1.0 maps to -32767.
        const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
        le16(out, static_cast<uint32_t>(static_cast<int16_t>(s)));
    }
    if (!out) throw std::runtime_error("cannot write " + path.string());
    // The peak is taken before clamping, so a value above 1.0 shows that the mix clipped in the
    // WAV.
    return peak;
}

}  // namespace korvex::song
