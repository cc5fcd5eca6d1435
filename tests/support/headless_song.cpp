// The headless machine of the tests.
#include "headless_song.h"

#include "core/clock.h"
#include "platform/audio_output.h"
#include "platform/keyboard.h"
#include "platform/music.h"
#include "platform/retrace.h"
#include "platform/song_clock.h"
#include "platform/sound_options.h"

namespace testfiles {

// Each test starts from order 0 and a frame count of 0 because the song position and both frame
// counters are reset here. The sound calls report success as 0, and the first call that returns
// anything else ends the set-up with false.
bool startHeadlessSong(const std::filesystem::path& module) {
    host::retraceInit(host::virtualClock());
    host::setAudioOutput(nullptr);
    host::keyClear();
    host::keySetAutoEnter(true);
    host::soundOptions.noSound = true;
    songPosition = {0, 0};
    frameCount = lastFrame = 0;
    if (musicSetDefaults() != 0 || musicInit() != 0) return false;
    if (musicLoadSong(module.c_str(), 1, &songModule) != 0) return false;
    // The timer period 14268 matches the 14.27 ms retrace used in the tests' row timings, and
    // frameCounterCallback advances the frame count each period.
    if (musicStartTimer(14268, frameCounterCallback, nullptr, nullptr) != 0) return false;
    return musicPlay(songModule, 0) == 0;
}

// The steps run in a fixed order: stop the song, free it, then close the sound layer. Clearing
// songModule afterwards leaves no pointer to the freed song.
void stopHeadlessSong() {
    musicStopSong(songModule);
    musicFreeSong(songModule);
    musicClose();
    songModule = nullptr;
    host::keyClear();
}

// The place is checked before each sleep, so a song already at `order` returns true with no sleep
// at all. Only the order is compared, not the row, and a `limit` of 0 or less returns false at
// once.
bool sleepUntilOrder(unsigned order, int limit) {
    for (int i = 0; i < limit; ++i) {
        uint32_t o = 0, row = 0;
        if (host::songPlaceHeard(&o, &row) && o == order) return true;
        host::retraceSleepNext();
    }
    return false;
}

}  // namespace testfiles
