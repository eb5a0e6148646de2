// Video monitors through HVXHCI (switch /MON).
#pragma once

#include <cstdint>

namespace collect {

// Whether a library of this version reports frequency range, fault
// management and manufacturer: 3.30 and later.
bool MonitorLibraryHasEdidDetails(uint32_t version);

}  // namespace collect
