// The page's screen and keyboard: the presenter renders the emulated display at each retrace, the page
// takes the newest picture on each animation frame and hands key presses to the keyboard buffer (the
// functions the page calls are exported from page_screen.cpp).
#pragma once

namespace host::web {

// Adds the presenter to the retrace clock (after retraceInit).
void installPageScreen();

// Renders the display as it stands for the page's last picture (when the show ends between retraces, as
// after the exit prompt's last letter). Nothing when the presenter is not installed.
void presentFinalScreen();

}  // namespace host::web
