// The memory primitives every effect builds, clears and presents its frames with. No routine checks
// bounds: callers keep to the stated contracts.
#pragma once

#include <cstddef>
#include <cstdint>

// Copies `length` bytes from src + srcOffset to dst, ascending; the two never overlap.
void copyBlock(const uint8_t* src, uint8_t* dst, uint32_t length, uint32_t srcOffset);

// Copies bytes from..to-1 of src to the same offsets of dst in 4-byte units: (to - from) / 4 units, so
// the last (to - from) mod 4 bytes are left alone. The caller keeps to - from >= 4.
void copyRange(const uint8_t* src, uint8_t* dst, uint32_t from, uint32_t to);

// Writes `value` to bytes from..to-1 of dst in 4-byte units, (to - from) / 4 of them, as copyRange.
void fillRange(uint8_t* dst, uint32_t from, uint32_t to, uint8_t value);

// Writes `count` 32-bit words of `value` from dst on (native byte order). The caller keeps count >= 1.
void fillDwords(uint8_t* dst, uint32_t count, uint32_t value);
