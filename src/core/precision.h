// The floating-point precision the show's arithmetic runs at. The show starts at double precision; the
// landscape's set-up reinitialises the floating-point unit, which leaves extended precision (64-bit
// mantissa) in force for the rest of the run.
#pragma once

// True once extended precision is in force; written only by the landscape's set-up.
extern bool extendedPrecision;
