// Supported video modes of the attached monitor: the 25-entry mode table,
// built from the monitor's EDID block or, failing that, from the display
// driver's mode list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "hvx/bytes.h"

namespace monci {

inline constexpr size_t kModeEntries = 25;
inline constexpr size_t kFixedModes = 17;       // established timings + manufacturer's
inline constexpr size_t kDriverModeLimit = 24;  // filled entries the driver may reach
inline constexpr uint32_t kDriverModeNumbers = 250;

// Scan type of a mode entry.
enum Scan : uint32_t { kScanUnknown = 0, kScanNonInterlaced = 1, kScanInterlaced = 2 };

struct ModeEntry {
    uint32_t h = 0;          // horizontal resolution
    uint32_t v = 0;          // vertical resolution
    uint32_t refresh = 0;    // Hz
    uint32_t supported = 0;  // 1 when the monitor or driver offers it
    uint32_t scan = 0;       // Scan
    uint32_t lowest = 0;     // lowest refresh of the same resolution
    uint32_t highest = 0;    // highest refresh of the same resolution
    friend bool operator==(const ModeEntry&, const ModeEntry&) = default;
};

using ModeTable = std::array<ModeEntry, kModeEntries>;

struct DisplayMode {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t frequency = 0;
};

// The display driver's mode list: Mode(n) for n = 0, 1, ... until it
// answers false.
class DriverModes {
public:
    virtual ~DriverModes() = default;
    virtual bool Mode(uint32_t n, DisplayMode& out) = 0;
};

// EDID 1.x base block (VESA E-EDID): 128 bytes, fixed header, checksum.
inline constexpr size_t kEdidSize = 128;
bool EdidUsable(hvx::ByteView edid);

// Entries 0..16 as they start, before any source marks them supported.
ModeTable FixedModeTable();

// Marks the established timings and the manufacturer's timing and fills
// entries 17..24 from the standard timings of a usable EDID block.
void AddEdidModes(ModeTable& table, hvx::ByteView edid);

// Marks or appends the driver's modes; true when at least one was listed.
bool AddDriverModes(ModeTable& table, DriverModes& driver);

// Supported first, then horizontal, vertical, refresh ascending; then the
// lowest and highest refresh of each resolution.
void SortAndRange(ModeTable& table);

// The whole build. record: the monitor record of HVXHCI request 20 when the
// request succeeded, empty otherwise.
ModeTable BuildModeTable(hvx::ByteView record, DriverModes& driver);

uint32_t SupportedCount(const ModeTable& table);

}  // namespace monci
