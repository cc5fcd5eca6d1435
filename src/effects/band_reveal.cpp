// Positions 4 and 5: one picture cut into three horizontal bands that appear and vanish one by one on the
// song's beats, each change with a white flash, drawn straight into videoMemory. Nothing moves between
// beats; an action runs on every pass while its row lasts, so the screen stays white for the row.
#include "effects/band_reveal.h"
#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effects/effects.h"
#include "gfx/memory.h"
#include "platform/platform.h"

namespace {

// A band: a byte range of the 320x200 screen, start included, end excluded.
struct Band {
    uint32_t start;
    uint32_t end;
};

// Rows 38-82, 84-131 and 133-174; rows 83 and 132 between them and the rows above and below are never
// drawn.
constexpr Band kBands[3] = {{12160, 26560}, {26880, 42240}, {42560, 56000}};

// What a beat row does.
enum class Action : uint8_t { Clear, Show, Hide };

// A beat row and its action; `band` is 1..3 (unused for Clear).
struct RowAction {
    uint32_t row;
    Action action;
    int band;
};

// Order position 4: top band first in, top band first out.
constexpr RowAction kPosition4[] = {
    {0, Action::Clear, 0}, {28, Action::Show, 1}, {32, Action::Show, 2}, {36, Action::Show, 3},
    {54, Action::Hide, 1}, {56, Action::Hide, 2}, {60, Action::Hide, 3},
};

// Order position 5: bottom band first in; out in the order 2, 3, 1.
constexpr RowAction kPosition5[] = {
    {0, Action::Clear, 0}, {28, Action::Show, 3}, {32, Action::Show, 2}, {36, Action::Show, 1},
    {54, Action::Hide, 2}, {56, Action::Hide, 3}, {60, Action::Hide, 1},
};

// A white flash, then the action, for `row` if the table has it.
template <size_t n>
void actOnRow(const RowAction (&table)[n], uint32_t row) {
    for (const RowAction& entry : table) {
        if (entry.row != row) continue;
        flashFade(63, 15);
        if (entry.action == Action::Clear) {
            fillRange(videoMemory, 0, 64000, 0);
        } else {
            const Band& band = kBands[entry.band - 1];
            if (entry.action == Action::Show) {
                copyRange(mainFrame, videoMemory, band.start, band.end);
            } else {
                fillRange(videoMemory, band.start, band.end, 0);
            }
        }
        return;
    }
}

}  // namespace

void bandRevealAction(uint32_t position, uint32_t row) {
    if (position == 4) actOnRow(kPosition4, row);
    if (position == 5) actOnRow(kPosition5, row);
}

void bandRevealEffect() {
    // The picture's palette becomes the fade's goal; the screen changes colour with the first flash.
    copyBlock(dataBlock11, targetPalette, kPaletteBytes, kImagePaletteOffset);
    copyBlock(dataBlock11, mainFrame, 64000, kImagePixelsOffset);
    for (;;) {
        if (songPosition.position >= 6) return;
        if (keyPressed()) return;  // the key stays for the timeline
        pollSongPosition();
        bandRevealAction(songPosition.position, songPosition.row);
    }
}
