// What HVXHCI is to its callers, platform-free: the result of a call that
// cannot be made, the version word, and the layout of the video monitor
// record that collect and monci both read.
//
// The entry points and their binding are in edge/include/hvx/edge/hci.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hvx::hci {

// Result of a request when the library or its entry point is not there.
inline constexpr int kUnavailable = 6;

// The version word of HHCIGetVersion: major version in the high 16 bits,
// minor version in the low 16 bits (3.01 is 0x00030001).
constexpr uint32_t VersionWord(uint16_t major, uint16_t minor) {
    return static_cast<uint32_t>(major) << 16 | minor;
}

// Whether a library of version word `word` is major.minor or later.
constexpr bool VersionAtLeast(uint32_t word, uint16_t major, uint16_t minor) {
    const uint32_t haveMajor = word >> 16, haveMinor = word & 0xFFFFu;
    return haveMajor > major || (haveMajor == major && haveMinor >= minor);
}

// The video monitor record: request 20, key = monitor number (0 to 7),
// 480 bytes, little-endian. Offsets in bytes from the start of the record.
namespace monitor {
inline constexpr int kRequest = 20;
inline constexpr size_t kRecordSize = 480;
inline constexpr int kMaxMonitors = 8;

inline constexpr size_t kDescription = 0;     // text, 128
inline constexpr size_t kDescriptionMax = 128;
inline constexpr size_t kPresent = 128;       // 32-bit, 0: no monitor at this index
inline constexpr size_t kPresentLen = 4;
inline constexpr size_t kEdid = 132;          // 128-byte EDID block
inline constexpr size_t kEdidLen = 128;
inline constexpr size_t kName = 260;          // text, 128: the product name
inline constexpr size_t kNameMax = 128;
inline constexpr size_t kSerial = 388;        // text, 48
inline constexpr size_t kSerialMax = 48;
inline constexpr size_t kMaxHorizontal = 445; // unsigned 16-bit, pixels
inline constexpr size_t kMaxVertical = 447;   // unsigned 16-bit, pixels
// The EDID version field, 16-bit: revision at 451 (low byte), version at
// 452 (high byte).
inline constexpr size_t kEdidVersionWord = 451;
inline constexpr size_t kEdidRevision = 451;
inline constexpr size_t kEdidVersion = 452;
inline constexpr size_t kFrequency = 453;     // four unsigned bytes
inline constexpr size_t kFrequencyLen = 4;
inline constexpr size_t kMaker = 459;         // text, 4: three letters and NUL
inline constexpr size_t kMakerMax = 4;
inline constexpr size_t kFault = 467;         // six fault management bytes
inline constexpr size_t kFaultCount = 6;

static_assert(kEdid + kEdidLen == kName, "the EDID block ends where the name begins");
static_assert(kFault + kFaultCount <= kRecordSize, "every field lies inside the record");
}  // namespace monitor

}  // namespace hvx::hci
