// The sound library the show calls, over the module player. With an audio device the device's thread
// renders the song and the play information is the block in the loudspeaker now; without one (headless,
// "No sound", or a device that would not open) the song is rendered silently in step with the retrace clock.
#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/audio_output.h"
#include "platform/module_player.h"
#include "platform/music.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/setup_menu.h"
#include "platform/song_clock.h"
#include "platform/sound_options.h"

MusicConfig musicConfig = {-1, 44100, kOutputStereo | kOutput16Bit, 7000};

namespace host {
SoundOptions soundOptions;
}  // namespace host

// A loaded song: the module player that renders it.
struct SongModule {
    std::unique_ptr<host::ModulePlayer> player;
};

namespace {

// Everything the device's thread shares with the show's thread; guarded by soundMutex.
std::mutex soundMutex;
SongModule* playingSong = nullptr;  // the song being played, or null
host::AudioTap audioTap;            // receives every rendered block; may be empty
uint64_t heardFloor = 0;            // device mode: the frame last answered, so answers never go back

// The show's thread only.
bool initialised = false;                 // musicInit has run and musicClose has not
host::AudioOutput* openOutput = nullptr;  // the device playing the song, or null when silent
uint32_t playRate = 44100;                // samples a second of the open device or of the silent song
bool playEightBit = false;                // the song is cut to 8 bits
uint64_t playStartDots = 0;               // retrace clock time at which the silent song started
RetraceCallback atRetraceStartCallback = nullptr;  // the timer's callbacks around the retrace's start
RetraceCallback inRetraceCallback = nullptr;

// Silent mode: renders (and drops) the song up to the retrace clock's time. Caller holds soundMutex.
void catchUpLocked() {
    if (playingSong == nullptr || openOutput != nullptr) return;
    uint64_t elapsed = host::retraceNowDots() - playStartDots;
    uint64_t target =
        static_cast<uint64_t>(static_cast<unsigned __int128>(elapsed) * playRate / host::kDotClockHz);
    host::ModulePlayer& player = *playingSong->player;
    int16_t block[host::kBlockFrames];
    while (player.framesRendered() < target) {
        int n = static_cast<int>(std::min<uint64_t>(target - player.framesRendered(), host::kBlockFrames));
        player.render(block, n, audioTap);
    }
}

// The place heard now; false when no song plays. Caller holds soundMutex.
bool placeHeardLocked(host::PlayPlace* place) {
    if (playingSong == nullptr) return false;
    host::ModulePlayer& player = *playingSong->player;
    if (openOutput == nullptr) {
        catchUpLocked();
        *place = player.placeNow();
        return true;
    }
    // What the device still holds has been rendered but not heard yet.
    uint64_t rendered = player.framesRendered();
    uint64_t queued = openOutput->queuedFrames();
    uint64_t heard = rendered > queued ? rendered - queued : 0;
    heardFloor = std::max(heard, heardFloor);
    *place = player.placeAt(heardFloor);
    return true;
}

// The audio device's pull: the playing song, or silence before and after it.
void fillFromSong(int16_t* out, int frames) {
    std::lock_guard lock(soundMutex);
    if (playingSong == nullptr) {
        std::fill(out, out + frames, int16_t{0});
        return;
    }
    playingSong->player->render(out, frames, audioTap);
}

// Keeps the silent song in step with the clock at every retrace, so the tap hears it steadily.
class SilentSongFollower final : public host::RetraceObserver {
  public:
    void onRetrace(uint64_t) override {
        std::lock_guard lock(soundMutex);
        catchUpLocked();
    }
};
SilentSongFollower silentSongFollower;

// The timer's in-retrace callback when there is also one for the start of the retrace.
void atStartThenInRetrace() {
    atRetraceStartCallback();
    if (inRetraceCallback != nullptr) inRetraceCallback();
}

// Reads a whole file; false when it cannot be opened or read.
bool readFile(const char* fileName, std::vector<uint8_t>* bytes) {
    std::FILE* file = std::fopen(fileName, "rb");
    if (file == nullptr) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->insert(bytes->end(), buffer, buffer + n);
    bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

}  // namespace

int musicSetDefaults() {
    musicConfig.device = -1;
    musicConfig.mixRate = 44100;
    musicConfig.outputMode = kOutputStereo | kOutput16Bit;
    musicConfig.fallbackRateCenti = 7000;
    return kMusicOk;
}

int musicSetupMenu(int* confirmed) {
    if (host::soundOptions.skipSetupMenu) {
        *confirmed = 1;
        return kMusicOk;
    }
    host::AudioOutput* output = host::audioOutput();
    std::vector<std::string> names;
    if (output != nullptr) names = output->deviceNames();
    *confirmed = host::runSetupMenu(musicConfig, names);
    return kMusicOk;
}

int musicSetFallbackRate(uint32_t centiHertz) {
    musicConfig.fallbackRateCenti = centiHertz;
    return kMusicOk;
}

int musicMeasureFramePeriod(uint32_t* syncValue) {
    // The emulated adapter's retrace always can be measured: text mode and mode 13h both retrace every
    // 800 x 449 dots, 14268 microseconds (70.086 Hz).
    *syncValue = static_cast<uint32_t>(host::kFrameDots70 * 1000000 / host::kDotClockHz);
    return kMusicOk;
}

int musicInit() {
    if (initialised) return kMusicOk;
    playRate = musicConfig.mixRate != 0 ? musicConfig.mixRate : 44100;
    playEightBit = (musicConfig.outputMode & kOutput8Bit) && !(musicConfig.outputMode & kOutput16Bit);
    host::AudioOutput* output = host::audioOutput();
    if (output != nullptr && musicConfig.device != -2 && !host::soundOptions.noSound) {
        std::string error;
        if (output->open(musicConfig.device, playRate, playEightBit, fillFromSong, &error)) {
            openOutput = output;
        } else {
            std::fprintf(stderr, "korvex: no sound: %s; the song plays silently\n", error.c_str());
        }
    }
    host::retraceAddObserver(&silentSongFollower);
    initialised = true;
    return kMusicOk;
}

int musicLoadSong(const char* fileName, int, SongModule** song) {
    if (!initialised) return kMusicErrorNotInitialised;
    std::vector<uint8_t> bytes;
    if (fileName == nullptr || !readFile(fileName, &bytes)) return kMusicErrorOpenFile;
    host::ModulePlayer::LoadError error;
    std::unique_ptr<host::ModulePlayer> player = host::ModulePlayer::load(bytes, &error);
    if (player == nullptr) {
        return error == host::ModulePlayer::LoadError::OutOfMemory ? kMusicErrorOutOfMemory
                                                                   : kMusicErrorInvalidModule;
    }
    *song = new SongModule{std::move(player)};
    return kMusicOk;
}

int musicStartTimer(uint32_t, RetraceCallback beforeRetrace, RetraceCallback atRetraceStart,
                    RetraceCallback inRetrace) {
    if (!initialised) return kMusicErrorNotInitialised;
    // The period is the emulated mode's own: the retrace clock keeps it.
    atRetraceStartCallback = atRetraceStart;
    inRetraceCallback = inRetrace;
    host::retraceStartTimer(beforeRetrace, atRetraceStart != nullptr ? atStartThenInRetrace : inRetrace);
    return kMusicOk;
}

int musicPlay(SongModule* song, int) {
    if (!initialised) return kMusicErrorNotInitialised;
    if (song == nullptr) return kMusicErrorNoSong;
    std::lock_guard lock(soundMutex);
    song->player->start(playRate, playEightBit, host::soundOptions.startOrder);
    playStartDots = host::retraceNowDots();
    heardFloor = 0;
    playingSong = song;
    return kMusicOk;
}

int musicGetPlayInfo(MusicPlayInfo* info) {
    if (!initialised) return kMusicErrorNotInitialised;
    // A pump point of the retrace clock, like every call the show's loops make.
    host::retracePump();
    std::lock_guard lock(soundMutex);
    host::PlayPlace place;
    if (!placeHeardLocked(&place)) return kMusicErrorNoSong;
    info->position = place.order;
    info->pattern = place.pattern;
    info->row = place.row;
    return kMusicOk;
}

int musicSetPosition(uint32_t order) {
    if (!initialised) return kMusicErrorNotInitialised;
    std::lock_guard lock(soundMutex);
    if (playingSong == nullptr) return kMusicErrorNoSong;
    catchUpLocked();  // a silent song is first brought to the clock's time, then moved
    playingSong->player->seek(order);
    return kMusicOk;
}

int musicStopTimer() {
    host::retraceStopTimer();
    return kMusicOk;
}

int musicStopSong(SongModule* song) {
    if (song == nullptr) return kMusicErrorNoSong;
    std::lock_guard lock(soundMutex);
    if (playingSong == song) playingSong = nullptr;
    return kMusicOk;
}

int musicFreeSong(SongModule* song) {
    if (song == nullptr) return kMusicErrorNoSong;
    musicStopSong(song);
    delete song;
    return kMusicOk;
}

int musicClose() {
    host::retraceStopTimer();
    {
        std::lock_guard lock(soundMutex);
        playingSong = nullptr;
    }
    // Not under the lock: closing waits for a pull that may be waiting for it.
    if (openOutput != nullptr) openOutput->close();
    openOutput = nullptr;
    initialised = false;
    return kMusicOk;
}

const char* musicErrorMessage(int code) {
    switch (code) {
        case kMusicOk:
            return "OK";
        case kMusicErrorOpenFile:
            return "Unable to open file";
        case kMusicErrorInvalidModule:
            return "Invalid module file";
        case kMusicErrorNotInitialised:
            return "Sound library not initialised";
        case kMusicErrorNoSong:
            return "No song is loaded or playing";
        case kMusicErrorTimer:
            return "Unable to start the retrace timer";
        case kMusicErrorOutOfMemory:
            return "Not enough memory";
        case kMusicErrorDevice:
            return "Unable to open the sound device";
        default:
            return "Undefined error";
    }
}

void musicError(int code) {
    musicClose();
    std::fprintf(stderr, "MIDAS Error: %s\n", musicErrorMessage(code));
    exitProgram(255);
}

namespace host {

bool songPlaceHeard(uint32_t* order, uint32_t* row) {
    std::lock_guard lock(soundMutex);
    PlayPlace place;
    if (!placeHeardLocked(&place)) return false;
    *order = place.order;
    *row = place.row;
    return true;
}

void setAudioTap(AudioTap tap) {
    std::lock_guard lock(soundMutex);
    audioTap = std::move(tap);
}

}  // namespace host
