// Portable batteries, PC card slots and docking station, one whole HVXHCI
// record per device.
#include "desktop/portable.h"

#include "collect/access.h"
#include "collect/mif.h"
#include "desktop/equipment.h"
#include "server/codetext.h"

namespace collect {

namespace {

// ---- batteries -------------------------------------------------------------

constexpr int kReqBattery = 35;
constexpr size_t kBatteryLen = 147;
constexpr int kMaxBatteries = 4;
// A text field ends before the next field of the record.
constexpr size_t kBatMakerAt = 20, kBatMakerMax = 20;
constexpr size_t kBatYearAt = 40, kBatFirstAt = 42, kBatSecondAt = 43;
constexpr size_t kBatSerialAt = 47, kBatSerialMax = 36;
constexpr size_t kBatChemistryAt = 83;
constexpr size_t kBatAssetAt = 127, kBatAssetMax = kBatteryLen - kBatAssetAt;

constexpr GroupDef kBatteryGroup{{
    Literal("\tStart Group\n\t\tNAME = \"HALVEX PORTABLE BATTERIES\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|BATTERY|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_PORTABLE_BATTERIES\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|BATTERY|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_PORTBATTERIES\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|BATTERY|1.1\"\n"),
}};
constexpr Attr kBatIndex{1, {"Index", "Battery_Index", "Battery_Index"}, {0, 0, 0}};
constexpr Attr kBatMaker{2, {"Manufacturer", "Manufacturer", "Manufacturer"}, {80, 80, 80}};
constexpr Attr kBatDate{3, {"Date", "Battery_Date", "Battery_Date"}, {10, 10, 10}};
constexpr Attr kBatSerial{4, {"Serial Number", "Serial_Number", "Serial_Number"}, {16, 16, 16}};
constexpr Attr kBatAsset{5, {"Asset Tag", "Asset_Tag", "Asset_Tag"}, {16, 16, 16}};
constexpr Attr kBatChemistry{6, {"Chemistry", "Chemistry", "Chemistry"}, {80, 80, 80}};

// Portable battery chemistry (SMBIOS type 22), codes 3 to 8.
constexpr std::string_view kChemistry[] = {
    "Lead Acid", "Nickel Cadmium", "Nickel metal hydride", "Lithium-ion", "Zinc air",
    "Lithium Polymer",
};
constexpr unsigned kFirstChemistry = 3;

// ---- PC card slots ---------------------------------------------------------

constexpr int kReqPcCard = 42;
constexpr size_t kPcCardLen = 376;
constexpr int kMaxPcCards = 4;
constexpr int kNoSuchSlot = 1;   // any other failure: the slot is empty
constexpr size_t kCardMakerAt = 0, kCardMakerMax = 80;
constexpr size_t kCardDeviceAt = 80, kCardDeviceMax = 240;
constexpr size_t kCardLocationAt = 320, kCardLocationMax = 53;
constexpr size_t kCardStatusAt = 373;

constexpr GroupDef kPcCardGroup{{
    Literal("\tStart Group\n\t\tNAME = \"HALVEX PORTABLE PC CARD SLOTS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|PC CARD|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_PORTABLE_PC_CARD_SLOTS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|PC CARD|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_PORT_PCCARDS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|PC CARD|1.1\"\n"),
}};
constexpr Attr kCardIndex{1, {"Index", "PC_Card_Index", "PC_Card_Index"}, {0, 0, 0}};
constexpr Attr kCardLocation{2, {"Slot Location", "Slot_Location", "Slot_Location"}, {40, 40, 40}};
constexpr Attr kCardPresence{3, {"Card Presence", "Card_Presence", "Card_Presence"}, {3, 3, 3}};
constexpr Attr kCardStatus{4, {"Card Status", "Card_Status", "Card_Status"}, {80, 80, 80}};
constexpr Attr kCardMaker{5, {"Manufacturer Name", "Manufacturer_Name", "Manufacturer_Name"}, {80, 80, 80}};
constexpr Attr kCardDevice{6, {"Device Name", "Device_Name", "Device_Name"}, {80, 80, 80}};

// Card status codes from 2.
constexpr std::string_view kCardStatusText[] = {
    "Normal Operation", "Thermal Operation Degraded", "Thermal Operation Failure",
};

// ---- docking station -------------------------------------------------------

constexpr int kReqDock = 34;
constexpr size_t kDockLen = 175;
constexpr size_t kDockStatusAt = 0;
constexpr size_t kDockSerialAt = 1, kDockAssetAt = 17, kDockIdLen = 16;
constexpr size_t kDockModelAt = 33, kDockModelMax = 133;
constexpr size_t kDockYearAt = 166, kDockFirstAt = 168, kDockSecondAt = 169;

constexpr GroupDef kDockGroup{{
    Literal("\tStart Group\n\t\tNAME = \"HALVEX DOCKING STATION\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|DOCKING STATION|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_DOCKING_STATION\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|DOCKING STATION|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_DOCK_STATION\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|DOCKING STATION|1.1\"\n"),
}};
constexpr Attr kDockStatus{1, {"Dock Status", "Dock_Status", "Dock_Status"}, {20, 20, 20}};
constexpr Attr kDockModel{2, {"Model Name", "Model_Name", "Model_Name"}, {128, 128, 128}};
constexpr Attr kDockSerial{3, {"Serial Number", "Serial_Number", "Serial_Number"}, {16, 16, 16}};
constexpr Attr kDockAsset{4, {"Asset Tag", "Asset_Tag", "Asset_Tag"}, {16, 16, 16}};
constexpr Attr kDockRom{5, {"ROM Revision", "ROM_Revision", "ROM_Revision"}, {10, 10, 10}};

// Dock status codes from 2.
constexpr std::string_view kDockStatusText[] = {"Docked", "Undocked"};

constexpr std::string_view kUnknown = "Unknown";

// "%02d/%02d/%04d": the byte at the lower offset, the next byte, the year.
std::string DateText(hvx::ByteView r, size_t first, size_t second, size_t year) {
    return Format("%02d/%02d/%04d", r.u8(first), r.u8(second), r.le16(year));
}

}  // namespace

std::string DockIdText(std::string_view field) {
    size_t n = 0;
    while (n < field.size() && field[n] >= 0x20 && field[n] <= 0x7E) ++n;
    while (n > 0 && field[n - 1] == ' ') --n;
    return std::string(field.substr(0, n));
}

void CollectPortableBatteries(Run& run) {
    Hci& hci = DesktopHci(run);
    for (uint32_t index = 0; index < kMaxBatteries; ++index) {
        HciImage<kBatteryLen> bat;
        IndexKey key(index);
        if (bat.Field(hci, kReqBattery, 0, kBatteryLen, key.bytes) != 0) continue;
        hvx::ByteView r = bat.view();
        Group g(run, kBatteryGroup);
        g.Integer(kBatIndex, static_cast<int32_t>(index));
        g.String(kBatMaker, r.text_view(kBatMakerAt, kBatMakerMax));
        g.String(kBatDate, DateText(r, kBatFirstAt, kBatSecondAt, kBatYearAt));
        g.String(kBatSerial, r.text_view(kBatSerialAt, kBatSerialMax));
        g.String(kBatAsset, r.text_view(kBatAssetAt, kBatAssetMax));
        g.String(kBatChemistry, CodeText(kChemistry, r.u8(kBatChemistryAt), kUnknown, kFirstChemistry));
    }
}

void CollectPcCardSlots(Run& run) {
    Hci& hci = DesktopHci(run);
    for (uint32_t index = 0; index < kMaxPcCards; ++index) {
        HciImage<kPcCardLen> card;
        IndexKey key(index);
        int result = card.Field(hci, kReqPcCard, 0, kPcCardLen, key.bytes);
        if (result == kNoSuchSlot) continue;
        bool present = result == 0;
        hvx::ByteView r = card.view();
        Group g(run, kPcCardGroup);
        g.Integer(kCardIndex, static_cast<int32_t>(index));
        g.String(kCardLocation, present ? r.text_view(kCardLocationAt, kCardLocationMax) : "");
        g.String(kCardPresence, present ? "YES" : "NO");
        g.String(kCardStatus, present ? CodeText(kCardStatusText, r.u8(kCardStatusAt), kUnknown) : kUnknown);
        g.String(kCardMaker, present ? r.text_view(kCardMakerAt, kCardMakerMax) : "");
        g.String(kCardDevice, present ? r.text_view(kCardDeviceAt, kCardDeviceMax) : "");
    }
}

void CollectDockingStation(Run& run) {
    Hci& hci = DesktopHci(run);
    HciImage<kDockLen> dock;
    if (dock.Field(hci, kReqDock, 0, kDockLen, nullptr) != 0) return;
    hvx::ByteView r = dock.view();
    Group g(run, kDockGroup);
    g.String(kDockStatus, CodeText(kDockStatusText, r.u8(kDockStatusAt), kUnknown));
    g.String(kDockModel, r.text_view(kDockModelAt, kDockModelMax));
    g.String(kDockSerial, DockIdText(r.text_view(kDockSerialAt, kDockIdLen)));
    g.String(kDockAsset, DockIdText(r.text_view(kDockAssetAt, kDockIdLen)));
    g.String(kDockRom, DateText(r, kDockFirstAt, kDockSecondAt, kDockYearAt));
}

}  // namespace collect
