// The opening: the picture turns and pulses about the centre while five poem lines appear one by one,
// centred across the middle; it ends on a white flash over a blank screen.
#include "core/clock.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/effects.h"
#include "gfx/font.h"
#include "gfx/memory.h"
#include "gfx/picture_quad.h"
#include "gfx/tables.h"
#include "platform/platform.h"

namespace {

// The poem, one line at a time on row 86. The last line only times the end: it is never drawn.
const CaptionEntry poemCaptions[7] = {
    {0, 86, 0, 32, "noses are red"},
    {0, 86, 1, 0, "violence is blue"},
    {0, 86, 2, 0, "zorbi is my name"},
    {0, 86, 2, 32, "and who are you"},
    {0, 86, 3, 0, "qirsa"},
    {0, 86, 3, 60, "\xFD"},
    {0, 0, 0, 0, nullptr},
};

// Index of the line shown now; -1 before the first. Reset at the start.
int32_t currentLine = -1;
// The picture's turn in 256ths; advanced by the retraces elapsed, wraps. Reset at the start.
uint8_t angle = 0;

}  // namespace

void poemEffect() {
    currentLine = -1;
    angle = 0;
    takePictureColours();
    flashWhite();
    for (;;) {
        if (keyPressed()) return;
        if (captionsEnded(poemCaptions, currentLine)) return;
        pollSongPosition();
        catchUpFrames();
        angle = static_cast<uint8_t>(angle + elapsedFrames);
        fillDwords(mainFrame, 16000, 0);
        drawPictureQuad(mainFrame, quadTriangleA, quadTriangleB, angle);
        if (currentLine >= 0) {
            drawCenteredText(mainFrame, poemCaptions[currentLine].text, poemCaptions[currentLine].y);
        }
        copyBlock(mainFrame, videoMemory, 64000, 0);
        // A line reached now is first drawn in the next frame.
        advanceCaption(poemCaptions, currentLine);
        if (songPosition.position == 3 && songPosition.row == 60) {
            flashWhite();
            fillDwords(videoMemory, 16000, 0);
        }
    }
}
