// Server standard equipment: helpers shared with the tests.
#pragma once

#include <cstdint>
#include <string>

namespace collect {

// The "Board Rev" text of a board revision code: "N/A" for letter index 0,
// otherwise "<letters> ver <n>" with n = (code >> 6) + 1.
std::string BoardRevisionText(uint8_t code);

}  // namespace collect
