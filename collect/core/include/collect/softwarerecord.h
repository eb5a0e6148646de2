// The host agent's software version table: the layout of its records, which
// the software version collector reports, and the early-agent rule, which
// the start-up applies to the same records before the first collector runs.
#pragma once

#include <cstddef>
#include <cstdint>

#include "collect/access.h"
#include "hvx/bytes.h"

namespace collect {

// Data item of the software version table.
inline constexpr int kSoftwareVersionTable = 75;

// A software version record. Offsets in bytes from the start of the record.
namespace software {
inline constexpr size_t kType = 4;             // unsigned byte
inline constexpr uint8_t kReportedType = 2;    // only records of this type are reported
inline constexpr size_t kName = 6;             // text within bytes 6 to 132
inline constexpr size_t kNameMax = 127;
inline constexpr size_t kDescription = 133;    // text within bytes 133 to 521
inline constexpr size_t kDescriptionMax = 389;
inline constexpr size_t kVersion = 522;        // text to the record end

static_assert(kName + kNameMax == kDescription, "the description follows the name");
static_assert(kDescription + kDescriptionMax == kVersion, "the version follows the description");
}  // namespace software

// True when a software version record is one of the management agent at
// version 3.40 or before: a record of the reported type whose name begins
// with HVXMGMT.EXE and whose version, as text over its first four
// characters, sorts at or before "3.40" (both without regard to case, in
// the order of hvx/text.h). Such agents store bays and disk serial numbers
// differently.
bool IsEarlyAgentRecord(hvx::ByteView record);

// Whether any record of the software version table is an early agent's.
bool EarlyAgents(const RecordTable& versions);

}  // namespace collect
