// The palette fader: effects put the colours they want into targetPalette and start a fade; the retrace
// timer's in-retrace callback moves the palette one step a frame and writes it to the DAC.
#pragma once

#include <cstdint>

// The colours a fade aims at (times its scale), 768 6-bit components. Written by the main sequence and
// the effects; allocated by the loading step.
extern uint8_t* targetPalette;
// The colours the fader computed last (those on screen while a fade runs); set at once by flashFade.
extern uint8_t* currentPalette;
// Running value of each of the 768 components during a fade, 0.0 to 63.0.
extern float* fadeLevels;
// Increment of each component per step.
extern float* fadeDeltas;
// Steps still to run; 0 when idle. Written by fadeTo (last) and fadeStep.
extern int32_t fadeStepsLeft;

// Starts a fade from currentPalette toward targetPalette * scale over `steps` frames (steps <= 0: one).
void fadeTo(float scale, int32_t steps);
// Sets currentPalette at once to targetPalette + offset (clamped to 0..63), then fades back to
// targetPalette over `steps` frames.
void flashFade(int32_t offset, int32_t steps);
// The in-retrace callback: one step of the running fade, written to the DAC; nothing while idle.
void fadeStep();

// The presets.
void fadeOutSlow();  // fadeTo(0.0, 40)
void fadeOutFast();  // fadeTo(0.0, 10)
void fadeInSlow();   // fadeTo(1.0, 100)
void fadeInFast();   // fadeTo(1.0, 10)
void flashWhite();   // flashFade(63, 15)
void flashSoft();    // flashFade(15, 20)
