// Portable batteries, PC card slots and docking station, one whole HVXHCI
// record per device.
#include "desktop/portable.h"

#include "collect/access.h"
#include "collect/rows.h"
#include "desktop/hci.h"

namespace collect {

namespace {

// {ID, names (plain, TPEM, TPEM2), STRING widths (0: INTEGER)}, source.

// ---- batteries -------------------------------------------------------------

constexpr int kReqBattery = 35;
constexpr size_t kBatteryLen = 147;
constexpr int kMaxBatteries = 4;
constexpr size_t kBatYearAt = 40, kBatFirstAt = 42, kBatSecondAt = 43;

// Portable battery chemistry (SMBIOS type 22), codes 3 to 8.
constexpr std::string_view kChemistry[] = {
    "Lead Acid", "Nickel Cadmium", "Nickel metal hydride", "Lithium-ion", "Zinc air",
    "Lithium Polymer",
};

constexpr GroupDef kBatteryGroup{{
    Named("HALVEX PORTABLE BATTERIES", 1),
    Named("HALVEX_PORTABLE_BATTERIES"),
    Named("HVX_PORTBATTERIES"),
}, "HALVEX|BATTERY|1.1"};
// A text field ends before the next field of the record.
enum BatteryValue { kBatDate };
constexpr Row kBatteryRows[] = {
    {{1, {"Index", "Battery_Index", "Battery_Index"}, {0, 0, 0}}, from::Index()},
    {{2, {"Manufacturer", "Manufacturer", "Manufacturer"}, {80, 80, 80}}, from::Text(20, 20)},
    {{3, {"Date", "Battery_Date", "Battery_Date"}, {10, 10, 10}}, from::Value(kBatDate)},
    {{4, {"Serial Number", "Serial_Number", "Serial_Number"}, {16, 16, 16}}, from::Text(47, 36)},
    {{5, {"Asset Tag", "Asset_Tag", "Asset_Tag"}, {16, 16, 16}}, from::Text(127, kBatteryLen - 127)},
    {{6, {"Chemistry", "Chemistry", "Chemistry"}, {80, 80, 80}}, from::Code8(83, Codes(kChemistry, 3))},
};

// ---- PC card slots ---------------------------------------------------------

constexpr int kReqPcCard = 42;
constexpr size_t kPcCardLen = 376;
constexpr int kMaxPcCards = 4;
constexpr int kNoSuchSlot = 1;   // any other failure: the slot is empty

// Card status codes from 2.
constexpr std::string_view kCardStatusText[] = {
    "Normal Operation", "Thermal Operation Degraded", "Thermal Operation Failure",
};

constexpr GroupDef kPcCardGroup{{
    Named("HALVEX PORTABLE PC CARD SLOTS", 1),
    Named("HALVEX_PORTABLE_PC_CARD_SLOTS"),
    Named("HVX_PORT_PCCARDS"),
}, "HALVEX|PC CARD|1.1"};
// Record 0 is the card's record; an empty slot's is all zero (the texts
// empty, the status "Unknown").
enum PcCardValue { kCardPresence };
constexpr Row kPcCardRows[] = {
    {{1, {"Index", "PC_Card_Index", "PC_Card_Index"}, {0, 0, 0}}, from::Index()},
    {{2, {"Slot Location", "Slot_Location", "Slot_Location"}, {40, 40, 40}}, from::Text(320, 53)},
    {{3, {"Card Presence", "Card_Presence", "Card_Presence"}, {3, 3, 3}}, from::Value(kCardPresence)},
    {{4, {"Card Status", "Card_Status", "Card_Status"}, {80, 80, 80}}, from::Code8(373, Codes(kCardStatusText))},
    {{5, {"Manufacturer Name", "Manufacturer_Name", "Manufacturer_Name"}, {80, 80, 80}}, from::Text(0, 80)},
    {{6, {"Device Name", "Device_Name", "Device_Name"}, {80, 80, 80}}, from::Text(80, 240)},
};

// ---- docking station -------------------------------------------------------

constexpr int kReqDock = 34;
constexpr size_t kDockLen = 175;
constexpr size_t kDockSerialAt = 1, kDockAssetAt = 17, kDockIdLen = 16;
constexpr size_t kDockYearAt = 166, kDockFirstAt = 168, kDockSecondAt = 169;

// Dock status codes from 2.
constexpr std::string_view kDockStatusText[] = {"Docked", "Undocked"};

constexpr GroupDef kDockGroup{{
    Named("HALVEX DOCKING STATION", 1),
    Named("HALVEX_DOCKING_STATION"),
    Named("HVX_DOCK_STATION"),
}, "HALVEX|DOCKING STATION|1.1"};
enum DockValue { kDockSerial, kDockAsset, kDockRom };
constexpr Row kDockRows[] = {
    {{1, {"Dock Status", "Dock_Status", "Dock_Status"}, {20, 20, 20}}, from::Code8(0, Codes(kDockStatusText))},
    {{2, {"Model Name", "Model_Name", "Model_Name"}, {128, 128, 128}}, from::Text(33, 133)},
    {{3, {"Serial Number", "Serial_Number", "Serial_Number"}, {16, 16, 16}}, from::Value(kDockSerial)},
    {{4, {"Asset Tag", "Asset_Tag", "Asset_Tag"}, {16, 16, 16}}, from::Value(kDockAsset)},
    {{5, {"ROM Revision", "ROM_Revision", "ROM_Revision"}, {10, 10, 10}}, from::Value(kDockRom)},
};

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
        const std::string date = DateText(r, kBatFirstAt, kBatSecondAt, kBatYearAt);
        Value values[1];
        values[kBatDate] = std::string_view(date);
        RowInput in(r, values, static_cast<int32_t>(index));
        WriteGroup(run, kBatteryGroup, kBatteryRows, in);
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
        // What a failed read left in the image is not the card's.
        if (!present) card.Clear();
        Value values[1];
        values[kCardPresence] = present ? "YES" : "NO";
        RowInput in(card.view(), values, static_cast<int32_t>(index));
        WriteGroup(run, kPcCardGroup, kPcCardRows, in);
    }
}

void CollectDockingStation(Run& run) {
    Hci& hci = DesktopHci(run);
    HciImage<kDockLen> dock;
    if (dock.Field(hci, kReqDock, 0, kDockLen, nullptr) != 0) return;
    hvx::ByteView r = dock.view();
    const std::string serial = DockIdText(r.text_view(kDockSerialAt, kDockIdLen));
    const std::string asset = DockIdText(r.text_view(kDockAssetAt, kDockIdLen));
    const std::string rom = DateText(r, kDockFirstAt, kDockSecondAt, kDockYearAt);
    Value values[3];
    values[kDockSerial] = std::string_view(serial);
    values[kDockAsset] = std::string_view(asset);
    values[kDockRom] = std::string_view(rom);
    RowInput in(r, values);
    WriteGroup(run, kDockGroup, kDockRows, in);
}

}  // namespace collect
