// The SCSI device group, shared by the server collector (agent tables) and
// the desktop collector (HVXHCI address walk).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "collect/run.h"

namespace collect {

// Which collector writes the group: the two differ in the TPEM2 group name,
// the plain header style, the serial width and some value texts.
enum class ScsiSource { kServer, kDesktop };

// The values of one device group; an empty optional leaves the attribute
// out (it then takes no ID).
struct ScsiDeviceValues {
    std::string location;                  // "slot/id" or "controller/target"
    std::string name;                      // "vendor model"
    std::string_view type;
    std::string_view firmware;
    std::optional<std::string_view> bus_width;
    std::optional<std::string> disk_size;   // written together with hot_plug
    std::string_view hot_plug;
    std::optional<std::string_view> serial;
};

void WriteScsiGroup(Run& run, ScsiSource source, const ScsiDeviceValues& v);

// Device type text. The server tables carry the SCSI peripheral type + 2,
// HVXHCI the type itself; a processor whose model names a SERVALON
// enclosure is a storage system.
std::string_view ScsiServerTypeText(uint32_t code, std::string_view model);
std::string_view ScsiDesktopTypeText(uint32_t type, std::string_view model);

// Bus width code 2: 8-bit, 3: 16-bit; any other value is not reported.
std::optional<std::string_view> ScsiBusWidthText(uint32_t code);

// "Unknown" (server) or "N/A" (desktop) for codes other than 2 and 3.
std::string_view ScsiHotPlugText(uint8_t code, ScsiSource source);

// The MIF comment that opens the category.
inline constexpr char kScsiComment[] = "\n// SCSI Device Information //\n";

}  // namespace collect
