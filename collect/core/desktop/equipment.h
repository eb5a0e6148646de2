// Desktop standard equipment through HVXHCI: the value rules of the system
// and memory groups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "hvx/bytes.h"

namespace collect {

// "03/27/99" -> "03/27/1999": the year from the seventh character on, with
// two-digit years 81 to 99 in the 1900s and 0 to 80 in the 2000s.
std::string RomRevisionText(std::string_view rom_date);

// The hood removal record (16-bit year, month, day, hour 0-23, minute,
// second) on a 12-hour dial: "2001/05/17 03:04:05 PM".
std::string HoodRemovalText(hvx::ByteView record);

// Memory module texts from the type bits.
std::string_view ModuleFormText(uint8_t type_bits);
std::string_view ModuleCheckText(uint8_t type_bits);
std::string_view ModuleTechnologyText(uint8_t type_bits);

}  // namespace collect
