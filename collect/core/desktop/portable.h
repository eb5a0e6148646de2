// The parts of a portable computer: batteries, PC card slots and the docking
// station. Run at the end of the desktop standard equipment; each group
// takes the run's next group ID.
#pragma once

#include <string>
#include <string_view>

#include "collect/run.h"

namespace collect {

void CollectPortableBatteries(Run& run);
void CollectPcCardSlots(Run& run);
void CollectDockingStation(Run& run);

// A docking station serial number or asset tag field: the printable ASCII
// characters up to the first other byte, without trailing blanks.
std::string DockIdText(std::string_view field);

}  // namespace collect
