// Storage systems (switch /SS): the external enclosures on the server's SCSI
// controllers, one group per record of the agent's enclosure table.
#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/rows.h"

namespace collect {

namespace {

constexpr int kStorageTable = 46;

const GroupDef kStorageGroup{{
    Named("HALVEX STORAGE SYSTEM", 1, kTabAfterStart),
    Named("HALVEX_STORAGE_SYSTEM"),
    Named("HVX_STORAGE_SYS"),
}, "HALVEX|STORSYS|1.1"};

// One group per enclosure record: model text within bytes 3 to 19, firmware
// within bytes 20 to 27, vendor to the record end.
// {ID, names (plain, TPEM, TPEM2), STRING widths (0: INTEGER)}, source
constexpr Row kStorageRows[] = {
    {{1, {"Index", "Storage_Index", "Storage_Index"}, {0, 0, 0}}, from::Index()},
    {Same(2, "Model", 17), from::Text(3, 17)},
    {{3, {"Controller Slot", "Controller_Slot", "Controller_Slot"}, {0, 0, 0}}, from::U8(0)},
    {{4, {"SCSI Bus Index", "SCSI_Bus_Index", "SCSI_Bus_Index"}, {0, 0, 0}}, from::U8(1)},
    {Same(5, "FWRevision", 8), from::Text(20, 8)},
    {Same(6, "Vendor", 9), from::Text(28)},
};

}  // namespace

int CollectStorageSystems(Run& run) {
    RecordTable boxes;
    int status = QueryAgentTable(run, kStorageTable, boxes);
    // A comment line of its own, so nothing after it falls inside.
    if (status != kStatusOk)
        return NotAvailable(run, status, "\n// Storage System Information Not Available //\n",
                            "no Storage System found...");
    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n// Halvex Storage System //\n");
    for (uint32_t i = 0; i < boxes.count; ++i)
        WriteGroup(run, kStorageGroup, kStorageRows, RowInput(boxes.Record(i), static_cast<int32_t>(i)));
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
