// The collectors of the ten run steps, as one table in step order: the
// category's name, its mask bit, the console row its step begins with, the
// agent data items its server routine reads and the routine of each mode.
// The run driver runs the steps from it, the build names the fuzz targets
// (collect_<name>_fuzz) and the test programs (collect_<name>_tests) from
// its names, and the fuzz targets feed the data items it lists.
//
// Each routine returns 0 when its MIF data were written and a nonzero
// status otherwise.
#pragma once

#include <cstdint>
#include <string_view>

#include "collect/driver.h"
#include "collect/run.h"

namespace collect {

// Placeholder of a step without a collector in the current mode: prints
// "Not available...." (row 7) to the console and returns 1.
int ReportNotAvailable(Run& run);

// Where the note after a "not available" comment goes.
enum class NoteTo { kConsole, kMif };

// How every collector says that data are not there: the MIF comment, then
// the note (to the console or to the MIF output), each written when not
// empty; several collectors give the console the comment itself. Returns
// status, for the collector to return.
int NotAvailable(Run& run, int status, std::string_view comment, std::string_view note = {},
                 NoteTo to = NoteTo::kConsole);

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

struct CollectorDef {
    const char* name;          // "equipment", "health", ...
    uint32_t bit;              // category mask bit
    int progressRow;           // console row printed as the step begins
    Collector server;          // ReportNotAvailable where a mode has none
    Collector desktop;
    // Every data item the server routine may read, of either path table.
    static constexpr int kMaxTables = 11;
    uint8_t tableCount;
    uint8_t tables[kMaxTables];

    Collector Routine(bool desktopMode) const { return desktopMode ? desktop : server; }
};

constexpr int kSteps = 10;
extern const CollectorDef kCollectors[kSteps];

// The row of a name; null for a name the table does not hold.
const CollectorDef* FindCollector(std::string_view name);

}  // namespace collect
