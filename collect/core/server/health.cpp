// Server health: the automatic server recovery and pager settings of the
// server management agent (data item 52), as one group.
#include <string_view>

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/mif.h"
#include "server/codetext.h"

namespace collect {

namespace {

constexpr int kAsrTable = 52;

// ASR record: status byte, reboot target byte, then a 32-bit pager status
// at the odd offset 25 and the pager number text.
constexpr size_t kAsrStatusAt = 0, kRebootAt = 19, kPagerStatusAt = 25, kPagerNumberAt = 29;

constexpr GroupDef kHealthGroup{{
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX HEALTH SUBSYSTEM\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|HEALTH|1.1\"\n"),
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX_HEALTH_SUBSYSTEM\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|HEALTH|1.1\"\n"),
    Literal("\tStart Group\t\n\t\tNAME = \"HVX_HEALTH_SUBSYS\"\n\t\tID = %d\n\t\tCLASS = \"HALVEX|HEALTH|1.1\"\n"),
}};
// IDs run on: an attribute left out gives its ID to the next one.
constexpr Attr kAsrStatus{0, {"ASR Status", "ASR_Status", "ASR_Status"}, {14, 14, 14}};
constexpr Attr kAsrReboot{0, {"ASR Reboot to", "ASR_Reboot_to", "ASR_Reboot_to"}, {18, 18, 18}};
constexpr Attr kPagerStatus{0, {"Pager Status", "Pager_Status", "Pager_Status"}, {14, 14, 14}};
constexpr Attr kPagerNumber{0, {"Pager number", "Pager_number", "Pager_number"}, {64, 64, 64}};

constexpr std::string_view kAsrStates[] = {"Not Available", "Disabled", "Enabled"};   // 2..4
constexpr std::string_view kRebootTargets[] = {"Operating System", "Halvex Utilities"};  // 2..3
constexpr std::string_view kPagerStates[] = {"Disabled", "Enabled"};                 // 2..3

}  // namespace

int CollectHealth(Run& run) {
    RecordTable t;
    int status = QueryAgentTable(run, kAsrTable, t);
    // A data item without a record has no settings to show.
    status = RecordStatus(status, t);
    if (status != kStatusOk) {
        run.MifText("\n// Health Information Not Available //\n");
        run.MifText("\n// no Health subsystem found...\n");
        return status;
    }
    hvx::ByteView r = t.Record(0);
    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n//Halvex Health Subsystem //\n");
    {
        Group g(run, kHealthGroup);
        g.String(kAsrStatus, CodeText(kAsrStates, r.u8(kAsrStatusAt), "Unknown"));
        std::string_view reboot = CodeText(kRebootTargets, r.u8(kRebootAt), {});
        if (!reboot.empty()) g.String(kAsrReboot, reboot);
        g.String(kPagerStatus, CodeText(kPagerStates, r.le32(kPagerStatusAt), "Unknown"));
        g.String(kPagerNumber, r.text_view(kPagerNumberAt));
    }
    // No line end: the run's done marker follows on the same line.
    if (run.dialect == kPlain) ComponentEnd(run, false);
    return 0;
}

}  // namespace collect
