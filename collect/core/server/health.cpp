// Server health: the automatic server recovery and pager settings of the
// server management agent (data item 52), as one group.
#include <iterator>
#include <string_view>

#include "collect/collectors.h"
#include "server/recordgroup.h"

namespace collect {

namespace {

constexpr int kAsrTable = 52;

// ASR record: status byte, reboot target byte, then a 32-bit pager status
// at the odd offset 25 and the pager number text.
constexpr uint16_t kAsrStatusAt = 0, kRebootAt = 19, kPagerStatusAt = 25, kPagerNumberAt = 29;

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

// A reboot target of another code is left out.
constexpr RecordField kHealthFields[] = {
    CodeField(kAsrStatus, RecordField::kCode8, kAsrStatusAt, kAsrStates),
    CodeField(kAsrReboot, RecordField::kCode8, kRebootAt, kRebootTargets, true),
    CodeField(kPagerStatus, RecordField::kCode32, kPagerStatusAt, kPagerStates),
    TextField(kPagerNumber, kPagerNumberAt),
};

constexpr RecordGroupDef kHealth{
    kAsrTable,
    "\n// Health Information Not Available //\n",
    "\n// no Health subsystem found...\n",
    "\n//Halvex Health Subsystem //\n",
    &kHealthGroup,
    kHealthFields,
    std::size(kHealthFields),
};

}  // namespace

int CollectHealth(Run& run) { return CollectRecordGroup(run, kHealth); }

}  // namespace collect
