// Remote management board: serial number, firmware and the four status
// values of the board controller (data item 32), as one group.
#include <string_view>

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/mif.h"
#include "server/codetext.h"

namespace collect {

namespace {

constexpr int kBoardTable = 32;

// Board controller record.
constexpr size_t kFirmwareAt = 18, kFirmwareMax = 6, kVideoAt = 24, kBatteryAt = 28,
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

}  // namespace

int CollectRemoteBoard(Run& run) {
    RecordTable t;
    int status = QueryAgentTable(run, kBoardTable, t);
    // A data item without a record: no board to report.
    status = RecordStatus(status, t);
    if (status != kStatusOk) {
        run.MifText("\n//Remote Pervue Board Info Not Available //\n");
        run.MifText("\n//There was no Remote Pervue Board found...\n");
        return status;
    }
    hvx::ByteView r = t.Record(0);
    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n//Halvex Remote Pervue Board Subsystem //\n");
    {
        Group g(run, kBoardGroup);
        g.String(kSerial, r.text_view(kSerialAt, kSerialMax));
        g.String(kFirmware, r.text_view(kFirmwareAt, kFirmwareMax));
        g.String(kVideo, CodeText(kEnabledStates, r.le32(kVideoAt), "Unknown"));
        g.String(kKeyboard, CodeText(kKeyboardStates, r.le32(kKeyboardAt), "Unknown"));
        g.String(kAlert, CodeText(kEnabledStates, r.le32(kAlertAt), "Unknown"));
        g.String(kBattery, CodeText(kEnabledStates, r.le32(kBatteryAt), "Unknown"));
    }
    // No line end: the run's done marker follows on the same line.
    if (run.dialect == kPlain) ComponentEnd(run, false);
    return 0;
}

}  // namespace collect
