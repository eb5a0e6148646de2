// The collector routines of the ten run steps. Each returns 0 when its MIF
// data were written and a nonzero status otherwise.
#pragma once

#include "collect/run.h"

namespace collect {

// Placeholder of a step without a collector in the current mode: prints
// "Not available...." (row 7) to the console and returns 1.
int ReportNotAvailable(Run& run);

// Server mode.
int CollectServerEquipment(Run& run);
int CollectHealth(Run& run);
int CollectDriveArray(Run& run);
int CollectStorageSystems(Run& run);
int CollectServerScsi(Run& run);
int CollectSoftwareVersions(Run& run);
int CollectRemoteBoard(Run& run);
int CollectCluster(Run& run);

// Desktop mode.
int CollectDesktopEquipment(Run& run);
int CollectIde(Run& run);
int CollectMonitor(Run& run);
int CollectDesktopScsi(Run& run);

}  // namespace collect
