// Where the show's three files come from.
#pragma once

#include <string>

namespace host {

// Sets the directories searched after the current one: the one chosen with --data (first, may be empty)
// and the build's or installation's default data set.
void setDataDirectories(const std::string& chosen, const std::string& fallback);

// Where a data file was looked for, for a message: "/home/ann (the current directory) or
// /usr/share/korvex (the default data set)", or "DIR (--data)".
std::string dataFileSearchPlaces();

}  // namespace host
