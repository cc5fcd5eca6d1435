// Frames of three effects drawn the way the show draws them, for the export: they show how the data looks
// in use (block 10's shades under the landscape, block 5 and the ball's tables, the font over block 7).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data_set.h"

namespace gen {

// The landscape after `frames` steps of the camera, without trails, with figure A pasted over it.
IndexedImage landscapeFrame(const DataSet& set, int frames);

// The ball with its counters at `scroll` (and its negation), the light phases and the radius, and figure A.
IndexedImage ballFrame(const DataSet& set, int scroll, float phaseX, float phaseY, int radius);

// Centred caption lines (row, text) over block 7, and "greetings" / "to" when asked.
IndexedImage captionFrame(const DataSet& set, const std::vector<std::pair<int, std::string>>& centred,
                          bool greetings);

// The credits' page `page` (0 for the first) as the credits effect shows it when all its lines are up,
// from the effect's own lines.
IndexedImage creditsFrame(const DataSet& set, int page);

}  // namespace gen
