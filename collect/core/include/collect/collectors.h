// The collectors of the ten run steps, as one table in step order: the
// category's name, its mask bit, its switch, the console row its step
// begins with, its usage lines, the agent data items its server routine
// reads and the routine of each mode. The run driver runs the steps, parses
// the switches and prints the usage screens from it; the fuzz targets feed
// the data items it lists. The build finds a collector's test program
// (collect_<name>_tests) by its folder collect/tests/<name> and its fuzz
// target (collect_<name>_fuzz) by its seed folder; a native test checks
// that every row has them.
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

// One run step. Everything the driver, the switches and the usage screens
// know of a category comes from its row: adding a collector is its row, its
// entry points, its messages and its tests.
struct CollectorDef {
    const char* name;          // "equipment", "health", ...: names the test folder and fuzz target
    uint32_t bit;              // category mask bit
    int switch_row;            // message row of its switch name ("/SE")
    int progress_row;          // console row printed as the step begins
    // Its line on the usage screen of each mode (0: none). A screen lists
    // the lines of the categories in the order of their rows.
    int server_usage;
    int desktop_usage;
    Collector server;          // ReportNotAvailable where a mode has none
    Collector desktop;
    // Every data item the server routine may read, of either path table.
    static constexpr int kMaxTables = 11;
    uint8_t table_count;
    uint8_t tables[kMaxTables];

    Collector Routine(bool desktop_mode) const { return desktop_mode ? desktop : server; }
};

// The steps in run order; in /M mode step n writes HALVEX<n-1>.MIF.
// A server has no collector of a row whose server routine is
// ReportNotAvailable: its bit is cleared there, so the step shows nothing.
inline constexpr CollectorDef kCollectors[] = {
    // name         bit    switch progress usage(server, desktop) routines (server, desktop)          data items
    {"equipment",   0x001, 21, 10,  58, 58, CollectServerEquipment, CollectDesktopEquipment, 11, {1, 2, 3, 4, 6, 9, 11, 16, 51, 77, 97}},
    {"ide",         0x080, 31, 17,  0, 66,  ReportNotAvailable, CollectIde, 0, {}},
    {"monitor",     0x100, 30, 18,  0, 67,  ReportNotAvailable, CollectMonitor, 0, {}},
    {"health",      0x002, 25, 11,  62, 0,  CollectHealth, ReportNotAvailable, 1, {52}},
    {"drivearray",  0x004, 27, 12,  64, 0,  CollectDriveArray, ReportNotAvailable, 3, {24, 26, 28}},
    {"storage",     0x010, 22, 14,  59, 0,  CollectStorageSystems, ReportNotAvailable, 1, {46}},
    {"scsi",        0x020, 23, 15,  60, 60, CollectServerScsi, CollectDesktopScsi, 4, {42, 44, 80, 79}},
    {"software",    0x040, 24, 16,  61, 0,  CollectSoftwareVersions, ReportNotAvailable, 1, {75}},
    {"remoteboard", 0x400, 254, 253, 0, 0,  CollectRemoteBoard, ReportNotAvailable, 1, {32}},
    {"cluster",     0x800, 286, 276, 0, 0,  CollectCluster, ReportNotAvailable, 8, {99, 100, 102, 105, 106, 107, 109, 111}},
};

inline constexpr int kSteps = static_cast<int>(sizeof kCollectors / sizeof kCollectors[0]);

// The bits of the categories a server collects nothing for.
constexpr uint32_t DesktopOnlyBits() {
    uint32_t bits = 0;
    for (const CollectorDef& c : kCollectors)
        if (c.server == ReportNotAvailable) bits |= c.bit;
    return bits;
}

// The row of a name; null for a name the table does not hold.
const CollectorDef* FindCollector(std::string_view name);

}  // namespace collect
