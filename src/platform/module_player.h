// The module player under the sound library: one loaded tracker module over libopenmpt, rendered as mono
// 16-bit sound in small blocks, each block stamped with the song's place so that the place of any frame
// already rendered can be looked up. Not thread-safe: the sound library locks around it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace openmpt {
class module;
}

namespace host {

// A place in the song.
struct PlayPlace {
    uint32_t order = 0;    // index in the order list
    uint32_t pattern = 0;  // pattern number at that order
    uint32_t row = 0;      // row within the pattern
};

// Frames rendered at most per block: the grain of the play information (5.8 ms at 44100 Hz).
constexpr int kBlockFrames = 256;

// Receives every block the player renders (mono 16-bit samples, `frames` of them), on the thread that
// renders it: the audio device's thread, or the show's thread when the song runs silently.
using AudioTap = std::function<void(const int16_t* samples, int frames)>;

class ModulePlayer {
  public:
    // Why a load failed.
    enum class LoadError { None, Invalid, OutOfMemory };

    // Loads a module from the bytes of its file; null with *error set when libopenmpt refuses them. The
    // loader's first warning (a truncated file plays with parts missing), if any, goes to *warning.
    static std::unique_ptr<ModulePlayer> load(const std::vector<uint8_t>& bytes, LoadError* error,
                                              std::string* warning = nullptr);
    ~ModulePlayer();

    // Rewinds to order `startOrder` (0: the song's beginning), row 0 and starts counting frames from 0 at
    // `rate` samples a second. With `eightBit` every sample is cut to its high 8 bits (the low byte is
    // zero). The song never ends: after its last order it goes on from its restart position.
    void start(uint32_t rate, bool eightBit, uint32_t startOrder = 0);
    // Goes on from order `order`, row 0, with the count of frames running on.
    void seek(uint32_t order);
    // Renders the next `frames` frames into `out` in blocks of at most kBlockFrames, stamping each block
    // and handing it to `tap` when there is one.
    void render(int16_t* out, int frames, const AudioTap& tap);
    // Whether anyone hears what is rendered. Unheard (a silent run without a capture), every channel is
    // muted and the mixing is the cheapest libopenmpt has (no interpolation, no volume ramps). The song's
    // timing, and so every place it reports, is the same either way; only the samples differ.
    void setHeard(bool heard);
    // Frames rendered since start().
    uint64_t framesRendered() const { return rendered_; }
    // The place of the song once `frame` frames have been rendered: the stamp of the last block that ended
    // at or before that frame (the oldest kept stamp for a frame older than the history).
    PlayPlace placeAt(uint64_t frame) const;
    // The place after the last rendered block.
    PlayPlace placeNow() const;
    // Seconds from the start of order `order` to the end of the order list (one pass, no loop); 0 past it.
    double secondsToEnd(uint32_t order) const;
    // One pass of the song from its start to where it loops, in seconds.
    double durationSeconds() const;
    // Order positions in the song.
    uint32_t orderCount() const;

  private:
    ModulePlayer() = default;
    PlayPlace currentPlace() const;
    void stamp();

    // One stamp: the place of the song after `frame` frames.
    struct Stamp {
        uint64_t frame;
        PlayPlace place;
    };
    // Stamps kept: 4096 blocks, about 24 s at 44100 Hz, far more than any device buffers.
    static constexpr size_t kStamps = 4096;

    std::unique_ptr<openmpt::module> module_;
    std::vector<double> orderSeconds_;  // the time at which each order starts, from the song's start
    double durationSeconds_ = 0;        // one pass of the order list
    bool heard_ = true;                 // the mixing is libopenmpt's default (see setHeard)
    int32_t heardInterpolation_ = 0;    // libopenmpt's default render parameters, read at load
    int32_t heardRamping_ = 0;
    uint32_t rate_ = 44100;
    bool eightBit_ = false;
    uint64_t rendered_ = 0;
    std::vector<Stamp> stamps_ = std::vector<Stamp>(kStamps);  // ring of stamps, newest at head_
    size_t head_ = 0;
    size_t count_ = 0;  // stamps held, up to kStamps
};

// Sets (or, with an empty function, removes) the tap that receives every block the playing song renders,
// in both the device and the silent mode: for capturing the sound. The tap must not call the sound library.
void setAudioTap(AudioTap tap);

}  // namespace host
