// The palette fader. Components are 768 independent bytes; levels and deltas are 32-bit floats, and the
// deltas are computed at the precision in force, as the show's floating-point unit did.
#include "core/fader.h"

#include <cstdio>
#include <string>

#include "core/precision.h"
#include "platform/platform.h"
#include "platform/trace.h"

uint8_t* targetPalette = nullptr;
uint8_t* currentPalette = nullptr;
float* fadeLevels = nullptr;
float* fadeDeltas = nullptr;
int32_t fadeStepsLeft = 0;
bool extendedPrecision = false;

namespace {

// The fade itself, shared by fadeTo and flashFade.
template <typename Real>
void startFadeAt(float scale, int32_t steps) {
    Real r = Real{1} / static_cast<Real>(steps);
    for (int i = 0; i < 768; ++i) {
        fadeLevels[i] = currentPalette[i];
        Real goal = static_cast<Real>(targetPalette[i]) * static_cast<Real>(scale);
        fadeDeltas[i] = static_cast<float>((goal - static_cast<Real>(currentPalette[i])) * r);
    }
}

void startFade(float scale, int32_t steps) {
    if (steps <= 0) steps = 1;
    if (extendedPrecision) {
        startFadeAt<long double>(scale, steps);
    } else {
        startFadeAt<double>(scale, steps);
    }
    fadeStepsLeft = steps;  // last: the callback never steps a half-built fade
}

}  // namespace

void fadeTo(float scale, int32_t steps) {
    char fields[64];
    std::snprintf(fields, sizeof fields, ",\"scale\":%g,\"steps\":%d", static_cast<double>(scale), steps);
    traceEvent("fade", fields);
    startFade(scale, steps);
}

void flashFade(int32_t offset, int32_t steps) {
    traceEvent("flash", ",\"offset\":" + std::to_string(offset) + ",\"steps\":" + std::to_string(steps));
    for (int i = 0; i < 768; ++i) {
        int32_t v = targetPalette[i] + offset;
        currentPalette[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 63 ? 63 : v);
    }
    startFade(1.0f, steps);
}

void fadeStep() {
    if (fadeStepsLeft <= 0) return;
    fadeStepsLeft -= 1;
    for (int i = 0; i < 768; ++i) {
        float level =
            fadeLevels[i] + fadeDeltas[i];  // a 32-bit float sum: 0 to 19 in 15 steps ends at 18.999998
        if (level < 0.0f) level = 0.0f;
        if (level > 63.0f) level = 63.0f;
        fadeLevels[i] = level;
        currentPalette[i] = static_cast<uint8_t>(level);  // truncation toward zero
    }
    writeDac(0, currentPalette, 768);
}

void fadeOutSlow() {
    fadeTo(0.0f, 40);
}
void fadeOutFast() {
    fadeTo(0.0f, 10);
}
void fadeInSlow() {
    fadeTo(1.0f, 100);
}
void fadeInFast() {
    fadeTo(1.0f, 10);
}
void flashWhite() {
    flashFade(63, 15);
}
void flashSoft() {
    flashFade(15, 20);
}
