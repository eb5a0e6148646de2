// IDE devices through HVXHCI (switch /IDE).
#pragma once

#include <cstdint>
#include <string_view>

namespace collect {

// Message table row of the type text of a peripheral device type code; a
// processor (3) whose name holds "SERVALON" is a storage system.
int IdeTypeRow(uint8_t code, std::string_view device_name);
std::string_view IdeExtendedTypeText(uint8_t code);

}  // namespace collect
