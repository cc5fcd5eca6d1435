// The main sequence, step by step as the show runs.
#include "core/show.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/clock.h"
#include "core/exit_prompt.h"
#include "core/fader.h"
#include "core/loading.h"
#include "core/show_exit.h"
#include "core/timeline.h"
#include "gfx/font.h"
#include "gfx/plasma.h"
#include "platform/music.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace {

// Hands a sound library error to its error routine, which ends the program.
void check(int error) {
    if (error != 0) musicError(error);
}

// Loads the caption font. Without it the show runs and its text draws nothing; the user is told why.
void loadCaptionFont() {
    std::string path = dataFilePath("elv.fnt");
    if (loadFont(path.c_str(), glyphTable, glyphPixels, fontPalette) == 0) return;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        std::fprintf(stderr, "korvex: the font \"%s\" was not found; the show runs without its text\n",
                     path.c_str());
    } else {
        std::fprintf(
            stderr, "korvex: the font \"%s\" is not a valid font; text from its bad glyph on draws nothing\n",
            path.c_str());
    }
}

}  // namespace

void endShow(int status) {
    musicClose();
    traceEvent("exit", ",\"status\":" + std::to_string(status));
    exitProgram(status);
}

int showMain() {
    // Sound set-up: defaults, then the menu, whose answer does not matter.
    check(musicSetDefaults());
    int confirmed = 0;
    check(musicSetupMenu(&confirmed));

    // Measure the frame period in mode 13h; mono output; load the song.
    setVideoMode(0x13);
    check(musicSetFallbackRate(7000));
    check(musicMeasureFramePeriod(&screenSyncValue));
    musicConfig.outputMode = (musicConfig.outputMode | kOutputMono) & ~kOutputStereo;
    check(musicInit());
    check(musicLoadSong(dataFilePath("korvex4.xm").c_str(), 1, &songModule));

    // The loading screen in text mode.
    setVideoMode(0x03);
    loadDataFile();

    // Mode 13h, the font and the first palette (nothing reaches the DAC until the first fade).
    setVideoMode(0x13);
    loadCaptionFont();
    // The landscape's height and shade maps, the same in every run: the first corner starts at 64.
    buildPlasmaMaps();
    std::memcpy(targetPalette, fontPalette, 768);
    std::memcpy(currentPalette, targetPalette, 768);

    // The clocks start, then the song, then the timeline follows it.
    check(musicStartTimer(screenSyncValue, frameCounterCallback, nullptr, fadeStep));
    check(musicPlay(songModule, 0));
    runTimelineFrom(effectTimeline, timelineStartOrder);

    // Shutdown: the library's close also ends the retrace timer.
    check(musicStopSong(songModule));
    check(musicFreeSong(songModule));
    check(musicClose());
    releaseBuffers();
    setVideoMode(0x03);
    exitPrompt();
    traceEvent("exit", ",\"status\":0");
    return 0;
}
