// Drive array inventory (switch /I): the array controllers, logical drives and
// physical drives that the storage agent publishes, one MIF group per record.
#include "server/drivearray.h"

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/rows.h"

namespace collect {

namespace {

// Data items of the drive array tables.
constexpr int kControllerTable = 24;
constexpr int kLogicalTable = 26;
constexpr int kPhysicalTable = 28;

// Array controller models by code; codes outside 2 to 18 are "Unknown".
constexpr std::string_view kControllerModels[] = {
    "Halvex DA-110 EISA Array Controller",          // 2
    "Halvex DA-120 EISA Array Controller",          // 3
    "Halvex DA-130 EISA Array Controller",          // 4
    "Halvex DA-140 EISA Array Controller",          // 5
    "Halvex DA-150 EISA Array Controller",          // 6
    "Halvex DA-210 PCI Array Controller",           // 7
    "Halvex DA-220 PCI Array Controller",           // 8
    "Halvex DA-230 PCI Array Controller",           // 9
    "Halvex DA-240 PCI Array Controller",           // 10
    "Halvex DA-250 PCI Wide Ultra Array Controller",  // 11
    "Halvex DA-260 PCI Dual Channel Array Controller",  // 12
    "Halvex DA-310 Integrated Array Controller",    // 13
    "Halvex DA-320 Integrated Array Controller",    // 14
    "Halvex DA-410 PCI Ultra2 Array Controller",    // 15
    "Halvex DA-420 PCI Ultra2 Array Controller",    // 16
    "Halvex DA-430 PCI Ultra2 Cache Array Controller",  // 17
    "Halvex DA-510 64-bit PCI Array Controller",    // 18
};

// Fault tolerance codes 2 to 5: the texts of the plain dialect and those of
// the TPEM dialects.
constexpr std::string_view kFaultTolerancePlain[] = {"None", "Raid1", "Raid4", "Raid5"};
constexpr std::string_view kFaultToleranceTpem[] = {"None", "RAID1", "RAID4", "RAID5"};

// {ID, names (plain, TPEM, TPEM2), STRING widths (0: INTEGER)}, source.
// Controller record: model code at 1, firmware text within bytes 2 to 7.
const GroupDef kControllerGroup{{
    Named("HALVEX DRIVE ARRAY CONTROLLER", 3, kTabAfterStart),
    Named("HALVEX_DRIVE_ARRAY_CONTROLLER"),
    Named("HVX_DA_CONTROLLER"),
}, "HALVEX/TRXCNTLR/1.1"};
constexpr Row kControllerRows[] = {
    {Same(1, "Model", 48), from::Code8(1, Codes(kControllerModels))},
    {Same(2, "FWRevision", 5), from::Text(2, 6)},
    {Same(3, "Slot", 0), from::U8(8)},
};

// Logical drive record: controller slot at 0, fault tolerance code at 2,
// the spares list at 13, the 32-bit megabyte size at 46, the drive list at
// 50 (each list its count byte and the numbers after it, clipped to the
// record; an empty list still takes its ID).
const GroupDef kLogicalGroup{{
    Named("HALVEX DRIVE ARRAY LOGICAL DRIVE", 1, kTabAfterStart | kNameTight | kBlankAfterClass),
    Named("HALVEX_DA_LOGICAL_DRIVE"),
    Named("HVX_DA_LOGICAL"),
}, "HALVEX/TRXLOG/1.1"};
constexpr size_t kLogFaultTolerance = 2;
enum LogicalValue { kLogFault };
constexpr Row kLogicalRows[] = {
    {{0, {"Index", "Logical_Drive_Index", "Log_Drive_Index"}, {0, 0, 0}}, from::Index()},
    {{0, {"Controller Slot", "Controller_Slot", "Controller_Slot"}, {0, 0, 0}}, from::U8(0)},
    {{0, {"Drive Size", "Drive_Size", "Drive_Size"}, {10, 10, 10}}, from::Size32(46)},
    // Left out for a code outside 2 to 5.
    {{0, {"Fault Tolerance", "Fault_Tolerance", "Fault_Tolerance"}, {5, 5, 5}}, from::Value(kLogFault)},
    {{0, {"Available Spares", "Available_Spares", "Available_Spares"}, {0, 0, 0}}, from::ByteList(13)},
    {{0, {"Physical Drives", "Physical_Drives", "Physical_Drives"}, {0, 0, 0}}, from::ByteList(50)},
};

// Physical drive record: slot at 0, firmware text within bytes 23 to 31,
// model within 32 to 72, bay at 73, the 32-bit megabyte size at 216 (all
// ones: not known, left out), hot-plug code at 227, port at 228, serial
// number text to the record end from 229. The group carries its KEY line
// in every dialect.
const GroupDef kPhysicalGroup{{
    Named("HALVEX DRIVE ARRAY PHYSICAL DRIVE", 1, kTabAfterStart | kNameOpen),
    Named("HALVEX_DA_PHYSICAL", 1, kTabAfterStart),
    Named("HVX_DA_PHYSICAL", 1, kTabAfterStart),
}, "HALVEX/TRXPHY/1.1"};
constexpr size_t kPhySlot = 0, kPhyBay = 73, kPhySize = 216, kPhyPort = 228;
constexpr uint32_t kSizeNotKnown = 0xFFFFFFFFu;
enum PhysicalValue { kPhyLocation, kPhySizeText };
constexpr Row kPhysicalRows[] = {
    {{0, {"Slot/Port/Bay", "Slot_Port_Bay", "Slot_Port_Bay"}, {10, 10, 10}}, from::Value(kPhyLocation)},
    {Same(0, "Model", 41), from::Text(32, 41)},
    {Same(0, "FirmwareRevision", 9), from::Text(23, 9)},
    {{0, {"Drive Size", "Drive_Size", "Drive_Size"}, {10, 10, 10}}, from::Value(kPhySizeText)},
    {{0, {"Hot Pluggable", "Hot_Pluggable", "Hot_Pluggable"}, {8, 8, 8}}, from::Code8(227, kHotPlugCodes)},
    {{0, {"Serial Number", "Serial_Number", "Serial_Number"}, {41, 41, 41}}, from::Text(229)},
};

void WriteLogicalDrive(Run& run, hvx::ByteView rec, uint32_t index) {
    Value values[1];
    if (const char* text = FaultToleranceText(rec.u8(kLogFaultTolerance), run.dialect))
        values[kLogFault] = text;
    WriteGroup(run, kLogicalGroup, kLogicalRows, RowInput(rec, values, static_cast<int32_t>(index)));
}

void WritePhysicalDrive(Run& run, hvx::ByteView rec) {
    int bay = CorrectedBay(rec.u8(kPhyBay), run.early_agent);
    const std::string location = Format("%d/%d/%d", rec.u8(kPhySlot), rec.u8(kPhyPort), bay);
    const uint32_t size = rec.le32(kPhySize);
    const std::string size_text = size != kSizeNotKnown ? SizeText(size) : std::string();
    Value values[2];
    values[kPhyLocation] = std::string_view(location);
    if (size != kSizeNotKnown) values[kPhySizeText] = std::string_view(size_text);
    RowInput in(rec, values);
    WriteGroup(run, kPhysicalGroup, kPhysicalRows, in);
}

}  // namespace

// Every text of the tables ends in a NUL. A negative code reads as a large
// one: unlisted.
const char* ControllerModelName(int code) {
    return CodeText(kControllerModels, static_cast<uint32_t>(code)).data();
}

const char* FaultToleranceText(int code, Dialect dialect) {
    std::string_view text = CodeText(dialect == kPlain ? kFaultTolerancePlain : kFaultToleranceTpem,
                                     static_cast<uint32_t>(code), {});
    return text.empty() ? nullptr : text.data();
}

int CorrectedBay(int bay, bool early_agent) {
    // Agents of version 3.40 and before number the bays of the second drive
    // cage on from 7.
    return early_agent && bay > 6 ? bay - 6 : bay;
}

int CollectDriveArray(Run& run) {
    RecordTable controllers;
    int status = QueryAgentTable(run, kControllerTable, controllers);
    if (status != kStatusOk) {
        static constexpr char kNote[] = "\n// TRX Controller Information Not Available //\n";
        return NotAvailable(run, status, kNote, kNote);
    }
    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n// Halvex TRX Controller //\n");
    for (uint32_t i = 0; i < controllers.count; ++i)
        WriteGroup(run, kControllerGroup, kControllerRows, RowInput(controllers.Record(i)));
    controllers = {};

    RecordTable logical;
    if (QueryAgentTable(run, kLogicalTable, logical) != kStatusOk) {
        NotAvailable(run, 0, "\n// TRX Logical Drive Information Not Available //\n");
    } else {
        run.MifText("\n// Halvex TRX Logical Drive // \n");
        for (uint32_t i = 0; i < logical.count; ++i) WriteLogicalDrive(run, logical.Record(i), i);
    }
    logical = {};

    RecordTable physical;
    status = QueryAgentTable(run, kPhysicalTable, physical);
    if (status != kStatusOk) {
        NotAvailable(run, 0, "\n// TRX Physical Drive Information Not Available //\n");
    } else {
        run.MifText("\n// Halvex TRX Physical Drive //\n");
        for (uint32_t i = 0; i < physical.count; ++i) WritePhysicalDrive(run, physical.Record(i));
    }

    if (run.dialect == kPlain) ComponentEnd(run, true);
    return status;
}

}  // namespace collect
