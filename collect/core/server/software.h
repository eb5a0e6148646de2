// The software version table of the host agent.
#pragma once

#include "hvx/bytes.h"

namespace collect {

// Data item of the software version table.
constexpr int kSoftwareVersionTable = 75;

// True when a software version record names the management agent
// HVXMGMT.EXE at version 3.40 or before (a record of type 2; name and
// version compared without regard to case, the version as text over its
// first four characters). Such agents store bays and disk serial numbers
// differently.
bool IsEarlyAgentRecord(hvx::ByteView record);

}  // namespace collect
