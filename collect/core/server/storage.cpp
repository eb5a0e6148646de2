// Storage systems (switch /SS): the external enclosures on the server's SCSI
// controllers, one group per record of the agent's enclosure table.
#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/mif.h"

namespace collect {

namespace {

constexpr int kStorageTable = 46;

// Enclosure record.
constexpr size_t kSlot = 0;
constexpr size_t kBus = 1;
constexpr size_t kModel = 3;         // text within bytes 3 to 19
constexpr size_t kModelMax = 17;
constexpr size_t kFirmware = 20;     // text within bytes 20 to 27
constexpr size_t kFirmwareMax = 8;
constexpr size_t kVendor = 28;       // text to the record end

const GroupDef kStorageGroup = {{
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX STORAGE SYSTEM\"\n\t\tID = %d"
            "\n\t\tCLASS = \"HALVEX|STORSYS|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_STORAGE_SYSTEM\"\n\t\tID = %d\n"
            "\t\tCLASS = \"HALVEX|STORSYS|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_STORAGE_SYS\"\n\t\tID = %d\n"
            "\t\tCLASS = \"HALVEX|STORSYS|1.1\"\n"),
}};
const Attr kIndexAttr = {1, {"Index", "Storage_Index", "Storage_Index"}, {0, 0, 0}};
const Attr kModelAttr = Same(2, "Model", 17);
const Attr kSlotAttr = {3, {"Controller Slot", "Controller_Slot", "Controller_Slot"}, {0, 0, 0}};
const Attr kBusAttr = {4, {"SCSI Bus Index", "SCSI_Bus_Index", "SCSI_Bus_Index"}, {0, 0, 0}};
const Attr kFirmwareAttr = Same(5, "FWRevision", 8);
const Attr kVendorAttr = Same(6, "Vendor", 9);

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
    for (uint32_t i = 0; i < boxes.count; ++i) {
        hvx::ByteView rec = boxes.Record(i);
        Group g(run, kStorageGroup);
        g.Integer(kIndexAttr, static_cast<int32_t>(i));
        g.String(kModelAttr, rec.text_view(kModel, kModelMax));
        g.Integer(kSlotAttr, rec.u8(kSlot));
        g.Integer(kBusAttr, rec.u8(kBus));
        g.String(kFirmwareAttr, rec.text_view(kFirmware, kFirmwareMax));
        g.String(kVendorAttr, rec.text_view(kVendor));
    }
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
