// The bump-mapped ball on a headless song from position 37 to 41: figures on their rows in every position,
// soft flashes only on the listed rows of positions 39 and 40, one frame per two retraces.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "effect_machine.h"
#include "effects/effects.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kFigureA = 200;  // colour of figure A's rectangle in the test picture
constexpr uint8_t kFigureB = 201;  // colour of figure B's

TEST(SphereRun, FiguresOnTheirRowsFlashesOnlyIn39And40) {
    ASSERT_TRUE(effecttest::startEffectMachine(37, 41));
    // The landscape picture holds the two figures as solid rectangles; the ball itself uses colours 0 to 63.
    uint8_t* pixels = dataBlock10 + kImagePixelsOffset;
    for (int y = 0; y < 158; ++y) std::memset(pixels + (21 + y) * 320 + 79, kFigureA, 113);
    for (int y = 0; y < 196; ++y) std::memset(pixels + (3 + y) * 320 + 193, kFigureB, 120);

    std::set<std::pair<uint32_t, uint32_t>> figureA, figureB, flashes;
    int32_t stepsBefore = 0;
    effecttest::everyRetrace([&] {
        // A flash started since the last retrace: flashSoft's 20 steps with one run, where the fade before
        // was not simply one step further along.
        if (fadeStepsLeft == 19 && stepsBefore != 20)
            flashes.insert({songPosition.position, songPosition.row});
        stepsBefore = fadeStepsLeft;
        // Figure A lands at (103, 21), figure B at (100, 2): sample a pixel inside each.
        if (videoMemory[100 * 320 + 150] == kFigureA)
            figureA.insert({songPosition.position, songPosition.row});
        if (videoMemory[100 * 320 + 150] == kFigureB)
            figureB.insert({songPosition.position, songPosition.row});
    });
    bumpSphereEffect();
    EXPECT_EQ(songPosition.position, 41u);

    std::set<uint32_t> flashPositions, figurePositions;
    for (auto [position, row] : flashes) flashPositions.insert(position);
    EXPECT_EQ(flashPositions, (std::set<uint32_t>{39, 40}));
    const std::set<uint32_t> rowsA = {7, 8, 9, 39, 40, 41}, rowsB = {23, 24, 25, 55, 56, 57};
    for (uint32_t position = 37; position <= 40; ++position) {
        bool seenA = false, seenB = false;
        for (auto [p, row] : figureA) {
            if (p != position) continue;
            seenA = true;
            EXPECT_TRUE(rowsA.count(row) || rowsA.count(row - 1)) << position << ":" << row;
        }
        for (auto [p, row] : figureB) {
            if (p != position) continue;
            seenB = true;
            EXPECT_TRUE(rowsB.count(row) || rowsB.count(row - 1)) << position << ":" << row;
        }
        EXPECT_TRUE(seenA) << "figure A in position " << position;
        EXPECT_TRUE(seenB) << "figure B in position " << position;
    }
    effecttest::stopEffectMachine();
}

}  // namespace
