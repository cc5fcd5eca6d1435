// Where the show's three files come from.
#pragma once

#include <string>

namespace host {

// Sets the directories searched after the current one: the one chosen with --data (first, may be empty)
// and the build's or installation's default data set.
void setDataDirectories(const std::string& chosen, const std::string& fallback);

}  // namespace host
