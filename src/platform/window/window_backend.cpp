// The window's UI loop: waits for events (never polls), hands keys to the show's keyboard buffer, handles
// the host keys, and presents the newest picture of the emulated display: on the display's vertical sync
// where the renderer has one, or each retrace's picture paced by the retrace clock.
#include "platform/window/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio_output.h"
#include "platform/keyboard.h"
#include "platform/part_steps.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/screenshot.h"
#include "platform/trace.h"
#include "platform/window/display_loss.h"
#include "platform/window/presenter.h"
#include "platform/window/renderer_view.h"
#include "platform/window/sdl_audio.h"
#include "platform/window/surface_view.h"
#include "platform/window/window_keys.h"

namespace host {
namespace {

// The window's first size: the largest whole multiple of 320x240 within 90% of the desktop.
void initialWindowSize(int* width, int* height) {
    *width = 640;
    *height = 480;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0) return;
    int multiple = std::min(desktop.w * 9 / 10 / 320, desktop.h * 9 / 10 / 240);
    if (multiple < 1) multiple = 1;
    *width = 320 * multiple;
    *height = 240 * multiple;
}

void toggleFullscreen(SDL_Window* window) {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

[[noreturn]] void endProcessOnClose() {
    // A normal end wherever the show is: the captures are completed up to here and the trace ends with the
    // exit; the sound device and the show's thread end with the process.
    traceEvent("exit", ",\"status\":0");
    exitProgram(0);
}

// True when the renderer's drawing is done in software: SDL's own software renderer, or OpenGL on one of
// Mesa's software rasterizers.
bool rendersInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
    if (std::strncmp(info.name, "opengl", 6) != 0) return false;
    // The renderer's context is current on this thread; ask it who draws.
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (name == nullptr) return false;
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (std::strstr(name, software) != nullptr) return true;
    }
    return false;
}

// The window and its renderer, released in order.
struct WindowResources {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~WindowResources() {
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (window != nullptr) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Says why there is no window, in one line that points to --headless; the exit status of that case.
int noDisplay(const std::string& why) {
    std::fprintf(stderr, "korvex: cannot open a window (%s); use --headless to run without one\n",
                 why.c_str());
    return 1;
}

// The video drivers that SDL falls back on when there is no display: they show nothing to anyone.
bool invisibleDriver(const char* driver) {
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// True when nothing can show a window: no driver asked for by name, no X or Wayland display named, and
// no graphics device for a console display.
bool nothingToShowOn() {
    auto set = [](const char* name) {
        const char* value = SDL_getenv(name);
        return value != nullptr && value[0] != '\0';
    };
    if (set("SDL_VIDEODRIVER") || set("DISPLAY") || set("WAYLAND_DISPLAY")) return false;
    std::error_code error;
    return !std::filesystem::exists("/dev/dri", error);
}

// The present log asked for by KORVEX_PRESENT_LOG: one line per present, closed with the window.
class PresentLog {
  public:
    PresentLog() {
        const char* path = SDL_getenv("KORVEX_PRESENT_LOG");
        if (path == nullptr || path[0] == '\0') return;
        file_ = std::fopen(path, "w");
        if (file_ == nullptr) {
            std::fprintf(stderr, "korvex: no present log: cannot write %s\n", path);
            return;
        }
        // A line at a time, so that a run ended by a signal keeps its log.
        std::setvbuf(file_, nullptr, _IOLBF, 1024);
    }
    ~PresentLog() {
        if (file_ != nullptr) std::fclose(file_);
    }
    void add(const PresentedFrame& frame) {
        if (file_ == nullptr) return;
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(frame.when.time_since_epoch());
        std::fprintf(file_, "%llu %lld\n", static_cast<unsigned long long>(frame.retrace),
                     static_cast<long long>(us.count()));
    }

  private:
    std::FILE* file_ = nullptr;
};

// The viewer's controls: pause, volume and mute, and the note that tells them.
class ViewerControls {
  public:
    explicit ViewerControls(uint32_t volume) : volume_(std::min<uint32_t>(volume, 100)) { applyVolume(); }

    // Does what a host key asks and tells it in the note.
    void handle(KeyMeaning::Kind kind) {
        switch (kind) {
            case KeyMeaning::Kind::Pause:
                paused_ = !paused_;
                realClockHold(paused_);
                if (AudioOutput* output = audioOutput()) output->setPaused(paused_);
                tell(paused_ ? "" : "playing");
                break;
            case KeyMeaning::Kind::NextPart:
            case KeyMeaning::Kind::PreviousPart: {
                bool next = kind == KeyMeaning::Kind::NextPart;
                if (requestPartStep(next ? 1 : -1)) tell(next ? "next part" : "previous part");
                break;
            }
            case KeyMeaning::Kind::VolumeUp:
            case KeyMeaning::Kind::VolumeDown:
                volume_ = kind == KeyMeaning::Kind::VolumeUp ? std::min<uint32_t>(volume_ + 10, 100)
                                                             : (volume_ >= 10 ? volume_ - 10 : 0);
                muted_ = false;
                applyVolume();
                tell("volume " + std::to_string(volume_) + "%");
                break;
            case KeyMeaning::Kind::Mute:
                muted_ = !muted_;
                applyVolume();
                tell(muted_ ? "muted" : "volume " + std::to_string(volume_) + "%");
                break;
            default:
                break;
        }
    }

    // The note to show now: "paused" for as long as the pause, else the last action's for a moment.
    std::string note(std::chrono::steady_clock::time_point now) const {
        if (paused_) return "paused";
        return now < noteUntil_ ? note_ : "";
    }
    // Milliseconds until the note shown now goes away; -1 when it stays (or there is none).
    int millisecondsToChange(std::chrono::steady_clock::time_point now) const {
        if (paused_ || note_.empty() || now >= noteUntil_) return -1;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(noteUntil_ - now).count();
        return static_cast<int>(left) + 1;
    }

  private:
    void tell(const std::string& text) {
        note_ = text;
        noteUntil_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    }
    void applyVolume() {
        if (AudioOutput* output = audioOutput()) output->setVolume(muted_ ? 0 : volume_);
    }

    bool paused_ = false;
    bool muted_ = false;
    uint32_t volume_;                                  // percent, in steps of 10
    std::string note_;                                 // the last action's note
    std::chrono::steady_clock::time_point noteUntil_;  // when it goes away
};

}  // namespace

int runWindowed(const WindowOptions& options, std::function<int()> show) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    bool paced = options.present == PresentMode::Paced;
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, paced ? "0" : "1");
    if (nothingToShowOn()) {
        return noDisplay("no display: DISPLAY and WAYLAND_DISPLAY are not set");
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return noDisplay(SDL_GetError());
    // SDL falls back on a driver that draws nowhere; only take it when asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = SDL_getenv("SDL_VIDEODRIVER");
    if (invisibleDriver(driver) && (requested == nullptr || std::strstr(requested, driver) == nullptr)) {
        std::string why = std::string("no display: SDL offers only its ") + driver + " video driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return noDisplay(why);
    }
    endRunOnDisplayLoss();
    WindowResources resources;
    int width = 0;
    int height = 0;
    initialWindowSize(&width, &height);
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    resources.window =
        SDL_CreateWindow("korvex", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (resources.window == nullptr) return noDisplay(std::string("window: ") + SDL_GetError());
    if (options.fullscreen) SDL_ShowCursor(SDL_DISABLE);
    std::unique_ptr<WindowView> view;
    // The CRT look is drawn on this processor, into the window's surface.
    if (options.drawing != WindowDrawing::Surface && options.scaling != Scaling::Crt) {
        resources.renderer = SDL_CreateRenderer(resources.window, -1, paced ? 0 : SDL_RENDERER_PRESENTVSYNC);
        if (resources.renderer == nullptr) resources.renderer = SDL_CreateRenderer(resources.window, -1, 0);
        if (resources.renderer != nullptr && options.drawing == WindowDrawing::Automatic &&
            rendersInSoftware(resources.renderer)) {
            SDL_DestroyRenderer(resources.renderer);
            resources.renderer = nullptr;
        }
        if (resources.renderer != nullptr)
            view = std::make_unique<RendererView>(resources.renderer, options.scaling);
    }
    if (view == nullptr) {
        // The window's surface in memory shared with the X server, not a texture of a renderer.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_GetWindowSurface(resources.window) == nullptr)
            return noDisplay(std::string("window surface: ") + SDL_GetError());
        view = std::make_unique<SurfaceView>(resources.window, options.scaling);
    }
    SDL_SetWindowMinimumSize(resources.window, 320, 240);
    SDL_StartTextInput();

    // Two events of our own: a new picture is ready, and the show has returned.
    uint32_t pictureEvent = SDL_RegisterEvents(2);
    if (pictureEvent == static_cast<uint32_t>(-1)) return noDisplay(std::string("events: ") + SDL_GetError());
    uint32_t showDoneEvent = pictureEvent + 1;

    // The presenter stays alive after the window, as an observer of the retrace clock, until the next
    // window replaces it.
    static std::unique_ptr<Presenter> presenter;
    if (presenter != nullptr) {
        presenter->stop();
        retraceRemoveObserver(presenter.get());
    }
    presenter = std::make_unique<Presenter>(
        [pictureEvent] {
            SDL_Event event{};
            event.type = pictureEvent;
            SDL_PushEvent(&event);
        },
        paced);
    retraceAddObserver(presenter.get());
    setAudioOutput(sdlAudioOutput());
    ViewerControls controls(options.volume);
    std::string note;  // the note the view shows

    std::atomic<int> status{0};
    std::thread showThread([&status, &show, showDoneEvent] {
        status = show();
        // The last screen stays up until a key, a close of the window or three seconds.
        if (status == 0) holdFinalScreen(3 * kDotClockHz);
        SDL_Event event{};
        event.type = showDoneEvent;
        SDL_PushEvent(&event);
    });

    Picture picture;     // the picture on the screen
    RetraceStamp stamp;  // the retrace of the newest picture
    uint64_t shownRetrace = 0;
    PresentLog log;
    // Draws, waits for the picture's moment in the paced mode, shows, and tells who asked.
    auto present = [&](bool timed) {
        view->draw();
        PresentedFrame frame;
        if (options.readPixels && !view->readPixels(&frame.width, &frame.height, &frame.pixels)) {
            frame.width = frame.height = 0;
            frame.pixels.clear();
        }
        if (timed && !realClockHeld()) {
            constexpr uint64_t kDelayDots = kDotClockHz * kPacedDelay.count() / 1000000;
            realClock()->sleepUntil(stamp.dueDots + kDelayDots);
        }
        view->show();
        frame.when = std::chrono::steady_clock::now();
        frame.retrace = stamp.retrace;
        shownRetrace = stamp.retrace;
        log.add(frame);
        if (options.onPresent) options.onPresent(frame);
    };
    bool running = true;
    bool dropText = false;  // the text input of the last key press is for no one (a repeat or a host key)
    while (running) {
        SDL_Event event;
        int noteChange = controls.millisecondsToChange(std::chrono::steady_clock::now());
        if (SDL_WaitEventTimeout(&event, noteChange) == 0) {
            // The note's time is up (or the event queue failed: then this waits a little, never spins).
            if (noteChange < 0) SDL_Delay(10);
            event.type = SDL_FIRSTEVENT;
        }
        bool redraw = false;
        bool newRetrace = false;
        // Handle this event and every other one already waiting, then draw once.
        do {
            if (event.type == pictureEvent) {
                if (presenter->takeNewest(picture, &stamp)) {
                    view->setPicture(picture);
                    redraw = true;
                }
                newRetrace = stamp.retrace > shownRetrace;
            } else if (event.type == showDoneEvent) {
                running = false;
            } else if (event.type == SDL_QUIT) {
                endProcessOnClose();
            } else if (event.type == SDL_WINDOWEVENT) {
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        endProcessOnClose();
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_EXPOSED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_RESTORED:
                        redraw = true;
                        break;
                    default:
                        break;
                }
            } else if (event.type == SDL_KEYDOWN) {
                KeyMeaning meaning = keyDownMeaning(event.key.keysym.sym, event.key.keysym.mod);
                // A held key is one press: its repeats, and the text they type, reach no one (held volume
                // keys go on turning the volume, as on any player).
                bool repeat = event.key.repeat != 0;
                dropText = repeat || isHostKey(meaning.kind);
                bool volume = meaning.kind == KeyMeaning::Kind::VolumeUp ||
                              meaning.kind == KeyMeaning::Kind::VolumeDown;
                if (repeat && !volume) meaning.kind = KeyMeaning::Kind::Nothing;
                switch (meaning.kind) {
                    case KeyMeaning::Kind::ToggleFullscreen:
                        toggleFullscreen(resources.window);
                        break;
                    case KeyMeaning::Kind::Screenshot: {
                        if (presenter->takeNewest(picture)) {
                            view->setPicture(picture);
                            redraw = true;
                        }
                        std::string path;
                        std::string error;
                        if (saveScreenshot(picture, &path, &error)) {
                            std::fprintf(stderr, "korvex: screenshot %s\n", path.c_str());
                        } else {
                            std::fprintf(stderr, "korvex: no screenshot: %s\n", error.c_str());
                        }
                        break;
                    }
                    case KeyMeaning::Kind::Pause:
                    case KeyMeaning::Kind::NextPart:
                    case KeyMeaning::Kind::PreviousPart:
                    case KeyMeaning::Kind::VolumeUp:
                    case KeyMeaning::Kind::VolumeDown:
                    case KeyMeaning::Kind::Mute:
                        controls.handle(meaning.kind);
                        break;
                    case KeyMeaning::Kind::Code:
                        keyPush(meaning.value);
                        break;
                    case KeyMeaning::Kind::Extended:
                        keyPushExtended(meaning.value);
                        break;
                    case KeyMeaning::Kind::Nothing:
                        break;
                }
            } else if (event.type == SDL_TEXTINPUT) {
                if (!dropText) {
                    for (uint8_t code : textInputCodes(event.text.text)) keyPush(code);
                }
            } else if (event.type == SDL_KEYUP) {
                dropText = false;
            }
        } while (running && SDL_PollEvent(&event) != 0);
        std::string noteNow = controls.note(std::chrono::steady_clock::now());
        if (noteNow != note) {
            note = noteNow;
            view->setNote(note);
            redraw = true;
        }
        if (running && paced && newRetrace) {
            present(true);
        } else if (running && redraw) {
            present(false);
        }
    }

    showThread.join();
    presenter->stop();
    return status;
}

}  // namespace host
