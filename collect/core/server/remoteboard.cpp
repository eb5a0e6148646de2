// Remote management board: serial number, firmware and the four status
// values of the board controller (data item 32), as one group.
#include <iterator>
#include <string_view>

#include "collect/collectors.h"
#include "server/recordgroup.h"

namespace collect {

namespace {

constexpr int kBoardTable = 32;

// Board controller record.
constexpr uint16_t kFirmwareAt = 18, kFirmwareMax = 6, kVideoAt = 24, kBatteryAt = 28,
                   kAlertAt = 40, kSerialAt = 72, kSerialMax = 28, kKeyboardAt = 100;

constexpr GroupDef kBoardGroup{{
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX REMOTE PERVUE SUBSYSTEM\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|RPB|1.1\"\n"),
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX_RPB_INFO\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|RPB|1.1\"\n"),
    Literal("\tStart Group\t\n\t\tNAME = \"HVX_RPB_INFO\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|RPB|1.1\"\n"),
}};
// Fixed IDs; the order of writing is not the order in the record.
constexpr Attr kSerial{1, {"Serial Number", "Serial_Number", "Serial_Number"}, {24, 24, 24}};
constexpr Attr kFirmware{2, {"Firmware Revision", "Firmware_Revision", "Firmware_Revision"}, {24, 24, 24}};
constexpr Attr kVideo{3, {"Video Status", "Video_Status", "Video_Status"}, {24, 24, 24}};
constexpr Attr kKeyboard{4, {"Keyboard Status", "Keyboard_Status", "Keyboard_Status"}, {24, 24, 24}};
constexpr Attr kAlert{5, {"Alert Status", "Alert_Status", "Alert_Status"}, {24, 24, 24}};
constexpr Attr kBattery{6, {"Battery Status", "Battery_Status", "Battery_Status"}, {24, 24, 24}};

constexpr std::string_view kEnabledStates[] = {"Enabled", "Disabled"};          // 2..3
constexpr std::string_view kKeyboardStates[] = {"Connected", "Disconnected"};   // 2..3

constexpr RecordField kBoardFields[] = {
    TextField(kSerial, kSerialAt, kSerialMax),
    TextField(kFirmware, kFirmwareAt, kFirmwareMax),
    CodeField(kVideo, RecordField::kCode32, kVideoAt, kEnabledStates),
    CodeField(kKeyboard, RecordField::kCode32, kKeyboardAt, kKeyboardStates),
    CodeField(kAlert, RecordField::kCode32, kAlertAt, kEnabledStates),
    CodeField(kBattery, RecordField::kCode32, kBatteryAt, kEnabledStates),
};

// A data item without a record: no board to report.
constexpr RecordGroupDef kBoard{
    kBoardTable,
    "\n//Remote Pervue Board Info Not Available //\n",
    "\n//There was no Remote Pervue Board found...\n",
    "\n//Halvex Remote Pervue Board Subsystem //\n",
    &kBoardGroup,
    kBoardFields,
    std::size(kBoardFields),
};

}  // namespace

int CollectRemoteBoard(Run& run) { return CollectRecordGroup(run, kBoard); }

}  // namespace collect
