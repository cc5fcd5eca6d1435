// The landscape flight: its tables, the ray caster on maps of known shape, the trail, the song's events on
// a frame, and the whole effect on a headless machine with a song.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/clock.h"
#include "core/data_layout.h"
#include "core/fader.h"
#include "core/loading.h"
#include "core/precision.h"
#include "effects/effects.h"
#include "effects/landscape.h"
#include "gfx/plasma.h"
#include "headless_song.h"
#include "platform/keyboard.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/song_clock.h"
#include "test_files.h"

namespace {

TEST(LandscapeTables, StepTowardAndRaySteps) {
    extendedPrecision = false;
    buildLandscapeTables();
    EXPECT_TRUE(extendedPrecision) << "building the direction tables leaves extended precision in force";

    struct Step {
        uint8_t a, b, result;
    };
    for (const Step& s : {Step{0, 10, 1}, Step{10, 0, 9}, Step{7, 7, 7}, Step{255, 0, 254}, Step{0, 255, 1},
                          Step{255, 255, 255}, Step{128, 129, 129}}) {
        EXPECT_EQ(stepTowardTable[s.a * 256 + s.b], s.result) << int{s.a} << " toward " << int{s.b};
    }

    struct Ray {
        int e;
        int32_t x, y;
    };
    for (const Ray& r : {Ray{0, 0, 8323072}, Ray{1, 25535, 8323033}, Ray{256, 5885301, 5885301},
                         Ray{512, 8323072, 0}, Ray{768, 5885301, -5885301}, Ray{1024, 0, -8323072},
                         Ray{1536, -8323072, 0}, Ray{2047, -25535, 8323033}}) {
        EXPECT_EQ(rayStepX[r.e], r.x) << "entry " << r.e;
        EXPECT_EQ(rayStepY[r.e], r.y) << "entry " << r.e;
    }
}

TEST(BlendTrail, FollowsTheRenderedFrameOneStepAFrame) {
    buildLandscapeTables();
    struct Case {
        uint8_t shown, rendered;
        int frames;
        uint8_t after;
    };
    const Case cases[] = {{0, 10, 1, 1},   {0, 10, 9, 9},    {0, 10, 10, 10},
                          {0, 10, 30, 10}, {200, 0, 3, 197}, {64, 64, 5, 64}};
    for (const Case& c : cases) {
        std::vector<uint8_t> trail(64000, c.shown), terrain(64000, c.rendered), shown(64000, 0xEE);
        for (int f = 0; f < c.frames; ++f) blendTrail(trail.data(), terrain.data(), shown.data());
        EXPECT_EQ(trail[0], c.after) << int{c.shown} << " toward " << int{c.rendered} << ", " << c.frames;
        EXPECT_EQ(trail[63999], c.after);
        EXPECT_EQ(shown, trail) << "the shown frame is the trail";
    }
    // Frame by frame: 1, 2, 3 ... reaching 10 on the tenth.
    std::vector<uint8_t> trail(64000, 0), terrain(64000, 10), shown(64000);
    for (int f = 1; f <= 10; ++f) {
        blendTrail(trail.data(), terrain.data(), shown.data());
        ASSERT_EQ(shown[31999], f);
    }
}

// Camera places and view angles for the caster.
struct View {
    uint32_t x, y, angle;
};
const View kViews[] = {{0x7F000000, 0x7F000000, 0},
                       {0x12345678, 0xFEDCBA98, 1000},
                       {0xFF800000, 0x00400000, 2047},
                       {0, 0, 1700}};

class CastTerrain : public ::testing::Test {
  protected:
    void SetUp() override { buildLandscapeTables(); }
    std::vector<uint8_t> cast(const View& v) {
        std::vector<uint8_t> frame(64000, 0);
        castTerrain(frame.data(), v.x, v.y, v.angle);
        return frame;
    }
};

TEST_F(CastTerrain, FlatMapFillsRows102To199) {
    std::memset(plasmaMap, 0, sizeof plasmaMap);
    std::memset(plasmaShadeMap, 9, sizeof plasmaShadeMap);
    for (const View& v : kViews) {
        std::vector<uint8_t> frame = cast(v);
        for (int c = 0; c < 320; ++c) {
            for (int row = 0; row < 200; ++row) {
                ASSERT_EQ(frame[row * 320 + c], row >= 102 ? 9 : 0) << "column " << c << ", row " << row;
            }
        }
    }
}

TEST_F(CastTerrain, RowsZeroTo14StayEmptyWhateverTheMapsHold) {
    // The highest possible ground reaches row 15 in every column and no further.
    std::memset(plasmaMap, 255, sizeof plasmaMap);
    std::memset(plasmaShadeMap, 77, sizeof plasmaShadeMap);
    for (const View& v : kViews) {
        std::vector<uint8_t> frame = cast(v);
        for (int c = 0; c < 320; ++c) {
            ASSERT_EQ(frame[15 * 320 + c], 77) << c;
            for (int row = 0; row < 15; ++row) ASSERT_EQ(frame[row * 320 + c], 0) << c << ", " << row;
        }
    }
    // Rough ground of any height.
    uint32_t seed = 7;
    for (int i = 0; i < 65536; ++i) {
        seed = seed * 1664525u + 1013904223u;
        plasmaMap[i] = static_cast<uint8_t>(seed >> 24);
        plasmaShadeMap[i] = static_cast<uint8_t>(1 + (seed >> 16) % 255);
    }
    for (const View& v : kViews) {
        std::vector<uint8_t> frame = cast(v);
        EXPECT_TRUE(std::all_of(frame.begin(), frame.begin() + 15 * 320, [](uint8_t p) { return p == 0; }));
    }
}

TEST_F(CastTerrain, RaysCrossTheMapsEdgesWithoutASeam) {
    // The same ground moved by half the map, seen from a camera moved likewise, looks the same: the rays
    // from near the corner wrap across both edges.
    buildPlasmaMaps();
    std::vector<uint8_t> heights(plasmaMap, plasmaMap + 65536),
        shades(plasmaShadeMap, plasmaShadeMap + 65536);
    const View nearCorner[] = {{0xFE800000, 0xFFA00000, 300}, {0x00100000, 0xFF000000, 1200}};
    std::vector<std::vector<uint8_t>> before;
    for (const View& v : nearCorner) before.push_back(cast(v));
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int to = ((y + 128) & 255) * 256 + ((x + 128) & 255);
            plasmaMap[to] = heights[y * 256 + x];
            plasmaShadeMap[to] = shades[y * 256 + x];
        }
    }
    for (size_t i = 0; i < std::size(nearCorner); ++i) {
        const View& v = nearCorner[i];
        EXPECT_EQ(cast({v.x + 0x80000000u, v.y + 0x80000000u, v.angle}), before[i]) << "view " << i;
    }
}

// The caster as it was first written: each ray marches cell by cell, and a cell that hides it
// draws one screen row at a time, raising the ray's height by its distance and its slope by one step.
void marchRowByRow(uint8_t* target, uint32_t camX, uint32_t camY, uint32_t angle) {
    for (int32_t c = 0; c < 320; ++c) {
        const uint32_t e = (angle + static_cast<uint32_t>(c)) & 2047;
        uint32_t x = camX, y = camY, d = 0;
        int32_t h = 0x12C0000, s = -0x25800, row = 199;
        for (;;) {
            const uint32_t cell = ((y >> 24) << 8) | (x >> 24);
            if (d + 0x300 >= 0x2EE00) break;
            if (h + s > static_cast<int32_t>(plasmaMap[cell]) << 16) {
                x += static_cast<uint32_t>(rayStepX[e]);
                y += static_cast<uint32_t>(rayStepY[e]);
                h += s;
                d += 0x300;
            } else {
                target[row-- * 320 + c] = plasmaShadeMap[cell];
                h += static_cast<int32_t>(d);
                s += 0x300;
            }
        }
    }
}

TEST_F(CastTerrain, DrawsWhatTheRowByRowMarchDraws) {
    // Ground of every kind: random heights, the show's plasma, steep ridges, a lone spike; over a frame
    // whose pixels the caster does not reach, which must keep them.
    buildPlasmaMaps();
    const std::vector<uint8_t> plasma(plasmaMap, plasmaMap + 65536);
    uint32_t seed = 11;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int ground = 0; ground < 4; ++ground) {
        for (int i = 0; i < 65536; ++i) {
            const uint32_t r = next();
            plasmaShadeMap[i] = static_cast<uint8_t>(r >> 8);
            plasmaMap[i] = ground == 0   ? static_cast<uint8_t>(r >> 24)
                           : ground == 1 ? plasma[i]
                           : ground == 2 ? static_cast<uint8_t>((i & 15) * 17)
                                         : static_cast<uint8_t>(i == 0x8080 ? 255 : 0);
        }
        for (int view = 0; view < 16; ++view) {
            const View v{next(), next(), next() & 2047};
            std::vector<uint8_t> expected(64000, 0xC3), cast(64000, 0xC3);
            marchRowByRow(expected.data(), v.x, v.y, v.angle);
            castTerrain(cast.data(), v.x, v.y, v.angle);
            ASSERT_EQ(cast, expected) << "ground " << ground << ", view " << view;
        }
    }
}

// The effect's buffers and data of known content: dataBlock10's pixels are 100 to 199, with holes of
// colour 0 that show where the figures are transparent.
class LandscapeBuffers : public ::testing::Test {
  protected:
    void SetUp() override {
        block10_.assign(kDataBlockBytes[9], 0);
        for (size_t i = 0; i < 768; ++i) block10_[kImagePaletteOffset + i] = static_cast<uint8_t>(i % 61);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) block10_[kImagePixelsOffset + y * 320 + x] = figurePixel(x, y);
        spare_.assign(66314, 0);
        work_.assign(66314, 0xAB);
        dataBlock10 = block10_.data();
        spareImage = spare_.data();
        workImage = work_.data();
        targetPalette = target_;
        currentPalette = current_;
        fadeLevels = levels_;
        fadeDeltas = deltas_;
        fadeStepsLeft = 0;
    }
    void TearDown() override { dataBlock10 = spareImage = workImage = nullptr; }

    static uint8_t figurePixel(int x, int y) {
        return (x * 7 + y * 3) % 5 == 0 ? 0 : static_cast<uint8_t>(100 + (x + y) % 100);
    }
    // What a figure with source (sx, sy), size w x h, placed at (dx, dy) puts at frame pixel (x, y), or 0.
    static uint8_t figureAt(int x, int y, int sx, int sy, int w, int h, int dx, int dy) {
        if (x < dx || x >= dx + w || y < dy || y >= dy + h) return 0;
        return figurePixel(sx + x - dx, sy + y - dy);
    }
    static uint8_t figureA(int x, int y) { return figureAt(x, y, 79, 21, 113, 158, 103, 21); }
    static uint8_t figureB(int x, int y) { return figureAt(x, y, 193, 3, 120, 196, 98, 1); }

    std::vector<uint8_t> block10_, spare_, work_;
    uint8_t target_[768] = {}, current_[768] = {};
    float levels_[768] = {}, deltas_[768] = {};
};

TEST_F(LandscapeBuffers, EventsOnTheirRows) {
    struct Case {
        uint32_t p, r;
        char figure;        // 'A', 'B' or 0
        int32_t fadeSteps;  // the fade started: 0 none, 40 fade to black, 15 flash
    };
    const Case cases[] = {
        {12, 7, 'A', 0},  {13, 9, 'A', 0},  {15, 39, 'A', 0}, {12, 41, 'A', 0}, {14, 23, 'B', 0},
        {15, 25, 'B', 0}, {12, 55, 'B', 0}, {14, 57, 'B', 0}, {15, 55, 0, 0},   {15, 57, 0, 40},
        {14, 0, 0, 15},   {12, 0, 0, 0},    {12, 6, 0, 0},    {13, 10, 0, 0},   {12, 42, 0, 0},
        {12, 22, 0, 0},   {12, 58, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> frame(64000, 0);
        fadeStepsLeft = 0;
        landscapeEvents(c.p, c.r, frame.data());
        EXPECT_EQ(fadeStepsLeft, c.fadeSteps) << c.p << "/" << c.r;
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 320; ++x) {
                const uint8_t expected = c.figure == 'A'   ? figureA(x, y)
                                         : c.figure == 'B' ? figureB(x, y)
                                                           : 0;
                ASSERT_EQ(frame[y * 320 + x], expected) << c.p << "/" << c.r << " at " << x << ", " << y;
            }
        }
    }
}

// Pushes a key at the first retrace at which the song is heard at order 0, row `row` or later.
struct KeyAtRow final : host::RetraceObserver {
    explicit KeyAtRow(uint32_t r) : row(r) {}
    void onRetrace(uint64_t) override {
        uint32_t order = 0, r = 0;
        if (!pushed && host::songPlaceHeard(&order, &r) && order == 0 && r >= row) {
            host::keyPush(' ');
            pushed = true;
        }
    }
    uint32_t row;
    bool pushed = false;
};

// The whole effect on a headless machine: a song of 17 orders of 64 rows, 40 ms a row.
class LandscapeRun : public LandscapeBuffers {
  protected:
    void SetUp() override {
        LandscapeBuffers::SetUp();
        buildPlasmaMaps();
        auto dir = testfiles::freshDirectory();
        testfiles::writeModule(dir / "song.xm", 17, 64, 2, 125);
        ASSERT_TRUE(testfiles::startHeadlessSong(dir / "song.xm"));
        host::keySetAutoEnter(false);
    }
    void TearDown() override {
        testfiles::stopHeadlessSong();
        LandscapeBuffers::TearDown();
    }
    // Key pushers for the run; they live as long as the machine that calls them.
    KeyAtRow during_{8};
    KeyAtRow after_{12};
};

TEST_F(LandscapeRun, AKeyBeforeTheFirstPassEndsItBeforeAnythingIsDrawn) {
    std::memset(videoMemory, 0x55, 64000);
    host::keyPush(' ');
    landscapeEffect();
    EXPECT_TRUE(std::all_of(videoMemory, videoMemory + 64000, [](uint8_t p) { return p == 0; }));
    EXPECT_TRUE(std::all_of(work_.begin(), work_.end(), [](uint8_t p) { return p == 0xAB; }));
    EXPECT_TRUE(std::equal(block10_.begin(), block10_.end(), spare_.begin()));
    EXPECT_EQ(std::memcmp(target_, block10_.data() + kImagePaletteOffset, 768), 0);
    EXPECT_TRUE(std::all_of(current_, current_ + 768, [](uint8_t v) { return v == 63; })) << "flashed";
    EXPECT_EQ(fadeStepsLeft, 15);
    EXPECT_TRUE(extendedPrecision);
    EXPECT_TRUE(host::keyWaiting()) << "the key is left for the timeline";
}

TEST_F(LandscapeRun, FiguresAreOnlyInTheShownFrame) {
    // Stopped during rows 7 to 9: the last frame shows figure A over the landscape.
    host::retraceAddObserver(&during_);
    landscapeEffect();
    EXPECT_TRUE(std::all_of(videoMemory, videoMemory + 64000, [](uint8_t p) { return p == 0; }));
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint8_t shown = work_[y * 320 + x];
            if (figureA(x, y) != 0) {
                ASSERT_EQ(shown, figureA(x, y)) << x << ", " << y;
            } else {
                ASSERT_LE(shown, 64) << "landscape only at " << x << ", " << y;
            }
        }
    }
    for (int row = 0; row < 15; ++row) {
        for (int x = 0; x < 320; ++x) {
            if (figureA(x, row) == 0) {
                ASSERT_EQ(work_[row * 320 + x], 0) << "sky at " << x << ", " << row;
            }
        }
    }
    // Three rows on, the trail has never seen the figure: every pixel is landscape, 0 to 64.
    ASSERT_EQ(readKey(), ' ');
    host::retraceAddObserver(&after_);
    landscapeEffect();
    EXPECT_TRUE(std::all_of(work_.begin(), work_.begin() + 64000, [](uint8_t p) { return p <= 64; }));
    EXPECT_TRUE(std::any_of(work_.begin(), work_.begin() + 64000, [](uint8_t p) { return p > 0; }));
}

}  // namespace
