// The host's version word as a year: 2025 + ((word - 0x19000000) mod 2^32) / 0x1000000, so every
// word gives 2025 or later (words below 0x19000000 give 2256 to 2280).
#pragma once
#include <cstdint>

constexpr int HostYearOf(uint32_t word) {
    return 2025 + int((word - 0x19000000u) / 0x1000000u);
}
