// SDL2 audio behind AudioOutput: a mono device at the rate asked for (SDL converts when the hardware
// differs), 16-bit or unsigned 8-bit samples, and an estimate of what the device still holds.
#include "platform/window/sdl_audio.h"

#include <SDL.h>
#ifdef KORVEX_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace host {
namespace {

class SdlAudioOutput final : public AudioOutput {
  public:
    std::vector<std::string> deviceNames() override {
        std::vector<std::string> names;
        if (!startSubsystem(nullptr)) return names;
        int count = SDL_GetNumAudioDevices(0);
        for (int i = 0; i < count; ++i) {
            const char* name = SDL_GetAudioDeviceName(i, 0);
            names.push_back(name != nullptr ? name : "Device " + std::to_string(i + 1));
        }
        return names;
    }

    bool open(int index, uint32_t rate, bool eightBit, AudioFill fill, std::string* error) override {
        close();
        if (!startSubsystem(error)) return false;
        const char* name = nullptr;
        if (index < 0 && !preferred_.empty()) {
            for (int i = 0; i < SDL_GetNumAudioDevices(0); ++i) {
                const char* candidate = SDL_GetAudioDeviceName(i, 0);
                if (candidate != nullptr && preferred_ == candidate) name = candidate;
            }
            if (name == nullptr) {
                std::fprintf(stderr,
                             "korvex: no sound device is named \"%s\"; the default device plays (korvex "
                             "--list-audio-devices lists them)\n",
                             preferred_.c_str());
            }
        }
        if (index >= 0) {
            name = SDL_GetAudioDeviceName(index, 0);
            if (name == nullptr) {
                *error = "no audio device number " + std::to_string(index);
                return false;
            }
        }
        fill_ = std::move(fill);
        eightBit_ = eightBit;
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(rate);
        want.format = eightBit ? AUDIO_U8 : AUDIO_S16SYS;
        want.channels = 1;
        // About 11 ms a buffer: small enough that the play information follows the sound closely.
        want.samples = rate >= 32000 ? 512 : 256;
        want.callback = &SdlAudioOutput::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes, so the song renders as asked.
        device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
        if (device_ == 0) {
            *error = SDL_GetError();
            fill_ = nullptr;
            return false;
        }
        rate_ = rate;
        scratch_.assign(have.samples, 0);
        lastCallbackNs_.store(-1);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    uint32_t queuedFrames() override {
        int64_t last = lastCallbackNs_.load();
        if (last < 0) return 0;
        int64_t elapsedNs = nowNs() - last;
        // The buffer filled at the last pull drains at the device's rate.
        int64_t played = elapsedNs * static_cast<int64_t>(rate_) / 1000000000;
        int64_t held = static_cast<int64_t>(lastCallbackFrames_.load()) - played;
        return static_cast<uint32_t>(std::max<int64_t>(held, 0));
    }

    // The device "Automatic" opens; set before the show starts.
    void setPreferred(const std::string& name) { preferred_ = name; }

    void setPaused(bool paused) override { paused_ = paused; }
    void setVolume(uint32_t percent) override { volume_ = std::min<uint32_t>(percent, 100); }

    void close() override {
        if (device_ != 0) {
            // Waits for a running pull to end.
            SDL_CloseAudioDevice(device_);
            device_ = 0;
        }
        fill_ = nullptr;
        lastCallbackNs_.store(-1);
    }

  private:
    static bool startSubsystem(std::string* error) {
        if (SDL_WasInit(SDL_INIT_AUDIO) != 0) return true;
#ifdef KORVEX_HAVE_ALSA
        // ALSA writes its own lines to stderr while SDL looks for a device on a machine without one; the
        // sound layer tells the user in one line of its own instead.
        snd_lib_error_set_handler(quietAlsa);
#endif
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) return true;
        if (error != nullptr) *error = SDL_GetError();
        return false;
    }

#ifdef KORVEX_HAVE_ALSA
    static void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif

    static int64_t nowNs() {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // SDL's audio thread: fills `stream` (`bytes` long) from the sound layer.
    static void callback(void* userdata, Uint8* stream, int bytes) {
        auto* self = static_cast<SdlAudioOutput*>(userdata);
        if (self->paused_) {
            // Nothing pulled: what the device still holds drains, and the song waits where it is heard.
            SDL_memset(stream, self->eightBit_ ? 128 : 0, static_cast<size_t>(bytes));
            return;
        }
        int frames = self->eightBit_ ? bytes : bytes / 2;
        const int32_t volume = static_cast<int32_t>(self->volume_.load());
        // Stamped before rendering: a query between the two then errs towards the past, never ahead.
        self->lastCallbackFrames_.store(static_cast<uint32_t>(frames));
        self->lastCallbackNs_.store(nowNs());
        int done = 0;
        while (done < frames) {
            int n = std::min(frames - done, static_cast<int>(self->scratch_.size()));
            int16_t* samples = self->scratch_.data();
            self->fill_(samples, n);
            if (volume != 100) {
                for (int i = 0; i < n; ++i) samples[i] = static_cast<int16_t>(samples[i] * volume / 100);
            }
            if (self->eightBit_) {
                for (int i = 0; i < n; ++i) stream[done + i] = static_cast<Uint8>((samples[i] >> 8) + 128);
            } else {
                SDL_memcpy(stream + done * 2, samples, static_cast<size_t>(n) * 2);
            }
            done += n;
        }
    }

    SDL_AudioDeviceID device_ = 0;
    std::string preferred_;                        // the device "Automatic" opens, by name ("": the default)
    AudioFill fill_;                               // the sound layer's pull; set while a device is open
    bool eightBit_ = false;                        // the device takes unsigned 8-bit samples
    uint32_t rate_ = 44100;                        // samples a second
    std::vector<int16_t> scratch_;                 // one pull's worth of samples from the sound layer
    std::atomic<int64_t> lastCallbackNs_{-1};      // steady-clock time of the last pull, -1 before any
    std::atomic<uint32_t> lastCallbackFrames_{0};  // frames handed over at the last pull
    std::atomic<bool> paused_{false};              // the viewer paused: silence, nothing pulled
    std::atomic<uint32_t> volume_{100};            // the viewer's volume in percent
};

SdlAudioOutput& theOutput() {
    static SdlAudioOutput output;
    return output;
}

}  // namespace

AudioOutput* sdlAudioOutput() {
    return &theOutput();
}

void setPreferredAudioDevice(const std::string& name) {
    theOutput().setPreferred(name);
}

}  // namespace host
