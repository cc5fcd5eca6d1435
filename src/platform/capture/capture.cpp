// The WAV and video captures: the audio tap, the retrace observer that samples pictures into frames, the
// two ffmpeg runs (the pictures encoded as they come, then muxed with the sound), and the clean-up of an
// interrupted render.
#include "platform/capture/capture.h"

#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/capture/ffmpeg_process.h"
#include "platform/capture/sharp_scaler.h"
#include "platform/capture/wav_file.h"
#include "platform/console.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/module_player.h"
#include "platform/music.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/song_clock.h"

namespace host {
namespace {

// Seconds of a run after its song has ended: the exit prompt's 18 key waits of an eighth of a second (each
// to the next retrace, 9 in all) and the 2 seconds the last screen stays.
constexpr double kEndingSeconds = 18 * 9 * (800.0 * 449.0 / 25175000.0) + 2.0;

// The song's samples a second, as the sound layer uses them.
uint32_t songRate() {
    return musicConfig.mixRate != 0 ? musicConfig.mixRate : 44100;
}

// What ffmpeg is asked to encode the pictures with.
std::vector<std::string> videoCodecArguments(const RenderSettings& settings) {
    if (settings.lossless) return {"-c:v", "ffv1", "-level", "3", "-slices", "4", "-pix_fmt", "bgr0"};
    return {"-vf",
            "scale=out_color_matrix=bt709:out_range=tv,format=yuv420p",
            "-c:v",
            "libx264",
            "-preset",
            "fast",
            "-crf",
            "16",
            "-tune",
            "animation",
            "-colorspace",
            "bt709",
            "-color_primaries",
            "bt709",
            "-color_trc",
            "bt709",
            "-color_range",
            "tv"};
}

class Render final : public RetraceObserver {
  public:
    explicit Render(const RenderSettings& settings) : settings_(settings) {
        if (settings_.fpsNumerator == 0) {
            settings_.fpsNumerator = kEmulatedFpsNumerator;
            settings_.fpsDenominator = kEmulatedFpsDenominator;
        }
    }

    bool start(std::string* error) {
        if (!programOnPath(kFfmpegProgram)) {
            *error =
                "--render needs the ffmpeg program, which is not installed: install the ffmpeg package "
                "(e.g. apt-get install ffmpeg)";
            return false;
        }
        if (!planOutput(settings_.file, &target_, error)) return false;
        // The partial files go beside the video; beside a device or a pipe they go to a folder of their own.
        std::string base = settings_.file;
        if (target_.straight) {
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern =
                std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/korvex-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) {
                *error = "cannot make a folder for the render's partial files: " +
                         std::string(std::strerror(errno));
                return false;
            }
            scratchDir_ = pattern;
            base = scratchDir_ + "/render";
        }
        videoPart_ = base + ".video.part";
        audioFile_ = base + ".audio.wav";
        logFile_ = base + ".log.part";
        if (!audio_.open(audioFile_, songRate(), error)) {
            removeTemporaries();
            return false;
        }
        std::vector<std::string> arguments = {
            kFfmpegProgram,
            "-nostdin",
            "-hide_banner",
            "-loglevel",
            "error",
            "-y",
            "-f",
            "rawvideo",
            "-pixel_format",
            "rgb24",
            "-video_size",
            std::to_string(settings_.width) + "x" + std::to_string(settings_.height),
            "-framerate",
            std::to_string(settings_.fpsNumerator) + "/" + std::to_string(settings_.fpsDenominator),
            "-i",
            "pipe:0"};
        for (std::string& a : videoCodecArguments(settings_)) arguments.push_back(std::move(a));
        for (const char* a : {"-f", "nut"}) arguments.emplace_back(a);
        arguments.push_back(videoPart_);
        if (!encoder_.start(arguments, true, logFile_, error)) {
            abandon();
            return false;
        }
        // The picture before the first retrace: the adapter as the program found it.
        renderDisplay(display, true, picture_);
        startWall_ = std::chrono::steady_clock::now();
        progress_ = ::isatty(2) != 0;
        return true;
    }

    void onRetrace(uint64_t retrace) override {
        uint64_t now = retraceNowDots();
        padSilence(now);
        emitFramesBefore(now);
        renderDisplay(display, (retrace / 16) % 2 == 0, next_);
        if (next_.width != picture_.width || next_.height != picture_.height || next_.rgb != picture_.rgb) {
            std::swap(picture_, next_);
            scaledValid_ = false;
        }
        if (progress_ && retrace % 35 == 0) showProgress(now);
    }

    // The sound of the song (the tap).
    void takeSound(const int16_t* samples, int frames) {
        audio_.append(samples, static_cast<size_t>(frames));
    }

    // Completes the file; false with *error set.
    bool finish(std::string* error) {
        // The last picture stays on the screen for one more retrace, then the video ends.
        emitFramesBefore(retraceNowDots() + kFrameDots70);
        uint64_t end = frameTime(frames_);
        padSilence(end);
        breakProgress();
        audio_.setRate(songRate());
        bool ok = encoder_.finish(error) && audio_.close(error) && mux(error);
        // A Ctrl+C while the file was being completed: nothing goes under the final name.
        if (pendingInterrupt() != 0) {
            abandon();
            endIfInterrupted();
        }
        if (ok) ok = commitOutput(target_, error);
        removeTemporaries();
        if (!ok) return false;
        std::fprintf(stderr, "korvex: wrote %s: %llu frames, %s\n", settings_.file.c_str(),
                     static_cast<unsigned long long>(frames_), clockText(seconds(end)).c_str());
        return true;
    }

    // Removes every partial file (after an error or an interrupt).
    void abandon() {
        encoder_.kill();
        muxer_.kill();
        audio_.abandon();
        removeTemporaries();
        discardOutput(target_);
    }

    // Ends a progress line on the terminal, so that a message starts on a line of its own.
    void breakProgress() {
        if (progress_) consoleEndStatus();
        progress_ = false;
    }

  private:
    // Clock time of output frame i: the frame shows the screen as it stands at that time.
    uint64_t frameTime(uint64_t i) const {
        return static_cast<uint64_t>(static_cast<unsigned __int128>(i) * settings_.fpsDenominator *
                                     kDotClockHz / settings_.fpsNumerator);
    }

    // Silence while no song plays (before it starts, after it stops), up to clock time `dots`.
    void padSilence(uint64_t dots) {
        uint32_t order, row;
        if (songPlaceHeard(&order, &row)) return;
        uint64_t due = static_cast<uint64_t>(static_cast<unsigned __int128>(dots) * songRate() / kDotClockHz);
        if (due > audio_.samples()) audio_.appendSilence(due - audio_.samples());
    }

    // Writes every output frame that starts before clock time `dots` with the picture now on the screen.
    void emitFramesBefore(uint64_t dots) {
        while (frameTime(frames_) < dots) {
            if (!scaledValid_) {
                scaler_.scale(picture_.rgb.data(), picture_.width, picture_.height, settings_.width,
                              settings_.height, scaled_);
                scaledValid_ = true;
            }
            if (!encoder_.write(scaled_.data(), scaled_.size())) {
                // A signal stopped a write that ffmpeg did not take; else ffmpeg has gone, and says why.
                endIfInterrupted();
                std::string error;
                encoder_.finish(&error);
                breakProgress();
                std::fprintf(stderr, "korvex: render failed: %s\n", error.c_str());
                abandon();
                exitProgram(1);
            }
            ++frames_;
        }
    }

    void showProgress(uint64_t now) {
        double video = seconds(now);
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - startWall_).count();
        double speed = wall > 0 ? video / wall : 0.0;
        uint32_t order = 0, row = 0;
        std::string line = "korvex: rendering " + clockText(video);
        double songSeconds = 0;
        if (songPlaceHeard(&order, &row) && songSecondsToEnd(&songSeconds)) {
            if (songStart_ < 0) songStart_ = video;
            // The song to the end of its order list, where the show ends, then the exit prompt and the
            // last screen; a key (--key-at) may end it sooner.
            double total = std::max(video, songStart_ + songSeconds + kEndingSeconds);
            line += " of about " + clockText(total) + "  order " + std::to_string(order) + " row " +
                    std::to_string(row);
            if (speed > 0) line += "  " + clockText((total - video) / speed, false) + " left";
        } else {
            line += songStart_ < 0 ? "  loading" : "  ending";
        }
        char rate[32];
        std::snprintf(rate, sizeof rate, "  %.1fx real time", speed);
        consoleShowStatus(line + rate);
    }

    // Seconds of clock time in `dots`.
    static double seconds(uint64_t dots) {
        return static_cast<double>(dots) / static_cast<double>(kDotClockHz);
    }

    // "M:SS.s", or "M:SS" without tenths.
    static std::string clockText(double seconds, bool tenths = true) {
        char text[32];
        int minutes = static_cast<int>(seconds) / 60;
        if (tenths) {
            std::snprintf(text, sizeof text, "%d:%04.1f", minutes, seconds - 60 * minutes);
        } else {
            std::snprintf(text, sizeof text, "%d:%02d", minutes, static_cast<int>(seconds) % 60);
        }
        return text;
    }

    // Puts the encoded pictures and the sound together into the final file's partial name.
    bool mux(std::string* error) {
        std::vector<std::string> arguments = {
            kFfmpegProgram, "-nostdin", "-hide_banner", "-loglevel", "error", "-y",  "-f",
            "nut",          "-i",       videoPart_,     "-f",        "wav",   "-i",  audioFile_,
            "-map",         "0:v:0",    "-map",         "1:a:0",     "-c:v",  "copy"};
        if (settings_.container == VideoContainer::Mp4) {
            for (const char* a : {"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart", "-f", "mp4"})
                arguments.emplace_back(a);
        } else {
            for (const char* a : {"-c:a", "flac", "-f", "matroska"}) arguments.emplace_back(a);
        }
        arguments.push_back(target_.writing);
        return muxer_.start(arguments, false, logFile_, error) && muxer_.finish(error);
    }

    void removeTemporaries() {
        for (const std::string& file : {videoPart_, audioFile_, logFile_})
            if (!file.empty()) std::remove(file.c_str());
        if (!scratchDir_.empty()) ::rmdir(scratchDir_.c_str());
    }

    RenderSettings settings_;
    OutputTarget target_;     // the video file
    std::string scratchDir_;  // the folder of the partial files when the video is written straight
    std::string videoPart_;   // the encoded pictures alone (NUT keeps the exact frame rate)
    std::string audioFile_;   // the sound of the whole run
    std::string logFile_;     // ffmpeg's messages
    FfmpegProcess encoder_;
    FfmpegProcess muxer_;
    WavFile audio_;
    Picture picture_;  // the picture on the screen now
    Picture next_;     // scratch: the picture of the latest retrace
    SharpScaler scaler_;
    std::vector<uint8_t> scaled_;  // picture_ at the output size
    bool scaledValid_ = false;
    uint64_t frames_ = 0;  // output frames written
    bool progress_ = false;
    double songStart_ = -1;  // video seconds at which the song was first heard, or -1
    std::chrono::steady_clock::time_point startWall_;
};

std::mutex captureMutex;           // guards the captures against the audio thread's tap
std::unique_ptr<WavFile> wavFile;  // --wav, or null
std::unique_ptr<Render> render;    // --render, or null

// The audio tap: every block the song renders, to the captures that want it.
void tap(const int16_t* samples, int frames) {
    std::lock_guard lock(captureMutex);
    if (wavFile) wavFile->append(samples, static_cast<size_t>(frames));
    if (render) render->takeSound(samples, frames);
}

void installTap() {
    setAudioTap(tap);
}

}  // namespace

bool containerForFile(const std::string& file, VideoContainer* container) {
    auto endsWith = [&](const char* suffix) {
        size_t n = std::strlen(suffix);
        if (file.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(file[file.size() - n + i])) != suffix[i])
                return false;
        return true;
    };
    if (endsWith(".mp4")) {
        *container = VideoContainer::Mp4;
        return true;
    }
    if (endsWith(".mkv")) {
        *container = VideoContainer::Mkv;
        return true;
    }
    return false;
}

bool startWavCapture(const std::string& file, std::string* error) {
    auto wav = std::make_unique<WavFile>();
    if (!wav->open(file, songRate(), error)) return false;
    {
        std::lock_guard lock(captureMutex);
        wavFile = std::move(wav);
    }
    installTap();
    return true;
}

bool startRender(const RenderSettings& settings, std::string* error) {
    auto made = std::make_unique<Render>(settings);
    if (!made->start(error)) return false;
    retraceAddObserver(made.get());
    {
        std::lock_guard lock(captureMutex);
        render = std::move(made);
    }
    installTap();
    return true;
}

int finishCaptures(int status) {
    // The video first: an interrupt while it is completed ends the program through here again, and the WAV
    // is then still to be removed.
    std::unique_ptr<Render> video;
    {
        std::lock_guard lock(captureMutex);
        video = std::move(render);
    }
    std::string error;
    if (video) {
        if (status != 0) {
            video->abandon();
        } else if (!video->finish(&error)) {
            std::fprintf(stderr, "korvex: render failed: %s\n", error.c_str());
            video->abandon();
            status = 1;
        }
    }
    std::unique_ptr<WavFile> wav;
    {
        std::lock_guard lock(captureMutex);
        wav = std::move(wavFile);
    }
    setAudioTap({});
    if (wav) {
        wav->setRate(songRate());
        if (status != 0) {
            wav->abandon();
        } else if (!wav->close(&error)) {
            std::fprintf(stderr, "korvex: %s\n", error.c_str());
            status = 1;
        }
    }
    return status;
}

void breakProgressLine() {
    std::lock_guard lock(captureMutex);
    if (render) render->breakProgress();
}

}  // namespace host
