// The window backend on SDL's offscreen video driver: the show runs on its own thread and its status comes
// back, keys reach it (host keys do not), F12 writes a 1600x1200 screenshot of what is shown, and the last
// screen stays after the show.
#include <gtest/gtest.h>
#include <png.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/window/window_backend.h"

namespace host {
namespace {

// Runs each test in a fresh folder of its own (screenshots go to the current directory).
class WindowFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        previous_ = std::filesystem::current_path();
        folder_ =
            std::filesystem::path(::testing::TempDir()) /
            ("korvex_window_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        std::filesystem::current_path(folder_);
        retraceInit(realClock());
    }
    void TearDown() override {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

// The window with each way of drawing it.
class WindowRun : public WindowFolder, public ::testing::WithParamInterface<WindowDrawing> {};

void pushKey(SDL_Keycode key, uint16_t modifiers) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    SDL_PushEvent(&event);
}

void pushText(const char* text) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, text, sizeof event.text.text);
    SDL_PushEvent(&event);
}

// Waits up to `frames` retraces for a key.
bool waitForKey(int frames) {
    for (int i = 0; i < frames; ++i) {
        if (keyPressed()) return true;
        waitNextFrame();
    }
    return keyPressed() != 0;
}

TEST_P(WindowRun, ShowRunsOnItsThreadGetsKeysAndF12WritesAScreenshot) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::vector<uint8_t> keys;
    bool quietAfterKeys = false;
    WindowOptions options;
    options.drawing = GetParam();
    int status = runWindowed(options, [&] {
        setVideoMode(0x13);
        const uint8_t purple[3] = {40, 10, 63};
        writeDac(200, purple, 3);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x)
                videoMemory[y * 320 + x] = static_cast<uint8_t>((x / 8 + y / 8) % 16);
        }
        videoMemory[100 * 320 + 160] = 200;
        for (int i = 0; i < 4; ++i) waitNextFrame();
        pushText("k");
        pushKey(SDLK_F1, KMOD_NONE);
        pushKey(SDLK_RETURN, KMOD_LALT);  // fullscreen: not for the show
        pushKey(SDLK_F12, KMOD_NONE);
        while (keys.size() < 3 && waitForKey(300)) keys.push_back(readKey());
        for (int i = 0; i < 10; ++i) waitNextFrame();
        quietAfterKeys = keyPressed() == 0;
        return 7;
    });
    EXPECT_EQ(status, 7);
    EXPECT_EQ(keys, (std::vector<uint8_t>{'k', 0, 59}));
    EXPECT_TRUE(quietAfterKeys);

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "korvex-0001.png")) << image.message;
    EXPECT_EQ(image.width, 1600u);
    EXPECT_EQ(image.height, 1200u);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    auto at = [&](int x, int y) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * 1600 + x) * 3];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    // Each 320x200 pixel is a 5x6 block: the purple dot, and the default palette's colours around it.
    for (int y = 600; y < 606; ++y) {
        for (int x = 800; x < 805; ++x)
            EXPECT_EQ(at(x, y), (std::vector<int>{162, 40, 255})) << x << "," << y;
    }
    // Elsewhere colour (x / 8 + y / 8) % 16 of the default palette, upright.
    EXPECT_EQ(at(799, 600), (std::vector<int>{255, 255, 255}));   // (159, 100): colour 15
    EXPECT_EQ(at(0, 0), (std::vector<int>{0, 0, 0}));             // (0, 0): colour 0
    EXPECT_EQ(at(8 * 5, 0), (std::vector<int>{0, 0, 170}));       // (8, 0): colour 1
    EXPECT_EQ(at(0, 1199), (std::vector<int>{85, 85, 85}));       // (0, 199): colour 8
    EXPECT_EQ(at(1504, 905), (std::vector<int>{170, 170, 170}));  // (300, 150): colour 7
}

TEST_P(WindowRun, PauseIsToldOverThePictureButNeverInAScreenshot) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bool sawNote = false;
    WindowOptions options;
    options.drawing = GetParam();
    options.readPixels = true;
    // Once the window shows the note, F12 and a second P (resume) are pressed.
    options.onPresent = [&](const PresentedFrame& frame) {
        bool white = std::find(frame.pixels.begin(), frame.pixels.end(), 0xFFFFFFu) != frame.pixels.end();
        if (white && !sawNote) {
            sawNote = true;
            pushKey(SDLK_F12, KMOD_NONE);
            pushKey(SDLK_p, KMOD_NONE);
        }
    };
    int status = runWindowed(options, [] {
        setVideoMode(0x13);
        std::fill(videoMemory, videoMemory + 64000, uint8_t{1});  // the default palette's dark blue
        waitNextFrame();
        pushKey(SDLK_p, KMOD_NONE);
        for (int i = 0; i < 70; ++i) waitNextFrame();  // stands while paused
        return keyPressed() ? 1 : 0;                   // host keys are not the show's
    });
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(sawNote) << "no note in the window while paused";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "korvex-0001.png")) << image.message;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    for (size_t i = 0; i < rgb.size(); i += 3) {
        ASSERT_EQ((std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]}), (std::vector<int>{0, 0, 170})) << i / 3;
    }
}

TEST_P(WindowRun, ClosingTheWindowEndsTheProcessAtOnceWithStatusZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions options;
    options.drawing = GetParam();
    EXPECT_EXIT(
        {
            runWindowed(options, [] {
                setVideoMode(0x03);
                SDL_Event event{};
                event.type = SDL_QUIT;
                SDL_PushEvent(&event);
                for (int i = 0; i < 350; ++i) waitNextFrame();  // five seconds for the close to end it
                return 3;
            });
            std::exit(4);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowFolder, LastScreenStaysUntilAKeyOrThreeSeconds) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    struct Case {
        int keyAfterMs;          // a key this long after the show returned, or -1 for none
        double atLeast, atMost;  // seconds the window stays after the show
    } cases[] = {{-1, 2.95, 3.6}, {500, 0.45, 1.5}};
    for (const Case& c : cases) {
        retraceInit(realClock());
        WindowOptions options;
        options.drawing = WindowDrawing::Surface;
        std::chrono::steady_clock::time_point returned;
        std::thread presser;
        int status = runWindowed(options, [&] {
            setVideoMode(0x03);
            pushText("q");  // typed before the end: it does not end the wait
            for (int i = 0; i < 4; ++i) waitNextFrame();
            returned = std::chrono::steady_clock::now();
            if (c.keyAfterMs >= 0) {
                presser = std::thread([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(c.keyAfterMs));
                    pushText("k");
                });
            }
            return 0;
        });
        double stayed = std::chrono::duration<double>(std::chrono::steady_clock::now() - returned).count();
        if (presser.joinable()) presser.join();
        EXPECT_EQ(status, 0);
        EXPECT_GE(stayed, c.atLeast) << c.keyAfterMs;
        EXPECT_LE(stayed, c.atMost) << c.keyAfterMs;
    }
}

TEST_F(WindowFolder, WithoutADisplayItSaysSoAndPointsToHeadless) {
    // A driver that does not exist, and no display at all (where SDL would fall back on drawing nowhere).
    for (bool named : {true, false}) {
        if (named) {
            setenv("SDL_VIDEODRIVER", "no-such-display", 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
        }
        bool ran = false;
        ::testing::internal::CaptureStderr();
        int status = runWindowed(WindowOptions{}, [&] {
            ran = true;
            return 0;
        });
        std::string message = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << "named driver " << named;
        EXPECT_FALSE(ran);
        EXPECT_NE(message.find("--headless"), std::string::npos) << message;
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(Drawing, WindowRun,
                         ::testing::Values(WindowDrawing::Renderer, WindowDrawing::Surface),
                         [](const ::testing::TestParamInfo<WindowDrawing>& info) {
                             return info.param == WindowDrawing::Renderer ? "Renderer" : "Surface";
                         });

}  // namespace
}  // namespace host
