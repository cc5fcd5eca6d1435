// A frame of the landscape flight drawn the way the show draws it, for the export: the show's plasma
// terrain coloured with block 10's shades, and figure A pasted over it.
#pragma once

#include "data_set.h"

namespace gen {

// The landscape after `frames` steps of the camera, without trails.
IndexedImage landscapeFrame(const DataSet& set, int frames);

}  // namespace gen
