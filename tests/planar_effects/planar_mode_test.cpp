// The planar 256x480 mode: the register program, the byte-to-pixel layout through the plane mask, the
// two pages, the display start taken at the retrace, the 59.94 Hz retrace and the way back to mode 13h.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effects/planar_mode.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "platform/retrace.h"
#include "platform/vga_ports.h"

namespace {

using host::display;

// 8-bit colours of the picture: DAC colours 5 and 7 as the tests set them, and black.
const std::vector<int> kRed = {255, 0, 0};
const std::vector<int> kGreen = {0, 255, 0};
const std::vector<int> kBlack = {0, 0, 0};

// The colour of pixel (x, y) of a picture.
std::vector<int> pixelAt(const host::Picture& picture, int x, int y) {
    const uint8_t* p = &picture.rgb[(static_cast<size_t>(y) * picture.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// Renders what the monitor shows now.
host::Picture shown() {
    host::Picture picture;
    host::renderDisplay(display, false, picture);
    return picture;
}

// Renders the picture at every retrace, as the presenter and the screenshots do.
class PictureAtRetrace final : public host::RetraceObserver {
  public:
    void onRetrace(uint64_t) override { host::renderDisplay(display, false, last); }
    host::Picture last;
};

class PlanarModeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::retraceInit(host::virtualClock());
        setMode256x480();
        // Colours 5 and 7 stand out from black.
        const uint8_t red[3] = {63, 0, 0};
        const uint8_t green[3] = {0, 63, 0};
        writeDac(5, red, 3);
        writeDac(7, green, 3);
    }
    void TearDown() override { host::retraceInit(host::virtualClock()); }
};

TEST(PlanarRegisters, ModeSetUnlocksAndProgramsTheAdapter) {
    setVideoMode(0x13);
    // Mode 13h locks CRT controller registers 0 to 7: a plain write does nothing.
    writePort(kCrtcIndex, 0x01);
    writePort(0x3D5, 0x3F);
    EXPECT_EQ(readPort(0x3D5), 0x4F);

    setMode256x480();
    EXPECT_EQ(display.mode, host::DisplayMode::Planar);
    EXPECT_EQ(display.vga.miscOutput, 0xE3);
    const uint8_t crtc[][2] = {{0x00, 0x5F}, {0x01, 0x3F}, {0x04, 0x4E}, {0x06, 0x0D}, {0x07, 0x3E},
                               {0x09, 0x40}, {0x10, 0xEA}, {0x11, 0xAC}, {0x12, 0xDF}, {0x13, 0x20},
                               {0x14, 0x00}, {0x15, 0xE7}, {0x16, 0x06}, {0x17, 0xE3}};
    for (const auto& r : crtc) EXPECT_EQ(display.vga.crtc[r[0]], r[1]) << "CRTC " << int{r[0]};
    EXPECT_EQ(display.vga.sequencer[1], 0x01);
    EXPECT_EQ(display.vga.sequencer[4], 0x06);
    EXPECT_EQ(display.vga.sequencer[2], 0x0F) << "the plane mask stays as mode 13h set it";
    EXPECT_EQ(display.vga.graphics[5], 0x40);
    EXPECT_EQ(display.vga.graphics[6], 0x05);
    // The last value of 0x11 locks registers 0 to 7 again.
    writePort(kCrtcIndex, 0x00);
    writePort(0x3D5, 0x12);
    EXPECT_EQ(display.vga.crtc[0], 0x5F);
}

TEST_F(PlanarModeTest, ByteWritesFillFourPixelsOfTheirRowInEitherPage) {
    struct Case {
        uint32_t page;
        int y;
        int b;
    };
    const Case cases[] = {{kPlanarPage0, 0, 0}, {kPlanarPage0, 17, 9},   {kPlanarPage0, 479, 63},
                          {kPlanarPage1, 0, 0}, {kPlanarPage1, 240, 31}, {kPlanarPage1, 479, 63}};
    for (const Case& c : cases) {
        fillVideoWindow(0, 0, 65536);
        uint8_t seven = 7;
        writeVideoWindow(c.page + 64 * c.y + c.b, &seven, 1);
        setDisplayStart(static_cast<uint16_t>(c.page));
        host::Picture picture = shown();
        ASSERT_EQ(picture.width, 256);
        ASSERT_EQ(picture.height, 480);
        for (int x = 4 * c.b - 1; x <= 4 * c.b + 4; ++x) {
            if (x < 0 || x > 255) continue;
            bool inside = x >= 4 * c.b && x <= 4 * c.b + 3;
            EXPECT_EQ(pixelAt(picture, x, c.y), inside ? kGreen : kBlack)
                << "page " << c.page << " row " << c.y << " x " << x;
        }
        if (c.y > 0) {
            EXPECT_EQ(pixelAt(picture, 4 * c.b, c.y - 1), kBlack);
        }
        // The other page does not have it.
        setDisplayStart(static_cast<uint16_t>(c.page ^ kPlanarPage1));
        EXPECT_EQ(pixelAt(shown(), 4 * c.b, c.y), kBlack);
    }
}

TEST_F(PlanarModeTest, PlaneMaskChoosesThePixelsOfAByte) {
    fillVideoWindow(0, 0, 65536);
    setPlaneMask(0x05);  // planes 0 and 2: pixels 4b and 4b + 2
    uint8_t five[2] = {5, 5};
    writeVideoWindow(64 * 10 + 3, five, 2);
    setDisplayStart(0);
    host::Picture picture = shown();
    for (int x = 12; x < 20; ++x) {
        bool lit = x % 4 == 0 || x % 4 == 2;
        EXPECT_EQ(pixelAt(picture, x, 10), lit ? kRed : kBlack) << x;
    }
    EXPECT_EQ(display.planes[1][64 * 10 + 3], 0);
    EXPECT_EQ(display.planes[2][64 * 10 + 4], 5);
}

TEST_F(PlanarModeTest, ClearingTheWindowClearsBothPagesAndEveryPlane) {
    fillVideoWindow(0, 0xAB, 65536);
    for (const auto& plane : display.planes) ASSERT_EQ(plane[0xFFFF], 0xAB);
    fillVideoWindow(0, 0, 65536);
    for (const auto& plane : display.planes) {
        for (uint8_t byte : plane) ASSERT_EQ(byte, 0);
    }
    // A write that runs past the window stops at its end.
    std::vector<uint8_t> bytes(32, 9);
    writeVideoWindow(0xFFF0, bytes.data(), bytes.size());
    EXPECT_EQ(display.planes[3][0xFFFF], 9);
    EXPECT_EQ(display.planes[3][0], 0);
}

TEST_F(PlanarModeTest, DisplayStartIsTakenAtTheRetrace) {
    fillVideoWindow(0, 0, 65536);
    fillVideoWindow(kPlanarPage0, 5, 30720);  // page 0 red
    fillVideoWindow(kPlanarPage1, 7, 30720);  // page 1 green
    PictureAtRetrace monitor;
    host::retraceAddObserver(&monitor);

    setDisplayStart(static_cast<uint16_t>(kPlanarPage1));
    waitRetrace();
    EXPECT_EQ(pixelAt(monitor.last, 100, 300), kGreen);

    // Written twice in one frame: the last value is the one shown from the next frame on.
    setDisplayStart(static_cast<uint16_t>(kPlanarPage1));
    setDisplayStart(static_cast<uint16_t>(kPlanarPage0));
    EXPECT_EQ(pixelAt(monitor.last, 100, 300), kGreen) << "still the frame before";
    waitRetrace();
    EXPECT_EQ(pixelAt(monitor.last, 100, 300), kRed);
    waitRetrace();
    EXPECT_EQ(pixelAt(monitor.last, 0, 479), kRed);
}

TEST_F(PlanarModeTest, RetracesAt5994HzInTheModeAnd70086HzAfterIt) {
    auto periodAfterTwoRetraces = [] {
        waitRetrace();  // the new period runs from the retrace after the mode change
        uint64_t before = host::retraceNowDots();
        waitRetrace();
        return host::retraceNowDots() - before;
    };
    EXPECT_EQ(periodAfterTwoRetraces(), 800u * 525u);

    fillVideoWindow(0, 5, 65536);
    setVideoMode(0x13);
    EXPECT_EQ(display.mode, host::DisplayMode::Mode13h);
    EXPECT_EQ(periodAfterTwoRetraces(), 800u * 449u);
    // Mode 13h with the video BIOS's colours and a blank screen.
    uint8_t defaults[768];
    host::loadDefaultPalette13h(defaults);
    EXPECT_EQ(std::memcmp(display.dac, defaults, 768), 0);
    host::Picture picture = shown();
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(picture.height, 200);
    for (const auto& plane : display.planes) EXPECT_EQ(plane[100], 0) << "a mode set clears video memory";
}

}  // namespace
