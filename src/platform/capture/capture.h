// Capture of a run: the sound alone to a WAV file (--wav) and the whole run to a video file with its sound
// (--render), both taken from what the host shows and plays. The video is made on the virtual clock: at
// each retrace the picture that the retrace puts on the screen is kept, and output frames are sampled from
// those pictures at a constant rate, so the video's time is the clock's time (and the song's) even where the
// emulated mode's own rate changes.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// How a render is encoded.
enum class VideoContainer : uint8_t {
    Mp4,  // .mp4: H.264 and AAC
    Mkv,  // .mkv: H.264 and FLAC, or FFV1 and FLAC when lossless
};

// What --render asks for.
struct RenderSettings {
    std::string file;  // the video file to write
    VideoContainer container = VideoContainer::Mp4;
    bool lossless = false;  // FFV1 (only in .mkv)
    int width = 1600;       // output size in pixels, 4:3
    int height = 1200;
    uint64_t fpsNumerator = 0;  // output frames a second as a fraction; 0: the emulated rate
    uint64_t fpsDenominator = 1;
};

// The container that a file name's extension asks for; false when it names none we write.
bool containerForFile(const std::string& file, VideoContainer* container);

// Starts writing what the song plays to `file` as a mono WAV (from the song's start to its stop). False
// with *error set when the file cannot be opened.
bool startWavCapture(const std::string& file, std::string* error);

// Starts a render (before the show, after the retrace clock is installed): starts ffmpeg, watches every
// retrace, takes the sound and shows progress on a terminal. An interrupt (see interrupts.h) removes the
// partial files and ends ffmpeg. False with *error set when it cannot start; when ffmpeg is
// not installed *error is the one line saying what to install.
bool startRender(const RenderSettings& settings, std::string* error);

// Ends the captures as the program exits with `status`: with 0 the files are completed and put under
// their names; otherwise the partial files are removed. Returns the status to exit with (1 when a capture
// could not be completed). Called by exitProgram.
int finishCaptures(int status);

// Ends the render's progress line, if one is shown, so that a message starts on a line of its own.
void breakProgressLine();

// The output frame rate used when none is chosen: the emulated 70.086 Hz, as a fraction.
constexpr uint64_t kEmulatedFpsNumerator = 25175000;
constexpr uint64_t kEmulatedFpsDenominator = 800 * 449;

}  // namespace host
