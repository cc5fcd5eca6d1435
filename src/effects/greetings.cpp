// The greetings over the turning picture: "greetings" and "to" side by side, then below them the greeted
// groups one at a time, each introduced by a brief showing of our own name.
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

// Lines 0 and 1 are drawn left-aligned at their x and stay; every later line is centred on row 100 and
// replaces the one before. The greeted groups are invented names.
const CaptionEntry greetingCaptions[30] = {
    {95, 70, 33, 6, "greetings"},   {200, 70, 33, 8, "to"},      {0, 100, 33, 12, "qirsa"},
    {0, 100, 33, 14, "vrimbo"},     {0, 100, 33, 20, "qirsa"},   {0, 100, 33, 24, "quox"},
    {0, 100, 33, 32, "qirsa"},      {0, 100, 33, 40, "zylpher"}, {0, 100, 33, 44, "qirsa"},
    {0, 100, 33, 46, "frostmulch"}, {0, 100, 33, 52, "qirsa"},   {0, 100, 33, 54, "jurn"},
    {0, 100, 33, 56, "qirsa"},      {0, 100, 33, 60, "wexom"},   {0, 100, 34, 0, "qirsa"},
    {0, 100, 34, 6, "trombix"},     {0, 100, 34, 8, "qirsa"},    {0, 100, 34, 12, "kvalm"},
    {0, 100, 34, 14, "qirsa"},      {0, 100, 34, 20, "oxlo"},    {0, 100, 34, 24, "qirsa"},
    {0, 100, 34, 32, "yint"},       {0, 100, 34, 40, "qirsa"},   {0, 100, 34, 44, "dravu"},
    {0, 100, 34, 46, "qirsa"},      {0, 100, 34, 52, "pexa"},    {0, 100, 34, 54, "qirsa"},
    {0, 100, 34, 56, "glonkary"},   {0, 100, 34, 60, "qirsa"},   {0, 0, 0, 0, nullptr},
};

// Index of the newest line reached; -1 before the first. Reset at the start.
int32_t currentLine = -1;
// The picture's turn in 256ths; advanced by the retraces elapsed, wraps. Reset at the start.
uint8_t angle = 0;

void drawHeading(int32_t line) {
    drawText(mainFrame, greetingCaptions[line].text, greetingCaptions[line].x, greetingCaptions[line].y);
}

}  // namespace

void greetingsEffect() {
    currentLine = -1;
    angle = 0;
    fillDwords(videoMemory, 16000, 0);
    copyBlock(fontPalette, targetPalette, 768, 0);
    takePictureColours();
    flashWhite();
    for (;;) {
        if (keyPressed()) return;
        if (captionsEnded(greetingCaptions, currentLine)) return;
        pollSongPosition();
        catchUpFrames();
        angle = static_cast<uint8_t>(angle + elapsedFrames);
        // A line reached now is drawn in this very frame.
        advanceCaption(greetingCaptions, currentLine);
        fillDwords(mainFrame, 16000, 0);
        drawPictureQuad(mainFrame, quadTriangleA, quadTriangleB, angle);
        if (currentLine >= 0) drawHeading(0);
        if (currentLine >= 1) drawHeading(1);
        if (currentLine >= 2) {
            drawCenteredText(mainFrame, greetingCaptions[currentLine].text, greetingCaptions[currentLine].y);
        }
        copyBlock(mainFrame, videoMemory, 64000, 0);
    }
}
