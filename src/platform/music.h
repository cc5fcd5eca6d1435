// The sound library the show calls: set-up menu, module loading and playback, play information, and the
// retrace timer with its two per-frame callbacks. Every call returns 0 or an error code.
#pragma once

#include <cstdint>

// Error codes of the sound library; musicErrorMessage gives their text.
enum MusicError : int {
    kMusicOk = 0,
    kMusicErrorOpenFile = 1,       // "Unable to open file"
    kMusicErrorInvalidModule = 2,  // "Invalid module file"
    kMusicErrorNotInitialised = 3,
    kMusicErrorNoSong = 4,
    kMusicErrorTimer = 5,
    kMusicErrorOutOfMemory = 6,
    kMusicErrorDevice = 7,
};

// Output-mode bits of musicConfig.outputMode.
constexpr uint32_t kOutputMono = 1;
constexpr uint32_t kOutputStereo = 2;
constexpr uint32_t kOutput8Bit = 4;
constexpr uint32_t kOutput16Bit = 8;

// The library's settings: written by musicSetDefaults, the set-up menu and the show (mono); read by
// musicInit.
struct MusicConfig {
    int device;                  // -1 automatic, -2 no sound, 0.. an output device of the host
    uint32_t mixRate;            // samples a second
    uint32_t outputMode;         // kOutput* bits
    uint32_t fallbackRateCenti;  // refresh rate in hundredths of a hertz, used when none can be measured
};
extern MusicConfig musicConfig;

// The place of the playing song.
struct MusicPlayInfo {
    uint32_t position;  // index in the order list
    uint32_t pattern;   // pattern number at that position
    uint32_t row;       // row within the pattern
};

// A loaded song; opaque to the show.
struct SongModule;

// A retrace timer callback: no arguments, runs on the show's own thread at a retrace.
using RetraceCallback = void (*)();

// Every device setting on automatic detection, 16-bit stereo at the best rate.
int musicSetDefaults();
// The set-up menu in text mode; *confirmed = 1 when accepted with Enter, 0 when cancelled with Esc (the
// choices made so far stay).
int musicSetupMenu(int* confirmed);
// Sets the refresh rate used when the display's cannot be measured, in hundredths of a hertz.
int musicSetFallbackRate(uint32_t centiHertz);
// Measures the display's frame period in the current mode: *syncValue is the retrace timer's period.
int musicMeasureFramePeriod(uint32_t* syncValue);
// Opens the sound device (or none) with musicConfig and makes the player ready.
int musicInit();
// Loads an XM module; useDevice 1 puts the samples into the device. *song is the handle.
int musicLoadSong(const char* fileName, int useDevice, SongModule** song);
// Starts the retrace timer: once per displayed frame `beforeRetrace`, then `atRetraceStart` and
// `inRetrace` of that frame (null callbacks are skipped).
int musicStartTimer(uint32_t syncValue, RetraceCallback beforeRetrace, RetraceCallback atRetraceStart,
                    RetraceCallback inRetrace);
// Starts playing the song from order position 0; it loops at its end from its restart position.
int musicPlay(SongModule* song, int effectChannels);
// The place of the song as heard now.
int musicGetPlayInfo(MusicPlayInfo* info);
// Moves the playing song to order position `order`, row 0 (the viewer's skip between parts); what the
// device already holds is heard first.
int musicSetPosition(uint32_t order);
// Stops the retrace timer: no callbacks until it is started again.
int musicStopTimer();
// Stops, frees and closes; closing ends the timer and releases the device.
int musicStopSong(SongModule* song);
int musicFreeSong(SongModule* song);
int musicClose();

// The message of an error code.
const char* musicErrorMessage(int code);
// Closes the library, writes "MIDAS Error: " and the message to standard error, exits with status 255.
[[noreturn]] void musicError(int code);
