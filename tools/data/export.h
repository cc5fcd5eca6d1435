// Export of the data set as PNG pictures for people: every picture block, every warp map, the ball's
// tables, the font and one contact sheet with all of them.
#pragma once

#include <string>

#include "data_set.h"

namespace gen {

// Writes the PNG files into dir (which exists). Throws std::runtime_error when a file cannot be written.
void exportDataSet(const DataSet& set, const std::string& dir, const Progress& progress);

}  // namespace gen
