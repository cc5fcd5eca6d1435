// Where the show's three files come from, and how they and the program's outputs are opened.
#pragma once

#include <cstdio>
#include <string>

namespace host {

// Sets the directories searched after the current one: the one chosen with --data (first, may be empty)
// and the build's or installation's default data set.
void setDataDirectories(const std::string& chosen, const std::string& fallback);

// Where a data file was looked for, for a message: "/home/ann (the current directory) or
// /usr/share/korvex (the default data set)", or "DIR (--data)".
std::string dataFileSearchPlaces();

// Opens a file the show reads (song, data file, font). Only a regular file is opened: a FIFO would block
// the open for ever and a directory reads as nothing. Null with *reason set ("No such file or directory",
// "is a directory", "not a regular file (a FIFO)") otherwise.
std::FILE* openRegularFile(const std::string& path, std::string* reason);

// How an output file (WAV, PNG, video) is written: a regular file, or a new one, goes to path + ".part"
// and is renamed when complete, so no half file is ever under its name; anything else (a device such as
// /dev/null, a pipe, a terminal) is written straight, and never renamed or removed.
struct OutputTarget {
    std::string path;       // the name asked for
    std::string writing;    // the name written to: path + ".part", or path itself when straight
    bool straight = false;  // written in place
};

// Chooses how `path` is written; false with *error set when it cannot be (a directory, an empty name).
bool planOutput(const std::string& path, OutputTarget* target, std::string* error);

// Puts a completed output under its name (nothing to do for a straight one); false with *error set.
bool commitOutput(const OutputTarget& target, std::string* error);

// Removes a partial output (a straight one is left alone).
void discardOutput(const OutputTarget& target);

}  // namespace host
