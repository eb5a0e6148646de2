// IDE devices (switch /IDE in desktop mode): up to eight devices, each field
// read from HVXHCI on its own.
#include "desktop/ide.h"

#include <iterator>

#include "collect/collectors.h"
#include "collect/mif.h"
#include "desktop/equipment.h"

namespace collect {

namespace {

constexpr int kReqIde = 5;
constexpr int kMaxDevices = 8;

// IDE device record (request 5).
constexpr size_t kImage = 117;
constexpr size_t kPresenceAt = 0;
constexpr size_t kSizeAt = 17;
constexpr size_t kSerialAt = 36, kSerialLen = 21;
constexpr size_t kFirmwareAt = 57, kFirmwareLen = 9;
constexpr size_t kNameAt = 66, kNameLen = 41;
constexpr size_t kAtapiAt = 107, kRemovableAt = 111;
constexpr size_t kTypeAt = 115, kExtendedAt = 116;

// Type texts: rows 37 to 48.
enum Row : int {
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
// ID 0: an attribute that is not written takes no ID.
constexpr Attr kPosition{0, {"Controller/Drive", "Controller_Drive", "Controller_Drive"}, {10, 10, 10}};
constexpr Attr kName{0, {"Name", "Name", "Name"}, {41, 41, 41}};
constexpr Attr kType{0, {"Type", "Type", "Type"}, {21, 21, 21}};
constexpr Attr kFirmware{0, {"Firmware Revision", "Firmware_Revision", "Firmware_Revision"}, {9, 9, 9}};
constexpr Attr kSize{0, {"Disk Size", "Disk_Size", "Disk_Size"}, {12, 12, 12}};
constexpr Attr kSerial{0, {"Serial Number", "Serial_Number", "Serial_Number"}, {21, 21, 21}};
constexpr Attr kAtapi{0, {"ATAPI Device Type", "ATAPI_Device_Type", "ATAPI_Device_Type"}, {3, 3, 3}};
constexpr Attr kRemovable{0, {"Removable Media", "Removable_Media", "Removable_Media"}, {3, 3, 3}};
constexpr Attr kDeviceType{0, {"Device Type", "Device_Type", "Device_Type"}, {21, 21, 21}};
constexpr Attr kExtended{0, {"Device Type Extended", "Device_Type_Extended", "Dev_Type_Extended"}, {48, 48, 48}};

// Extended type codes from 1.
constexpr std::string_view kExtendedText[] = {
    "None", "Power Drive with removable media", "Device with removable media",
};

void WriteDevice(Run& run, Hci& hci, const IndexKey& key, int controller, int drive) {
    HciImage<kImage> dev;
    Group g(run, kIdeGroup);
    g.String(kPosition, Format("%d/%d", controller, drive));

    if (dev.Field(hci, kReqIde, kNameAt, kNameLen, key.bytes) == 0)
        g.String(kName, dev.view().text_view(kNameAt, kNameLen));

    // The type test of a processor sees the name read above (empty when
    // that read failed).
    std::string typeText;
    bool haveType = dev.Field(hci, kReqIde, kTypeAt, 1, key.bytes) == 0;
    if (haveType)
        typeText = std::string(run.Msg(IdeTypeRow(dev.view().u8(kTypeAt),
                                                  dev.view().text_view(kNameAt, kNameLen))));
    g.String(kType, haveType ? std::string_view(typeText) : run.Msg(kRowDisk));

    if (dev.Field(hci, kReqIde, kFirmwareAt, kFirmwareLen, key.bytes) == 0)
        g.String(kFirmware, dev.view().text_view(kFirmwareAt, kFirmwareLen));
    if (dev.Field(hci, kReqIde, kSizeAt, 4, key.bytes) == 0)
        g.String(kSize, Format("%d MB", static_cast<int>(dev.view().i32(kSizeAt))));
    if (dev.Field(hci, kReqIde, kSerialAt, kSerialLen, key.bytes) == 0)
        g.String(kSerial, dev.view().text_view(kSerialAt, kSerialLen));
    if (dev.Field(hci, kReqIde, kAtapiAt, 4, key.bytes) == 0)
        g.String(kAtapi, dev.view().le32(kAtapiAt) != 0 ? "YES" : "NO");
    if (dev.Field(hci, kReqIde, kRemovableAt, 4, key.bytes) == 0)
        g.String(kRemovable, dev.view().le32(kRemovableAt) != 0 ? "YES" : "NO");
    if (haveType) g.String(kDeviceType, typeText);
    if (dev.Field(hci, kReqIde, kExtendedAt, 1, key.bytes) == 0)
        g.String(kExtended, IdeExtendedTypeText(dev.view().u8(kExtendedAt)));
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
    return code >= 1 && code - 1u < std::size(kExtendedText) ? kExtendedText[code - 1] : "None";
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
