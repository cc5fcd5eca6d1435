// The sound library the show calls, over the module player. With an audio device the device's thread
// renders the song and the play information is the block in the loudspeaker now; without one (headless,
// "No sound", or a device that would not open) the song is rendered silently in step with the retrace clock.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include "platform/audio_output.h"
#include "platform/files.h"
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
    // Without a capture no one hears the silent song: only its places count.
    player.setHeard(static_cast<bool>(audioTap));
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

// The largest song file loaded: far more than any module holds, far less than would exhaust memory.
constexpr size_t kMaxSongBytes = size_t{64} << 20;

std::string unopenedSong;    // the song file that musicLoadSong could not read, for the error routine
std::string unopenedReason;  // and why ("No such file or directory", "is a directory", ...)

// Reads a whole song file; an error code of the library when it is not a regular file, cannot be read or
// is too large. What the error routine tells of a file that cannot be read is kept in unopenedSong and
// unopenedReason; a file too large is told here in one line.
int readSongFile(const char* fileName, std::vector<uint8_t>* bytes) {
    unopenedSong = fileName;
    // Closed on every way out, an allocation failure too.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(host::openRegularFile(fileName, &unopenedReason),
                                                          std::fclose);
    std::FILE* file = owned.get();
    if (file == nullptr) return kMusicErrorOpenFile;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes->size() + n > kMaxSongBytes) {
            std::fprintf(stderr,
                         "korvex: the song \"%s\" is larger than %zu MB, more than any module holds\n",
                         fileName, kMaxSongBytes >> 20);
            return kMusicErrorOutOfMemory;
        }
        bytes->insert(bytes->end(), buffer, buffer + n);
    }
    if (std::ferror(file)) {
        unopenedReason = std::strerror(errno);
        return kMusicErrorOpenFile;
    }
    return kMusicOk;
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
    if (fileName == nullptr) return kMusicErrorOpenFile;
    // No allocation failure escapes: a song too large for memory is the library's own error.
    try {
        std::vector<uint8_t> bytes;
        if (int read = readSongFile(fileName, &bytes); read != kMusicOk) return read;
        host::ModulePlayer::LoadError error;
        std::string warning;
        std::unique_ptr<host::ModulePlayer> player = host::ModulePlayer::load(bytes, &error, &warning);
        if (player == nullptr) {
            return error == host::ModulePlayer::LoadError::OutOfMemory ? kMusicErrorOutOfMemory
                                                                       : kMusicErrorInvalidModule;
        }
        if (!warning.empty())
            std::fprintf(stderr, "korvex: the song \"%s\" plays with a fault: %s\n", fileName,
                         warning.c_str());
        *song = new SongModule{std::move(player)};
    } catch (const std::bad_alloc&) {
        return kMusicErrorOutOfMemory;
    }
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
    if (code == kMusicErrorOpenFile && !unopenedSong.empty()) {
        // The library's own line says nothing of which file: the second line does.
        std::filesystem::path song(unopenedSong);
        if (unopenedReason == std::strerror(ENOENT)) {
            std::fprintf(stderr, "korvex: no song \"%s\" in %s\n", song.filename().c_str(),
                         host::dataFileSearchPlaces().c_str());
        } else {
            std::fprintf(stderr, "korvex: the song \"%s\" cannot be read: %s\n", unopenedSong.c_str(),
                         unopenedReason.c_str());
        }
    }
    exitProgram(255);
}

namespace host {

bool songLength(SongLength* length) {
    std::lock_guard lock(soundMutex);
    if (playingSong == nullptr) return false;
    const ModulePlayer& player = *playingSong->player;
    length->dots = static_cast<uint64_t>(player.durationSeconds() * static_cast<double>(kDotClockHz));
    length->orders = player.orderCount();
    return true;
}

bool songPlaceHeard(uint32_t* order, uint32_t* row) {
    std::lock_guard lock(soundMutex);
    PlayPlace place;
    if (!placeHeardLocked(&place)) return false;
    *order = place.order;
    *row = place.row;
    return true;
}

bool songSecondsToEnd(double* seconds) {
    std::lock_guard lock(soundMutex);
    if (playingSong == nullptr) return false;
    *seconds = playingSong->player->secondsToEnd(soundOptions.startOrder);
    return true;
}

void setAudioTap(AudioTap tap) {
    std::lock_guard lock(soundMutex);
    audioTap = std::move(tap);
}

}  // namespace host
