// The headless machine for effect tests.
#include "effect_machine.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "gfx/tables.h"
#include "platform/audio_output.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/song_clock.h"
#include "platform/sound_options.h"
#include "test_files.h"
#include "xm_writer.h"

namespace effecttest {

namespace {

// Sets up and tears down a headless machine for effect tests. startEffectMachine writes a small XM
// song, builds the screen and kaleidoscope tables and allocates zeroed buffers. It puts the
// retrace on a virtual clock with no audio output and no sound, then plays the song until it
// reaches order `first`. everyRetrace puts a callback into the one shared retrace observer.
// stopEffectMachine clears that callback, stops and frees the song and frees every buffer, so it
// belongs after a start.
template <typename T>
T* zeroed(size_t count) {
    return static_cast<T*>(std::calloc(count, sizeof(T)));
}

// Each buffer comes from calloc and so starts all zero, and the fade count is reset so that no
// fade carries over from an earlier test.
void allocateBuffers() {
    for (size_t i = 0; i < 28; ++i) *dataBlockBuffers[i] = zeroed<uint8_t>(kDataBlockBytes[i]);
    mainFrame = zeroed<uint8_t>(65536);
    spareFrame = zeroed<uint8_t>(65536);
    spareImage = zeroed<uint8_t>(imageBlockBytes(256, 256));
    workImage = zeroed<uint8_t>(imageBlockBytes(256, 256));
    targetPalette = zeroed<uint8_t>(768);
    currentPalette = zeroed<uint8_t>(768);
    fadeLevels = zeroed<float>(768);
    fadeDeltas = zeroed<float>(768);
    fadeStepsLeft = 0;
}

void freeBuffers() {
    for (uint8_t** block : dataBlockBuffers) std::free(*block), *block = nullptr;
    for (uint8_t** buffer :
         {&mainFrame, &spareFrame, &spareImage, &workImage, &targetPalette, &currentPalette})
        std::free(*buffer), *buffer = nullptr;
    std::free(fadeLevels), fadeLevels = nullptr;
    std::free(fadeDeltas), fadeDeltas = nullptr;
}

// Orders 0 to first-1 play the one-row pattern 0 and orders first to last play the 64-row pattern
// 1, whose first row strikes a 200-frame sample of zeros. For example, first 3 and last 5 give
// orders {0, 0, 0, 1, 1, 1}.
void writeSong(const std::filesystem::path& path, uint32_t first, uint32_t last) {
    namespace xm = korvex::xm;
    xm::XmModule module;
    module.name = "effect";
    module.channels = 2;
    module.speed = 3;
    module.bpm = 125;
    module.restart = 0;
    module.patterns.emplace_back(1, 2);   // the orders before the stretch
    module.patterns.emplace_back(64, 2);  // the stretch
    module.patterns[1].at(0, 0).note = xm::kMiddleC;
    module.patterns[1].at(0, 0).instrument = 1;
    for (uint32_t i = 0; i <= last; ++i) module.orders.push_back(i < first ? 0 : 1);
    xm::Sample sample;
    sample.name = "click";
    sample.pcm.assign(200, 0);
    xm::Instrument instrument;
    instrument.name = "click";
    instrument.samples.push_back(sample);
    module.instruments.push_back(instrument);
    xm::writeXmFile(path, module);
}

// There is only this one observer for the file, so a second everyRetrace call replaces the first
// callback rather than adding another.
struct Observer final : host::RetraceObserver {
    std::function<void()> observe;
    void onRetrace(uint64_t) override {
        if (observe) observe();
    }
} observer;

}  // namespace

// Returns false if any music call fails or if order `first` is not polled within 1000 retraces.
bool startEffectMachine(uint32_t first, uint32_t last) {
    auto dir = testfiles::freshDirectory();
    writeSong(dir / "song.xm", first, last);
    buildScreenTables();
    buildKaleidoscopeTables();
    allocateBuffers();
    host::retraceInit(host::virtualClock());
    // Clears any callback left from an earlier run before the observer is registered again.
    observer.observe = nullptr;
    host::retraceAddObserver(&observer);
    host::setAudioOutput(nullptr);
    host::keyClear();
    host::keySetAutoEnter(true);
    host::soundOptions.noSound = true;
    songPosition = {0, 0};
    frameCount = lastFrame = 0;
    if (musicSetDefaults() != 0 || musicInit() != 0) return false;
    if (musicLoadSong((dir / "song.xm").c_str(), 1, &songModule) != 0) return false;
    if (musicStartTimer(14268, frameCounterCallback, nullptr, fadeStep) != 0) return false;
    if (musicPlay(songModule, 0) != 0) return false;
    for (int i = 0; i < 1000; ++i) {
        pollSongPosition();
        if (songPosition.position == first) return true;
        host::retraceSleepNext();
    }
    return false;
}

void everyRetrace(std::function<void()> observe) {
    observer.observe = std::move(observe);
}

void stopEffectMachine() {
    observer.observe = nullptr;
    musicStopSong(songModule);
    musicFreeSong(songModule);
    musicClose();
    songModule = nullptr;
    host::keyClear();
    freeBuffers();
}

// Skips rows 0 to 7 and returns 200 when rows 8 to 199 are all zero.
int firstPictureRow() {
    for (int row = 8; row < 200; ++row) {
        for (int x = 0; x < 320; ++x) {
            if (videoMemory[row * 320 + x] != 0) return row;
        }
    }
    return 200;
}

}  // namespace effecttest
