// Ending the show early, from the loading step's failures.
#pragma once

// Closes the sound library, traces the exit and ends the program with `status`.
[[noreturn]] void endShow(int status);
