// The effect routines of the timeline. Each takes no arguments, owns the screen and the palette while it
// runs, and returns when the song leaves its stretch or a key is waiting (the key is not consumed).
#pragma once

#include <cstdint>

// Positions 37 to 40: the bump-mapped ball under a wandering light, with figures and soft flashes.
void bumpSphereEffect();

// Positions 12 to 15: a low flight over the shaded plasma landscape with trails and two figures.
void landscapeEffect();

// Positions 22 to 28: a full picture, then picture pieces and small pictures appearing on the beats.
void storyboardEffect();

// Positions 4 and 5: a picture revealed and hidden in three horizontal bands on beats, with white flashes.
void bandRevealEffect();

// Positions 6 to 9: four soft blobs in colour scanlines in the planar 256x480 mode, the retrace timer
// stopped meanwhile.
void blobFieldEffect();

// Positions 0 to 3: the turning picture with five poem lines one by one; ends in a flash, screen blank.
void poemEffect();

// Positions 10 and 11: credit pages over the turning picture, lines joining on beats, with flashes.
void creditsEffect();

// Positions 33 and 34: "greetings" "to", then the greeted groups one at a time over the turning picture.
void greetingsEffect();

// Positions 20 and 21: a picture flowing through the screen warp, dropping on accent rows.
void warpedScrollEffect();

// Positions 29 to 32: the warp with a colour-rotated picture, then a second picture scrolling backwards.
void warpedPicturesEffect();

// Positions 16 to 19: a sixteen-slice textured kaleidoscope that turns and breathes, leaving fading trails.
void kaleidoscopeEffect();

// Positions 35 and 36: the warp on the screen, then as the texture of a huge rotating square.
void rotatingSquareEffect();

// Positions 41 on: the closing picture, held until the song moves back or a key is pressed.
void endPictureEffect();
