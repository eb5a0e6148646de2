// 16-bit status convention of the agtsetup exports: callers compare the low
// 16 bits.
#pragma once

#include <cstdint>

namespace agtsetup {

inline constexpr uint16_t kStatusOk = 0;    // success, or "true" in a test
inline constexpr uint16_t kStatusFail = 5;  // failure, or "false" in a test

}  // namespace agtsetup
