// Remote management board: serial number, firmware and the four status
// values of the board controller (data item 32), as one group.
#include <iterator>
#include <string_view>

#include "collect/collectors.h"
#include "server/recordgroup.h"

namespace collect {

namespace {

constexpr int kBoardTable = 32;

constexpr GroupDef kBoardGroup{{
    Named("HALVEX REMOTE PERVUE SUBSYSTEM", 0, kTabAfterStart),
    Named("HALVEX_RPB_INFO", 0, kTabAfterStart),
    Named("HVX_RPB_INFO", 0, kTabAfterStart),
}, "HALVEX|RPB|1.1"};

constexpr std::string_view kEnabledStates[] = {"Enabled", "Disabled"};          // 2..3
constexpr std::string_view kKeyboardStates[] = {"Connected", "Disconnected"};   // 2..3

// Board controller record. Fixed IDs; the order of writing is not the
// order in the record.
// {ID, names (plain, TPEM, TPEM2), STRING widths}, source
constexpr Row kBoardRows[] = {
    {{1, {"Serial Number", "Serial_Number", "Serial_Number"}, {24, 24, 24}}, from::Text(72, 28)},
    {{2, {"Firmware Revision", "Firmware_Revision", "Firmware_Revision"}, {24, 24, 24}}, from::Text(18, 6)},
    {{3, {"Video Status", "Video_Status", "Video_Status"}, {24, 24, 24}}, from::Code32(24, Codes(kEnabledStates))},
    {{4, {"Keyboard Status", "Keyboard_Status", "Keyboard_Status"}, {24, 24, 24}},
     from::Code32(100, Codes(kKeyboardStates))},
    {{5, {"Alert Status", "Alert_Status", "Alert_Status"}, {24, 24, 24}}, from::Code32(40, Codes(kEnabledStates))},
    {{6, {"Battery Status", "Battery_Status", "Battery_Status"}, {24, 24, 24}}, from::Code32(28, Codes(kEnabledStates))},
};

// A data item without a record: no board to report.
constexpr RecordGroupDef kBoard{
    kBoardTable,
    "\n//Remote Pervue Board Info Not Available //\n",
    "\n//There was no Remote Pervue Board found...\n",
    "\n//Halvex Remote Pervue Board Subsystem //\n",
    &kBoardGroup,
    kBoardRows,
    std::size(kBoardRows),
};

}  // namespace

int CollectRemoteBoard(Run& run) { return CollectRecordGroup(run, kBoard); }

}  // namespace collect
