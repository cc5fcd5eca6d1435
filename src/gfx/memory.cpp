// The memory primitives. Whole 32-bit units, as the frames are moved on the original machine.
#include "gfx/memory.h"

#include <cstring>

void copyBlock(const uint8_t* src, uint8_t* dst, uint32_t length, uint32_t srcOffset) {
    std::memcpy(dst, src + srcOffset, length);
}

void copyRange(const uint8_t* src, uint8_t* dst, uint32_t from, uint32_t to) {
    uint32_t units = (to - from) / 4;  // truncated: a tail of 1 to 3 bytes is not copied
    std::memcpy(dst + from, src + from, size_t{units} * 4);
}

void fillRange(uint8_t* dst, uint32_t from, uint32_t to, uint8_t value) {
    uint32_t units = (to - from) / 4;  // truncated: a tail of 1 to 3 bytes is not written
    std::memset(dst + from, value, size_t{units} * 4);
}

void fillDwords(uint8_t* dst, uint32_t count, uint32_t value) {
    for (uint32_t i = 0; i < count; ++i) std::memcpy(dst + size_t{i} * 4, &value, 4);
}
