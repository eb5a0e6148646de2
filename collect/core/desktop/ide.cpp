// IDE devices (switch /IDE in desktop mode): up to eight devices, each field
// read from HVXHCI on its own.
#include "desktop/ide.h"

#include <iterator>

#include "collect/collectors.h"
#include "collect/rows.h"
#include "desktop/hci.h"

namespace collect {

namespace {

constexpr int kReqIde = 5;
constexpr int kMaxDevices = 8;

// IDE device record (request 5); the serial number lies within bytes 36 to
// 56, the firmware revision within 57 to 65 (see the rows).
constexpr size_t kImage = 117;
constexpr size_t kPresenceAt = 0;
constexpr size_t kSizeAt = 17;
constexpr size_t kNameAt = 66, kNameLen = 41;
constexpr size_t kAtapiAt = 107, kRemovableAt = 111;
constexpr size_t kTypeAt = 115, kExtendedAt = 116;

// Type texts: rows 37 to 48.
enum MessageRow : int {
    kRowDisk = 37,
    kRowStorageSystem = 40,
    kRowProcessor = 41,
    kRowOther = 48,
};
constexpr uint8_t kTypeProcessor = 3, kLastListedType = 9;

constexpr GroupDef kIdeGroup{{
    Named("HALVEX IDE DEVICES", 1),
    Named("HALVEX_IDE_DEVICES"),
    Named("HVX_IDE_DEVICES"),
}, "HALVEX|IDE|1.1"};
// Each field is read on its own; an attribute whose field does not read is
// left out and takes no ID. The type is written twice; without its field
// the first is "Disk" and the second left out.
// {ID, names (plain, TPEM, TPEM2), STRING widths}, source
enum IdeValue { kPositionText, kTypeText, kDeviceTypeText, kSizeText, kAtapiText, kRemovableText, kExtendedText };
enum IdeRow {
    kPositionRow, kNameRow, kTypeRow, kFirmwareRow, kSizeRow, kSerialRow, kAtapiRow, kRemovableRow,
    kDeviceTypeRow, kExtendedRow,
};
constexpr Row kIdeRows[] = {
    {{0, {"Controller/Drive", "Controller_Drive", "Controller_Drive"}, {10, 10, 10}}, from::Value(kPositionText)},
    {{0, {"Name", "Name", "Name"}, {41, 41, 41}}, from::Text(kNameAt, kNameLen)},
    {{0, {"Type", "Type", "Type"}, {21, 21, 21}}, from::Value(kTypeText)},
    {{0, {"Firmware Revision", "Firmware_Revision", "Firmware_Revision"}, {9, 9, 9}}, from::Text(57, 9)},
    {{0, {"Disk Size", "Disk_Size", "Disk_Size"}, {12, 12, 12}}, from::Value(kSizeText)},
    {{0, {"Serial Number", "Serial_Number", "Serial_Number"}, {21, 21, 21}}, from::Text(36, 21)},
    {{0, {"ATAPI Device Type", "ATAPI_Device_Type", "ATAPI_Device_Type"}, {3, 3, 3}}, from::Value(kAtapiText)},
    {{0, {"Removable Media", "Removable_Media", "Removable_Media"}, {3, 3, 3}}, from::Value(kRemovableText)},
    {{0, {"Device Type", "Device_Type", "Device_Type"}, {21, 21, 21}}, from::Value(kDeviceTypeText)},
    {{0, {"Device Type Extended", "Device_Type_Extended", "Dev_Type_Extended"}, {48, 48, 48}}, from::Value(kExtendedText)},
};

// Extended type codes from 1.
constexpr std::string_view kExtendedTexts[] = {
    "None", "Power Drive with removable media", "Device with removable media",
};

void WriteDevice(Run& run, Hci& hci, const IndexKey& key, int controller, int drive) {
    HciImage<kImage> dev;
    Value values[7];
    RowInput in(dev.view(), values);
    auto read = [&](IdeRow row, size_t at, size_t len) {
        bool ok = dev.Field(hci, kReqIde, at, len, key.bytes) == 0;
        if (!ok) in.left_out |= 1u << row;
        return ok;
    };
    // A row whose value is its field.
    auto read_row = [&](IdeRow row) {
        const Source& s = kIdeRows[row].source;
        return read(row, s.at, FieldLength(s));
    };
    const std::string position = Format("%d/%d", controller, drive);
    values[kPositionText] = std::string_view(position);

    read_row(kNameRow);
    // The type test of a processor sees the name read above (empty when
    // that read failed).
    std::string_view type = run.Msg(kRowDisk);
    if (read(kDeviceTypeRow, kTypeAt, 1)) {
        type = run.Msg(IdeTypeRow(dev.view().u8(kTypeAt), dev.view().text_view(kNameAt, kNameLen)));
        values[kDeviceTypeText] = type;
    }
    values[kTypeText] = type;
    read_row(kFirmwareRow);
    std::string size;
    if (read(kSizeRow, kSizeAt, 4)) size = Format("%d MB", static_cast<int>(dev.view().i32(kSizeAt)));
    values[kSizeText] = std::string_view(size);
    read_row(kSerialRow);
    if (read(kAtapiRow, kAtapiAt, 4)) values[kAtapiText] = dev.view().le32(kAtapiAt) != 0 ? "YES" : "NO";
    if (read(kRemovableRow, kRemovableAt, 4))
        values[kRemovableText] = dev.view().le32(kRemovableAt) != 0 ? "YES" : "NO";
    if (read(kExtendedRow, kExtendedAt, 1)) values[kExtendedText] = IdeExtendedTypeText(dev.view().u8(kExtendedAt));
    WriteGroup(run, kIdeGroup, kIdeRows, in);
}

}  // namespace

int IdeTypeRow(uint8_t code, std::string_view name) {
    if (code == kTypeProcessor)
        return name.find("SERVALON") != std::string_view::npos ? kRowStorageSystem : kRowProcessor;
    if (code > kLastListedType) return kRowOther;
    // Codes 0 to 2 are rows 37 to 39, codes 4 to 9 rows 42 to 47.
    return code < kTypeProcessor ? kRowDisk + code : kRowProcessor + (code - kTypeProcessor);
}

std::string_view IdeExtendedTypeText(uint8_t code) {
    return CodeText(kExtendedTexts, code, "None", 1);
}

int CollectIde(Run& run) {
    Hci& hci = DesktopHci(run);
    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n// IDE Hard Drive Information //\n");
    int controller = 0, drive = 0;
    for (uint32_t index = 0; index < kMaxDevices; ++index) {
        IndexKey key(index);
        HciImage<4> presence;
        if (presence.Field(hci, kReqIde, kPresenceAt, 4, key.bytes) != 0 ||
            presence.view().le32(0) == 0)
            continue;
        WriteDevice(run, hci, key, controller, drive);
        // Two drives per controller; after the second controller the
        // numbering stays on controller 1.
        if (++drive > 1) {
            drive = 0;
            controller = 1;
        }
    }
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
