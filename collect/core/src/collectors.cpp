#include "collect/collectors.h"

namespace collect {

// One row a line: collect/CMakeLists.txt reads the names (the first
// quoted word of each row) and whether the row lists data items.
const CollectorDef kCollectors[kSteps] = {
    {"equipment", kBitEquipment, 10, CollectServerEquipment, CollectDesktopEquipment, 11, {1, 2, 3, 4, 6, 9, 11, 16, 51, 77, 97}},
    {"ide", kBitIde, 17, ReportNotAvailable, CollectIde, 0, {}},
    {"monitor", kBitMonitor, 18, ReportNotAvailable, CollectMonitor, 0, {}},
    {"health", kBitHealth, 11, CollectHealth, ReportNotAvailable, 1, {52}},
    {"drivearray", kBitDriveArray, 12, CollectDriveArray, ReportNotAvailable, 3, {24, 26, 28}},
    {"storage", kBitStorage, 14, CollectStorageSystems, ReportNotAvailable, 1, {46}},
    {"scsi", kBitScsi, 15, CollectServerScsi, CollectDesktopScsi, 4, {42, 44, 80, 79}},
    {"software", kBitSoftware, 16, CollectSoftwareVersions, ReportNotAvailable, 1, {75}},
    {"remoteboard", kBitRemoteBoard, 253, CollectRemoteBoard, ReportNotAvailable, 1, {32}},
    {"cluster", kBitCluster, 276, CollectCluster, ReportNotAvailable, 8, {99, 100, 102, 105, 106, 107, 109, 111}},
};

const CollectorDef* FindCollector(std::string_view name) {
    for (const CollectorDef& c : kCollectors)
        if (name == c.name) return &c;
    return nullptr;
}

}  // namespace collect
