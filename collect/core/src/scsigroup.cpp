#include "collect/scsigroup.h"

#include "collect/rows.h"

namespace collect {

namespace {

// Device type texts by SCSI peripheral device type (SCSI-2, INQUIRY byte 0).
struct ScsiType {
    const char* server;
    const char* desktop;
};
constexpr ScsiType kScsiTypes[] = {
    {"Disk", "Disk"},                                      // 0 direct access
    {"Tape", "Tape"},                                      // 1 sequential access
    {"Printer", "Printer"},                                // 2
    {"Processor", "Processor"},                            // 3 (see kStorageSystem)
    {"WORM Drive", "WORM Drive"},                          // 4 write once
    {"CD-ROM", "CD-ROM"},                                  // 5
    {"Scanner", "Scanner"},                                // 6
    {"Optical storage", "Optical Storage"},                // 7 optical memory
    {"CD Jukebox", "CD jukebox"},                          // 8 medium changer
    {"Communications Device", "Communications device"},    // 9
};
constexpr uint32_t kProcessorType = 3;
constexpr char kStorageSystem[] = "Storage System";
constexpr char kEnclosureModel[] = "SERVALON";

std::string_view TypeText(uint32_t type, std::string_view model, bool desktop) {
    constexpr uint32_t n = sizeof kScsiTypes / sizeof kScsiTypes[0];
    if (type >= n) return "Other";
    if (type == kProcessorType && model.find(kEnclosureModel) != std::string_view::npos)
        return kStorageSystem;
    return desktop ? kScsiTypes[type].desktop : kScsiTypes[type].server;
}

const GroupDef kServerGroup{{
    Named("HALVEX SCSI DEVICES", 1, kTabAfterStart | kNameOpen),
    Named("HALVEX_SCSI_DEVICES"),
    Named("HVX_SCSI_DEVICES4"),
}, "HALVEX|SCSI|1.1"};
const GroupDef kDesktopGroup{{
    Named("HALVEX SCSI DEVICES", 1),
    Named("HALVEX_SCSI_DEVICES"),
    Named("HVX_SCSI_DEVICES"),
}, "HALVEX|SCSI|1.1"};

// Every value is the collector's; an attribute left out takes no ID. The
// desktop serial number is 21 wide.
// {ID, names (plain, TPEM, TPEM2), STRING widths}, source
enum ScsiValue { kLocationText, kNameText, kTypeText, kFirmwareText, kBusWidthText, kDiskSizeText, kHotPlugText, kSerialText };
constexpr Row kScsiRows[] = {
    {{0, {"Cntlr Slot/SCSI ID", "Cntlr_Slot_SCSI_ID", "CntlrSlot_SCSIID"}, {10, 10, 10}}, from::Value(kLocationText)},
    {Same(0, "Name", 26), from::Value(kNameText)},
    {Same(0, "Type", 21), from::Value(kTypeText)},
    {{0, {"Firmware Revision", "Firmware_Revision", "Firmware_Revision"}, {5, 5, 5}}, from::Value(kFirmwareText)},
    {{0, {"Bus Width", "Bus_Width", "Bus_Width"}, {7, 7, 7}}, from::Value(kBusWidthText)},
    {{0, {"Disk Size", "Disk_Size", "Disk_Size"}, {10, 10, 10}}, from::Value(kDiskSizeText)},
    {{0, {"Hot Pluggable", "Hot_Pluggable", "Hot_Pluggable"}, {8, 8, 8}}, from::Value(kHotPlugText)},
    {{0, {"Serial Number", "Serial_Number", "Serial_Number"}, {40, 40, 40}}, from::Value(kSerialText)},
};
constexpr int kDesktopSerialWidth = 21;

}  // namespace

std::string_view ScsiServerTypeText(uint32_t code, std::string_view model) {
    // Codes 0 and 1 lie before the first type; they wrap to a large type.
    return TypeText(code - 2u, model, false);
}

std::string_view ScsiDesktopTypeText(uint32_t type, std::string_view model) {
    return TypeText(type, model, true);
}

std::optional<std::string_view> ScsiBusWidthText(uint32_t code) {
    switch (code) {
    case 2: return "8-bit";
    case 3: return "16-bit";
    default: return std::nullopt;
    }
}

std::string_view ScsiHotPlugText(uint8_t code, ScsiSource source) {
    return CodeText(kHotPlugCodes, code, source == ScsiSource::kServer ? kUnknown : "N/A");
}

void WriteScsiGroup(Run& run, ScsiSource source, const ScsiDeviceValues& v) {
    bool desktop = source == ScsiSource::kDesktop;
    Value values[8];
    values[kLocationText] = std::string_view(v.location);
    values[kNameText] = std::string_view(v.name);
    values[kTypeText] = v.type;
    values[kFirmwareText] = v.firmware;
    if (v.bus_width) values[kBusWidthText] = *v.bus_width;
    if (v.disk_size) {
        values[kDiskSizeText] = std::string_view(*v.disk_size);
        values[kHotPlugText] = v.hot_plug;
    }
    if (v.serial) values[kSerialText] = Value(*v.serial, desktop ? kDesktopSerialWidth : 0);
    RowInput in;
    in.values = values;
    WriteGroup(run, desktop ? kDesktopGroup : kServerGroup, kScsiRows, in);
}

}  // namespace collect
