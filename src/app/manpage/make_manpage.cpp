// Writes the manual page korvex.6 to standard output, from the table that --help prints.
#include <cstdio>

#include "app/usage.h"

int main() {
    std::fputs(manPage(KORVEX_VERSION).c_str(), stdout);
    return 0;
}
