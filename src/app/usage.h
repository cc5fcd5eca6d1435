// The program's help: one table of options that both --help and the manual page are made from.
#pragma once

#include <string>

// One option as the help shows it.
struct OptionHelp {
    const char* name;      // "--data"
    const char* argument;  // "DIR", or "" when the option takes none
    const char* text;      // what it does, one paragraph
};

// The options, in the order the help lists them; ends with an entry whose name is null.
extern const OptionHelp optionHelp[];

// The usage text printed by --help.
const char* usageText();

// The manual page korvex.6 in roff, from the same table.
std::string manPage(const char* version);
