// Drive array inventory (switch /I): the array controllers, logical drives and
// physical drives that the storage agent publishes, one MIF group per record.
#include "server/drivearray.h"

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/mif.h"
#include "server/codetext.h"

namespace collect {

namespace {

// Data items of the drive array tables.
constexpr int kControllerTable = 24;
constexpr int kLogicalTable = 26;
constexpr int kPhysicalTable = 28;

// Controller record.
constexpr size_t kCtlModel = 1;       // model code
constexpr size_t kCtlFirmware = 2;    // text within bytes 2 to 7
constexpr size_t kCtlFirmwareMax = 6;
constexpr size_t kCtlSlot = 8;

// Logical drive record.
constexpr size_t kLogSlot = 0;
constexpr size_t kLogFaultTolerance = 2;
constexpr size_t kLogSpares = 13;     // count byte, then the spare drive numbers
constexpr size_t kLogSize = 46;       // 32-bit, megabytes
constexpr size_t kLogDrives = 50;     // count byte, then the physical drive numbers

// Physical drive record.
constexpr size_t kPhySlot = 0;
constexpr size_t kPhyFirmware = 23;   // text within bytes 23 to 31
constexpr size_t kPhyFirmwareMax = 9;
constexpr size_t kPhyModel = 32;      // text within bytes 32 to 72
constexpr size_t kPhyModelMax = 41;
constexpr size_t kPhyBay = 73;
constexpr size_t kPhySize = 216;      // 32-bit, megabytes; all ones = not known
constexpr size_t kPhyHotPlug = 227;
constexpr size_t kPhyPort = 228;
constexpr size_t kPhySerial = 229;    // text to the record end

constexpr uint32_t kSizeNotKnown = 0xFFFFFFFFu;

// Array controller models by code; codes outside 2 to 18 are "Unknown".
constexpr const char* kControllerModels[] = {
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
constexpr int kFirstControllerModel = 2;

// Fault tolerance codes 2 to 5, per dialect (plain, TPEM, TPEM2).
constexpr const char* kFaultTolerance[][3] = {
    {"None", "None", "None"},      // 2
    {"Raid1", "RAID1", "RAID1"},   // 3
    {"Raid4", "RAID4", "RAID4"},   // 4
    {"Raid5", "RAID5", "RAID5"},   // 5
};
constexpr int kFirstFaultTolerance = 2;

const GroupDef kControllerGroup = {{
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX DRIVE ARRAY CONTROLLER\"\n\t\tID = %d"
            "\n\t\tCLASS = \"HALVEX/TRXCNTLR/1.1\"\n\t\tKEY = 3\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_DRIVE_ARRAY_CONTROLLER\"\n\t\tID = %d\n"
            "\t\tCLASS = \"HALVEX/TRXCNTLR/1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_DA_CONTROLLER\"\n\t\tID = %d\n"
            "\t\tCLASS = \"HALVEX/TRXCNTLR/1.1\"\n"),
}};
const Attr kCtlModelAttr = Same(1, "Model", 48);
const Attr kCtlFirmwareAttr = Same(2, "FWRevision", 5);
const Attr kCtlSlotAttr = Same(3, "Slot", 0);

const GroupDef kLogicalGroup = {{
    Literal("\tStart Group\t\n\t\tNAME= \"HALVEX DRIVE ARRAY LOGICAL DRIVE\"\n\t\tID = %d"
            "\n\t\tCLASS = \"HALVEX/TRXLOG/1.1\" \n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_DA_LOGICAL_DRIVE\"\n\t\tID = %d\n"
            "\t\tCLASS = \"HALVEX/TRXLOG/1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_DA_LOGICAL\"\n\t\tID = %d\n"
            "\t\tCLASS = \"HALVEX/TRXLOG/1.1\"\n"),
}};
const Attr kLogIndexAttr = {0, {"Index", "Logical_Drive_Index", "Log_Drive_Index"}, {0, 0, 0}};
const Attr kLogSlotAttr = {0, {"Controller Slot", "Controller_Slot", "Controller_Slot"}, {0, 0, 0}};
const Attr kLogSizeAttr = {0, {"Drive Size", "Drive_Size", "Drive_Size"}, {10, 10, 10}};
const Attr kLogFaultAttr = {0, {"Fault Tolerance", "Fault_Tolerance", "Fault_Tolerance"}, {5, 5, 5}};
const Attr kLogSparesAttr = {0, {"Available Spares", "Available_Spares", "Available_Spares"}, {0, 0, 0}};
const Attr kLogDrivesAttr = {0, {"Physical Drives", "Physical_Drives", "Physical_Drives"}, {0, 0, 0}};

// The physical drive group carries its KEY line in every dialect.
const GroupDef kPhysicalGroup = {{
    Literal("\tStart Group\t\n\t\tNAME =\"HALVEX DRIVE ARRAY PHYSICAL DRIVE\"\n\t\tID = %d"
            "\n\t\tCLASS = \"HALVEX/TRXPHY/1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX_DA_PHYSICAL\"\n\t\tID = %d"
            "\n\t\tCLASS = \"HALVEX/TRXPHY/1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\t\n\t\tNAME = \"HVX_DA_PHYSICAL\"\n\t\tID = %d"
            "\n\t\tCLASS = \"HALVEX/TRXPHY/1.1\"\n\t\tKEY = 1\n"),
}};
const Attr kPhyLocationAttr = {0, {"Slot/Port/Bay", "Slot_Port_Bay", "Slot_Port_Bay"}, {10, 10, 10}};
const Attr kPhyModelAttr = Same(0, "Model", 41);
const Attr kPhyFirmwareAttr = Same(0, "FirmwareRevision", 9);
const Attr kPhySizeAttr = {0, {"Drive Size", "Drive_Size", "Drive_Size"}, {10, 10, 10}};
const Attr kPhyHotPlugAttr = {0, {"Hot Pluggable", "Hot_Pluggable", "Hot_Pluggable"}, {8, 8, 8}};
const Attr kPhySerialAttr = {0, {"Serial Number", "Serial_Number", "Serial_Number"}, {41, 41, 41}};

void WriteController(Run& run, hvx::ByteView rec) {
    Group g(run, kControllerGroup);
    g.String(kCtlModelAttr, ControllerModelName(rec.u8(kCtlModel)));
    g.String(kCtlFirmwareAttr, rec.text_view(kCtlFirmware, kCtlFirmwareMax));
    g.Integer(kCtlSlotAttr, rec.u8(kCtlSlot));
}

void WriteLogicalDrive(Run& run, hvx::ByteView rec, uint32_t index) {
    Group g(run, kLogicalGroup);
    g.Integer(kLogIndexAttr, static_cast<int32_t>(index));
    g.Integer(kLogSlotAttr, rec.u8(kLogSlot));
    g.String(kLogSizeAttr, SizeText(rec.le32(kLogSize)));
    int ft = rec.u8(kLogFaultTolerance);
    if (const char* text = FaultToleranceText(ft, run.dialect)) g.String(kLogFaultAttr, text);
    // Each list is its count byte and the numbers after it, clipped to the
    // record; an empty list still takes its ID.
    g.ByteList(kLogSparesAttr, rec.sub(kLogSpares));
    g.ByteList(kLogDrivesAttr, rec.sub(kLogDrives));
}

void WritePhysicalDrive(Run& run, hvx::ByteView rec) {
    Group g(run, kPhysicalGroup);
    int bay = CorrectedBay(rec.u8(kPhyBay), run.earlyAgent);
    g.String(kPhyLocationAttr,
             Format("%d/%d/%d", rec.u8(kPhySlot), rec.u8(kPhyPort), bay));
    g.String(kPhyModelAttr, rec.text_view(kPhyModel, kPhyModelMax));
    g.String(kPhyFirmwareAttr, rec.text_view(kPhyFirmware, kPhyFirmwareMax));
    uint32_t size = rec.le32(kPhySize);
    if (size != kSizeNotKnown) g.String(kPhySizeAttr, SizeText(size));
    g.String(kPhyHotPlugAttr, HotPlugText(rec.u8(kPhyHotPlug), "Unknown"));
    g.String(kPhySerialAttr, rec.text_view(kPhySerial));
}

}  // namespace

const char* ControllerModelName(int code) {
    int i = code - kFirstControllerModel;
    constexpr int n = static_cast<int>(sizeof kControllerModels / sizeof kControllerModels[0]);
    return i >= 0 && i < n ? kControllerModels[i] : "Unknown";
}

const char* FaultToleranceText(int code, Dialect dialect) {
    int i = code - kFirstFaultTolerance;
    constexpr int n = static_cast<int>(sizeof kFaultTolerance / sizeof kFaultTolerance[0]);
    return i >= 0 && i < n ? kFaultTolerance[i][dialect] : nullptr;
}

int CorrectedBay(int bay, bool earlyAgent) {
    // Agents of version 3.40 and before number the bays of the second drive
    // cage on from 7.
    return earlyAgent && bay > 6 ? bay - 6 : bay;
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
    for (uint32_t i = 0; i < controllers.count; ++i) WriteController(run, controllers.Record(i));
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
