// The viewer's skips to the next or previous part of the show, asked for in the window and taken by the
// show's timeline.
#pragma once

namespace host {

// Asks for `step` parts on (+1 next, -1 previous; steps add up until taken); any thread. False (and
// nothing asked) while the timeline does not run.
bool requestPartStep(int step);
// True while a skip waits to be taken.
bool partStepWaiting();

}  // namespace host
