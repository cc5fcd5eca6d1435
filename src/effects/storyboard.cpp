// Positions 22 to 28: one full picture with flashes, then pages of picture pieces and small pictures that
// appear on the beats, each fading in through its own range of colours. Everything is drawn straight into
// videoMemory; the effect keeps no state but the screen and the palettes.
#include "effects/storyboard.h"

#include <cstring>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/effects.h"
#include "gfx/blits.h"
#include "gfx/memory.h"
#include "platform/platform.h"

namespace {

// What one action of a table line does.
enum class Op : uint8_t {
    End,          // no more actions on this line (the value of an unfilled entry)
    ClearScreen,  // videoMemory all colour 0
    ClearTarget,  // targetPalette all 0
    Take,         // colours a..b of a block's palette into targetPalette
    Zero,         // colours a..b of targetPalette to 0
    BlackOut,     // colours 0 to 31 of the DAC black at once, currentPalette untouched
    FadeIn,       // fadeInFast
    FadeOut,      // fadeOutFast
    Flash,        // flashWhite
    Piece,        // a rectangle of a 320x200 block, pasted on the screen
    Small,        // a whole small picture, pasted on the screen
};

// One action: its operation, the block it reads (13 to 21) and up to six numbers (colour range a, b; or
// source x, y, width, height and screen x, y of a piece; or screen x, y of a small picture).
struct Action {
    Op op;
    int block;
    int32_t v[6];
};

constexpr Action clearScreen() {
    return {Op::ClearScreen, 0, {}};
}
constexpr Action clearTarget() {
    return {Op::ClearTarget, 0, {}};
}
constexpr Action take(int block, int32_t a, int32_t b) {
    return {Op::Take, block, {a, b}};
}
constexpr Action zero(int32_t a, int32_t b) {
    return {Op::Zero, 0, {a, b}};
}
constexpr Action blackOut() {
    return {Op::BlackOut, 0, {}};
}
constexpr Action fadeIn() {
    return {Op::FadeIn, 0, {}};
}
constexpr Action fadeOut() {
    return {Op::FadeOut, 0, {}};
}
constexpr Action flash() {
    return {Op::Flash, 0, {}};
}
// piece N (sx, sy) w x h at (dx, dy)
constexpr Action piece(int block, int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    return {Op::Piece, block, {sx, sy, w, h, dx, dy}};
}
// small N at (dx, dy)
constexpr Action small(int block, int32_t dx, int32_t dy) {
    return {Op::Small, block, {dx, dy}};
}

// One line of the table: the place in the song and its actions, in order.
struct Line {
    uint32_t position;
    uint32_t row;
    Action actions[9];
};

// clang-format off
constexpr Line kStoryboard[] = {
    {23,  8, {clearTarget(), take(14, 0, 15), fadeIn(), piece(14, 220, 15, 90, 25, 220, 15)}},
    {23, 24, {take(14, 16, 31), fadeIn(), piece(14, 160, 50, 160, 60, 160, 50)}},
    {23, 40, {take(14, 32, 63), fadeIn(), piece(14, 135, 115, 175, 25, 135, 115),
                 piece(14, 65, 150, 245, 30, 65, 150)}},
    {23, 56, {clearTarget(), clearScreen(), take(14, 64, 79), take(21, 96, 127), take(21, 255, 255),
                 fadeIn(), small(21, 0, 0), piece(14, 0, 0, 180, 25, 140, 0), piece(14, 0, 25, 85, 20, 235, 25)}},
    {24, 16, {fadeOut()}},
    {24, 24, {clearTarget(), clearScreen(), take(17, 32, 47), fadeIn(), piece(17, 0, 0, 210, 25, 55, 35)}},
    {24, 40, {piece(17, 0, 28, 110, 34, 105, 64), take(17, 48, 63), fadeIn()}},
    {24, 56, {piece(17, 0, 64, 220, 51, 50, 102), take(17, 64, 79), fadeIn()}},
    {25,  8, {clearScreen(), zero(0, 31), take(15, 32, 47), zero(48, 255), flash(),
                 piece(15, 15, 10, 235, 25, 42, 87)}},
    {25, 16, {fadeOut()}},
    {25, 24, {clearScreen(), take(18, 0, 31), take(15, 48, 255), piece(15, 15, 35, 70, 25, 0, 87),
                 small(18, 179, 30), fadeIn()}},
    {25, 32, {fadeOut()}},
    {25, 40, {clearScreen(), blackOut(), take(19, 0, 31), piece(15, 10, 60, 115, 24, 205, 88),
                 small(19, 0, 24), fadeIn()}},
    {25, 48, {fadeOut()}},
    {25, 56, {clearScreen(), blackOut(), take(20, 0, 31), piece(15, 10, 85, 65, 60, 0, 77),
                 small(20, 138, 9), fadeIn()}},
    {26,  0, {fadeOut()}},
    {26,  8, {clearScreen(), blackOut(), take(19, 0, 31), piece(15, 80, 85, 65, 55, 255, 77),
                 small(19, 0, 24), fadeIn()}},
    {26, 16, {fadeOut()}},
    {26, 24, {clearScreen(), blackOut(), take(18, 0, 31), piece(15, 5, 148, 65, 32, 0, 84),
                 small(18, 179, 30), fadeIn()}},
    {26, 32, {fadeOut()}},
    {26, 40, {clearScreen(), blackOut(), take(20, 0, 31), piece(15, 150, 85, 60, 55, 260, 77),
                 small(20, 0, 9), fadeIn()}},
    {26, 48, {fadeOut()}},
    {26, 56, {clearScreen(), blackOut(), take(18, 0, 31), piece(15, 215, 80, 85, 60, 0, 77),
                 small(18, 179, 30), fadeIn()}},
    {27,  0, {fadeOut()}},
    {27,  8, {clearTarget(), clearScreen(), take(16, 48, 63), fadeIn(), piece(16, 0, 22, 200, 23, 60, 22)}},
    {27, 24, {take(16, 64, 79), fadeIn(), piece(16, 0, 45, 95, 40, 112, 47)}},
    {27, 40, {take(16, 80, 95), fadeIn(), piece(16, 5, 88, 250, 47, 35, 92)}},
    {27, 56, {take(16, 32, 47), fadeIn(), piece(16, 0, 5, 320, 15, 0, 185)}},
    {28,  8, {clearTarget(), clearScreen(), take(13, 0, 15), fadeIn(), piece(13, 0, 5, 320, 20, 0, 35)}},
    {28, 24, {take(13, 16, 31), fadeIn(), piece(13, 0, 30, 320, 60, 0, 60)}},
    {28, 40, {take(13, 32, 47), fadeIn(), piece(13, 60, 100, 190, 30, 60, 130)}},
};
// clang-format on

// Width and height of the small pictures of blocks 18 to 21; their rows are packed.
struct Size {
    int32_t width, height;
};
constexpr Size kSmallSizes[] = {{141, 140}, {153, 152}, {182, 182}, {168, 200}};

// The block of that number (13 to 21).
const uint8_t* block(int n) {
    uint8_t* const blocks[] = {dataBlock13, dataBlock14, dataBlock15, dataBlock16, dataBlock17,
                               dataBlock18, dataBlock19, dataBlock20, dataBlock21};
    return blocks[n - 13];
}

void perform(const Action& a) {
    switch (a.op) {
        case Op::End:
            break;
        case Op::ClearScreen:
            fillDwords(videoMemory, 16000, 0);
            break;
        case Op::ClearTarget:
            std::memset(targetPalette, 0, kPaletteBytes);
            break;
        case Op::Take:
            std::memcpy(targetPalette + a.v[0] * 3, block(a.block) + kImagePaletteOffset + a.v[0] * 3,
                        static_cast<size_t>(a.v[1] - a.v[0] + 1) * 3);
            break;
        case Op::Zero:
            std::memset(targetPalette + a.v[0] * 3, 0, static_cast<size_t>(a.v[1] - a.v[0] + 1) * 3);
            break;
        case Op::BlackOut: {
            static const uint8_t black[32 * 3] = {};
            writeDac(0, black, sizeof black);
            break;
        }
        case Op::FadeIn:
            fadeInFast();
            break;
        case Op::FadeOut:
            fadeOutFast();
            break;
        case Op::Flash:
            flashWhite();
            break;
        case Op::Piece:
            blitClippedToScreen(block(a.block) + kImagePixelsOffset + a.v[1] * 320 + a.v[0], a.v[4], a.v[5],
                                a.v[2], a.v[3]);
            break;
        case Op::Small: {
            const Size size = kSmallSizes[a.block - 18];
            blitClipped(block(a.block) + kImagePixelsOffset, videoMemory, a.v[0], a.v[1], size.width,
                        size.height, size.width, size.height);
            break;
        }
    }
}

// Runs once, in order, every line of the table before position p, row r. A seek (--start 24 to 28) enters
// the table with the song past some of its lines; running them puts on the screen the page the song stands
// on. In the show's own run the song is still before the first line there, and nothing is run.
void runPassedLines(uint32_t p, uint32_t r) {
    for (const Line& line : kStoryboard) {
        if (line.position < p || (line.position == p && line.row < r))
            storyboardActions(line.position, line.row);
    }
}

}  // namespace

void storyboardActions(uint32_t p, uint32_t r) {
    for (const Line& line : kStoryboard) {
        if (line.position != p || line.row != r) continue;
        for (const Action& action : line.actions) {
            if (action.op == Op::End) break;
            perform(action);
        }
        return;
    }
}

void storyboardEffect() {
    // Position 22: the full picture, flashed in, and flashed again on rows 0 and 4.
    copyBlock(dataBlock12 + kImagePaletteOffset, targetPalette, kPaletteBytes, 0);
    copyBlock(dataBlock12, videoMemory, 64000, kImagePixelsOffset);
    flashWhite();
    for (;;) {
        if (keyPressed()) break;  // the second loop then returns on its first test
        if (songPosition.position != 22) break;
        if (songPosition.row == 0 || songPosition.row == 4) flashWhite();
        pollSongPosition();
    }
    fillDwords(videoMemory, 16000, 0);
    copyBlock(dataBlock14 + kImagePaletteOffset, targetPalette, kPaletteBytes, 0);
    flashWhite();

    // Positions 23 to 28: the table, its line run again on every pass while its row lasts.
    bool firstPass = true;
    for (;;) {
        if (keyPressed()) return;
        if (songPosition.position >= 29) return;
        if (firstPass) runPassedLines(songPosition.position, songPosition.row);
        firstPass = false;
        pollSongPosition();
        storyboardActions(songPosition.position, songPosition.row);
    }
}
