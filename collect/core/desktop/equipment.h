// Desktop standard equipment through HVXHCI: the request keys shared by the
// desktop collectors and the value rules of the system and memory groups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "collect/access.h"
#include "hvx/bytes.h"

namespace collect {

// A key of one 32-bit index (processor, IDE device, battery, PC card slot),
// or a selector whose first byte is the index (memory module, monitor); the
// bytes after the first are zero either way.
struct IndexKey {
    uint8_t bytes[4] = {};
    explicit IndexKey(uint32_t index) { hvx::put_le32(bytes, index); }
};

// A key of two 32-bit values (processor and cache level, PCI bus indices).
struct PairKey {
    uint8_t bytes[8] = {};
    PairKey(uint32_t first, uint32_t second) {
        hvx::put_le32(bytes, first);
        hvx::put_le32(bytes + 4, second);
    }
};

// The bound library, or one that answers every request with 1 when the run
// has none.
Hci& DesktopHci(Run& run);

// "03/27/99" -> "03/27/1999": the year from the seventh character on, with
// two-digit years 81 to 99 in the 1900s and 0 to 80 in the 2000s.
std::string RomRevisionText(std::string_view romDate);

// The hood removal record (16-bit year, month, day, hour 0-23, minute,
// second) on a 12-hour dial: "2001/05/17 03:04:05 PM".
std::string HoodRemovalText(hvx::ByteView record);

// Memory module texts from the type bits.
std::string_view ModuleFormText(uint8_t typeBits);
std::string_view ModuleCheckText(uint8_t typeBits);
std::string_view ModuleTechnologyText(uint8_t typeBits);

}  // namespace collect
