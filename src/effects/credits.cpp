// The credits over the turning picture: pages that start with a heading and gain a line on each beat,
// then one-word pages that make up a sentence, with soft and white flashes on the beats.
#include "core/clock.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/credit_captions.h"
#include "effects/effects.h"
#include "gfx/font.h"
#include "gfx/memory.h"
#include "gfx/picture_quad.h"
#include "gfx/tables.h"
#include "platform/platform.h"

namespace {

// A beat: while the song stands on this row, the flash is restarted every frame.
struct Beat {
    uint32_t position;
    uint32_t row;
    void (*flash)();
};

const Beat creditBeats[] = {
    {10, 28, flashSoft}, {10, 32, flashSoft}, {10, 36, flashSoft},  {10, 60, flashWhite}, {11, 28, flashSoft},
    {11, 32, flashSoft}, {11, 36, flashSoft}, {11, 56, flashWhite}, {11, 60, flashWhite},
};

// Index of the newest line shown; -1 before the first. Reset at the start.
int32_t currentLine = -1;
// Index of the first line of the page shown now. Reset at the start.
int32_t pageStart = 0;
// The picture's turn in 256ths; advanced by the retraces elapsed, wraps. Reset at the start.
uint8_t angle = 0;

}  // namespace

void creditsEffect() {
    currentLine = -1;
    pageStart = 0;
    angle = 0;
    fillDwords(videoMemory, 16000, 0);
    copyBlock(fontPalette, targetPalette, 768, 0);
    takePictureColours();
    flashWhite();
    for (;;) {
        if (keyPressed()) return;
        if (captionsEnded(creditCaptions, currentLine)) return;
        pollSongPosition();
        catchUpFrames();
        angle = static_cast<uint8_t>(angle + elapsedFrames);
        for (const Beat& beat : creditBeats) {
            if (songPosition.position == beat.position && songPosition.row == beat.row) beat.flash();
        }
        // A line reached now is drawn in this very frame.
        advanceCaption(creditCaptions, currentLine);
        if (currentLine == 0 || (currentLine > 0 && creditCaptions[currentLine].text[0] == kPageMarker)) {
            pageStart = currentLine;
        }
        fillDwords(mainFrame, 16000, 0);
        drawPictureQuad(mainFrame, quadTriangleA, quadTriangleB, angle);
        for (int32_t line = pageStart; line <= currentLine; ++line) {
            drawCenteredText(mainFrame, creditCaptions[line].text, creditCaptions[line].y);
        }
        copyBlock(mainFrame, videoMemory, 64000, 0);
    }
}
