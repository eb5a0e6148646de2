// Server health: the automatic server recovery and pager settings of the
// server management agent (data item 52), as one group.
#include <iterator>
#include <string_view>

#include "collect/collectors.h"
#include "server/recordgroup.h"

namespace collect {

namespace {

constexpr int kAsrTable = 52;

constexpr GroupDef kHealthGroup{{
    Named("HALVEX HEALTH SUBSYSTEM", 0, kTabAfterStart),
    Named("HALVEX_HEALTH_SUBSYSTEM", 0, kTabAfterStart),
    Named("HVX_HEALTH_SUBSYS", 0, kTabAfterStart),
}, "HALVEX|HEALTH|1.1"};

constexpr std::string_view kAsrStates[] = {"Not Available", "Disabled", "Enabled"};   // 2..4
constexpr std::string_view kRebootTargets[] = {"Operating System", "Halvex Utilities"};  // 2..3
constexpr std::string_view kPagerStates[] = {"Disabled", "Enabled"};                 // 2..3

// ASR record: status byte, reboot target byte, then a 32-bit pager status
// at the odd offset 25 and the pager number text. IDs run on: an attribute
// left out (a reboot target of another code) gives its ID to the next one.
// {ID, names (plain, TPEM, TPEM2), STRING widths}, source
constexpr Row kHealthRows[] = {
    {{0, {"ASR Status", "ASR_Status", "ASR_Status"}, {14, 14, 14}}, from::Code8(0, Codes(kAsrStates))},
    {{0, {"ASR Reboot to", "ASR_Reboot_to", "ASR_Reboot_to"}, {18, 18, 18}},
     from::Code8(19, Codes(kRebootTargets), nullptr)},
    {{0, {"Pager Status", "Pager_Status", "Pager_Status"}, {14, 14, 14}}, from::Code32(25, Codes(kPagerStates))},
    {{0, {"Pager number", "Pager_number", "Pager_number"}, {64, 64, 64}}, from::Text(29)},
};

constexpr RecordGroupDef kHealth{
    kAsrTable,
    "\n// Health Information Not Available //\n",
    "\n// no Health subsystem found...\n",
    "\n//Halvex Health Subsystem //\n",
    &kHealthGroup,
    kHealthRows,
    std::size(kHealthRows),
};

}  // namespace

int CollectHealth(Run& run) { return CollectRecordGroup(run, kHealth); }

}  // namespace collect
