// The end of a window run whose display goes away (the X server gone, the window destroyed by another
// client). libX11 would otherwise call exit(), whose static destructors run while the show's thread still
// uses what they destroy.
#pragma once

namespace host {

// Under the X11 video driver (after SDL's video is up): a lost connection or an X error ends the program
// with one line, the captures completed up to that point and status 1. Elsewhere does nothing.
void endRunOnDisplayLoss();

}  // namespace host
