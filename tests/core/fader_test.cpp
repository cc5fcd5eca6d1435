// The fader's arithmetic: float steps, clamping, the step count, flashes, and what reaches the DAC.
#include <gtest/gtest.h>

#include <cstring>

#include "core/fader.h"
#include "platform/display.h"

namespace {

// Fader buffers of its own, so the tests need no loading step.
class FaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        targetPalette = target;
        currentPalette = current;
        fadeLevels = levels;
        fadeDeltas = deltas;
        fadeStepsLeft = 0;
        std::memset(target, 0, sizeof target);
        std::memset(current, 0, sizeof current);
        std::memset(host::display.dac, 0x2A, sizeof host::display.dac);
    }
    // Runs the in-retrace callback n times.
    static void steps(int n) {
        for (int i = 0; i < n; ++i) fadeStep();
    }

    uint8_t target[768];
    uint8_t current[768];
    float levels[768];
    float deltas[768];
};

TEST_F(FaderTest, FadeUpFromZeroToNineteenEndsOneShortInFloat) {
    target[0] = 19;
    target[1] = 63;
    fadeTo(1.0f, 15);
    steps(14);
    EXPECT_EQ(fadeStepsLeft, 1);
    steps(1);
    EXPECT_EQ(fadeStepsLeft, 0);
    EXPECT_FLOAT_EQ(levels[0], 18.999998f);
    EXPECT_EQ(current[0], 18);  // truncated, one below the goal
    EXPECT_EQ(current[1], 63);  // clamped at the top
    EXPECT_EQ(host::display.dac[0], 18);
}

TEST_F(FaderTest, FadeToScaleZeroEndsAtExactlyZero) {
    for (int i = 0; i < 768; ++i) current[i] = target[i] = static_cast<uint8_t>(i % 64);
    fadeTo(0.0f, 40);
    steps(40);
    for (int i = 0; i < 768; ++i) ASSERT_EQ(current[i], 0) << i;
    for (int i = 0; i < 768; ++i) ASSERT_EQ(host::display.dac[i], 0) << i;
}

TEST_F(FaderTest, NonPositiveStepsTakeExactlyOneFrame) {
    for (int stepsGiven : {0, -5}) {
        target[3] = 40;
        current[3] = 0;
        fadeTo(1.0f, stepsGiven);
        EXPECT_EQ(fadeStepsLeft, 1);
        steps(1);
        EXPECT_EQ(current[3], 40) << stepsGiven;
        EXPECT_EQ(fadeStepsLeft, 0);
    }
}

TEST_F(FaderTest, FlashClampsAndEasesBackToTarget) {
    struct Case {
        uint8_t target;
        int32_t offset;
        uint8_t flashed;
    };
    const Case cases[] = {{0, 63, 63}, {30, 63, 63}, {10, 15, 25}, {60, 15, 63}, {10, -20, 0}, {30, -20, 10}};
    for (const Case& c : cases) {
        target[0] = c.target;
        host::display.dac[0] = 0x2A;
        flashFade(c.offset, 15);
        EXPECT_EQ(current[0], c.flashed) << int(c.target) << " " << c.offset;
        EXPECT_EQ(host::display.dac[0], 0x2A) << "a flash writes nothing to the DAC before the next retrace";
        steps(15);
        EXPECT_NEAR(current[0], c.target, 1) << int(c.target) << " " << c.offset;
    }
}

TEST_F(FaderTest, IdleFaderWritesNothingAndNextFadeStartsFromCurrentPalette) {
    steps(3);
    for (uint8_t v : host::display.dac) ASSERT_EQ(v, 0x2A);
    // An effect wrote other colours straight to the DAC; the fade starts from currentPalette all the same.
    current[0] = 50;
    target[0] = 50;
    fadeTo(0.0f, 2);
    steps(1);
    EXPECT_EQ(current[0], 25);
    EXPECT_EQ(host::display.dac[0], 25);
}

TEST_F(FaderTest, PresetsStartTheirFades) {
    struct Case {
        void (*preset)();
        int32_t steps;
        uint8_t firstStepValue;  // component 0 after one step, from 0 toward 60 or from 60 toward 0
    };
    target[0] = 60;
    const Case cases[] = {
        {fadeOutSlow, 40, 58}, {fadeOutFast, 10, 54}, {fadeInSlow, 100, 0}, {fadeInFast, 10, 6}};
    for (const Case& c : cases) {
        current[0] = (c.preset == fadeInSlow || c.preset == fadeInFast) ? 0 : 60;
        c.preset();
        EXPECT_EQ(fadeStepsLeft, c.steps);
        steps(1);
        EXPECT_EQ(current[0], c.firstStepValue);
    }
    flashWhite();
    EXPECT_EQ(current[0], 63);
    EXPECT_EQ(fadeStepsLeft, 15);
    target[0] = 20;
    flashSoft();
    EXPECT_EQ(current[0], 35);
    EXPECT_EQ(fadeStepsLeft, 20);
}

}  // namespace
