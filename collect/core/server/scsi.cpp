// SCSI devices (switch /SC), server mode: the device, physical disk and tape
// tables of the storage agent.
#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/mif.h"
#include "collect/scsigroup.h"

namespace collect {

namespace {

// Agent tables.
constexpr int kDeviceTable = 42;
constexpr int kDiskTable = 44;
constexpr int kTapeTable = 80;        // 79 with the older agents

// Device record.
constexpr size_t kDevId = 2;
constexpr size_t kDevType = 3;        // SCSI type + 2
constexpr size_t kDevModel = 5;       // text within bytes 5 to 21
constexpr size_t kDevModelMax = 17;
constexpr size_t kDevFirmware = 22;   // text within bytes 22 to 26
constexpr size_t kDevFirmwareMax = 5;
constexpr size_t kDevVendor = 27;
constexpr size_t kDevBusWidth = 60;   // 32-bit code
constexpr size_t kDevSlot = 69;

// Device type codes of the server tables that pick a serial source.
constexpr uint32_t kCodeDisk = 2;
constexpr uint32_t kCodeTape = 3;

// Physical disk record.
constexpr size_t kDiskSize = 34;           // 32-bit, megabytes
constexpr size_t kDiskSerialEarly = 108;   // agents 3.40 and before
constexpr size_t kDiskHotPlug = 127;
constexpr size_t kDiskSerial = 133;

// Tape record.
constexpr size_t kTapeSerial = 7;

constexpr char kNotAvailable[] = "\n//SCSI device information not available//\n";
constexpr char kNotFound[] = "No SCSI device information found...";

// Steps through the records of one table; an unreadable table has none.
struct Cursor {
    const RecordTable* table;
    uint32_t next = 0;
    std::optional<hvx::ByteView> Take() {
        if (!table || next >= table->count) return std::nullopt;
        return table->Record(next++);
    }
};

}  // namespace

int CollectServerScsi(Run& run) {
    RecordTable devices, disks, tapes;
    int status = QueryAgentTable(run, kDeviceTable, devices);
    if (status == kStatusOk) status = QueryAgentTable(run, kDiskTable, disks);
    if (status != kStatusOk) return NotAvailable(run, status, kNotAvailable, kNotFound);
    // The tape table is optional: without it tapes have no serial number.
    int tape_index = run.legacy_paths ? kTapeTable - 1 : kTapeTable;
    bool have_tapes = QueryAgentTable(run, tape_index, tapes) == kStatusOk;

    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText(kScsiComment);

    // Disks and tapes take the records of their own tables in device order.
    Cursor disk{&disks}, tape{have_tapes ? &tapes : nullptr};
    for (uint32_t i = 0; i < devices.count; ++i) {
        hvx::ByteView dev = devices.Record(i);
        uint32_t code = dev.u8(kDevType);
        std::string_view model = dev.text_view(kDevModel, kDevModelMax);

        ScsiDeviceValues v;
        v.location = Format("%d/%d", dev.u8(kDevSlot), dev.u8(kDevId));
        v.name = Format("%.*s %.*s", static_cast<int>(dev.text_view(kDevVendor).size()),
                        dev.text_view(kDevVendor).data(), static_cast<int>(model.size()),
                        model.data());
        v.type = ScsiServerTypeText(code, model);
        v.firmware = dev.text_view(kDevFirmware, kDevFirmwareMax);
        v.bus_width = ScsiBusWidthText(dev.le32(kDevBusWidth));

        if (code == kCodeDisk) {
            // A disk without a record left in the disk table gets neither
            // size, hot-plug state nor serial number.
            if (auto rec = disk.Take()) {
                v.serial = rec->text_view(run.early_agent ? kDiskSerialEarly : kDiskSerial);
                v.disk_size = SizeText(rec->le32(kDiskSize));
                v.hot_plug = ScsiHotPlugText(rec->u8(kDiskHotPlug), ScsiSource::kServer);
            }
        } else if (code == kCodeTape) {
            if (auto rec = tape.Take()) v.serial = rec->text_view(kTapeSerial);
        } else {
            // CD-ROM, WORM, processor and storage system have no serial
            // number table, and neither have the other types.
            v.serial = "N/A";
        }
        WriteScsiGroup(run, ScsiSource::kServer, v);
    }

    if (run.dialect == kPlain) ComponentEnd(run, false);
    return 0;
}

}  // namespace collect
