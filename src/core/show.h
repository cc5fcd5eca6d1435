// The main sequence: the whole run from the sound set-up to the exit prompt.
#pragma once

// Runs the show; returns the exit status (0). A sound library error ends the program with status 255
// from wherever it happens.
int showMain();
