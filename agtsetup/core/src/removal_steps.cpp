// The removal steps as data: the keys, trees, values, services, programs
// and file lists of each step, in the order the step removes them, and the
// steps of each hook with HookSteps, which reads them. A row is one planner
// call (removal_steps.h); a key, value or service more to remove is a row
// more here.
#include "agtsetup/removal_steps.h"

#include <iterator>
#include <vector>

#include "agtsetup/keynames.h"

namespace agtsetup::steps {

namespace {

using F = FileSet;
constexpr const char* kServices = keys::kServices;
constexpr const char* kRunServices = keys::kRunServices;
constexpr const char* kHalvex = keys::kHalvex;
constexpr const char* kAlerter = keys::kAlerterService;

constexpr Row kAlertSubkeysRows[] = {{kSubkeyTrees, kHalvex, "HVXALERT"}};

constexpr Row kStopWebAgentsRows[] = {
    {kStop | kNtOnly, "HvxWebMgmt"},
    {kSleep | kNtOnly, uint16_t{4000}},
    {kStop | kNtOnly, "HvxWebDMI"},
    {kSignal | k9xOnly, "HvxWebMgmt"},
    {kSignal | k9xOnly, "HvxWebDMI"},
    {kSleep | k9xOnly, uint16_t{4000}},
    {kServiceFolder, "hvxWebMgmt", "\\WebAgent\\cache"},
    {kServiceFolder, "hvxWebMgmt", "\\WebAgent\\Temp"},
    {kServiceFolder, "hvxWebDmi", "\\DmiAgent\\cache"},
    {kServiceFolder, "hvxWebDmi", "\\DmiAgent\\Temp"},
    {kFiles, F::kWebUnitDll},
};

constexpr Row kWebAgentsRows[] = {
    {kServiceFolder, "hvxWebMgmt"},
    {kTree, kServices, "hvxWebDmi\\Parameters"},
    {kServiceFolder, "hvxWebDmi"},
    {kDrop | k9xOnly, kRunServices, "hvxWebMgmt"},
    {kDrop | k9xOnly, kRunServices, "hvxWebDmi"},
    {kDelete | kNtOnly, "HvxWebMgmt"},
    {kDelete | kNtOnly, "HvxWebDMI"},
    {kTree, kServices, "hvxWebMgmt"},
    {kTree, kServices, "hvxWebDmi"},
    {kTree, kHalvex, "hvxWebMgmt"},
    {kTree, kHalvex, "Halvex Pervue Management Web Agents"},
    {kTree, keys::kUninstall, "hvxWebMgmt"},
};

// The snap-in's own key goes once it holds nothing more than the two
// deleted before it.
constexpr Row kWebSnapInRows[] = {
    {kTree, kHalvex, "HvxDMIWebMgmt"},
    {kTree, kHalvex, "hvxSNMPWebMgmt"},
    {kTree, kHalvex, "Halvex Web SnapIn\\HvxDMIWebMgmt"},
    {kTree, kHalvex, "Halvex Web SnapIn\\hvxSNMPWebMgmt"},
    {kPrune, kHalvex, "Halvex Web SnapIn"},
};

constexpr Row kWebSnapInKeysRows[] = {
    {kTree, kHalvex, "HvxDMIWebMgmt"},
    {kTree, kHalvex, "Halvex Web SnapIn"},
};

constexpr Row kOldAgentFilesRows[] = {
    {kFiles, F::kOldAgentDlls},
    {kFiles | kNtOnly, F::kOldAgentProgramsNt},
    {kFiles | k9xOnly, F::kOldAgentPrograms9x},
    {kProgramFilesFolder, "\\Halvex\\Halvex Management Agents for Windows "},
};

constexpr Row kOldPervueAgentsRows[] = {
    {kWindowsFile, "AGTSETUP.DLL"},
    {kProgramFilesFolder, "\\Halvex\\Pervue Agents for Windows "},
    {kFiles, F::kPervueInstrumentation},
    {kFiles | kNtOnly, F::kPervueDmiProgramsNt},
    {kFiles | k9xOnly, F::kPervueDmiPrograms9x},
};

constexpr Row kInt15VxdKeyRows[] = {{kKey | k9xOnly, "System\\CurrentControlSet\\Services\\VxD\\HVXINT15"}};

constexpr Row kSharedDllEntriesRows[] = {
    {kSharedCounts | k9xOnly, F::kSharedAgentFiles9x},
    {kSharedCounts | kNtOnly, F::kSharedAgentFilesNt},
    {kSharedCounts, F::kSharedSystemFiles},
    {kDrop, keys::kRun, "RightsWatch"},
    {kFiles, F::kIntelDmiClientFiles},
};

constexpr Row kBiosServiceRows[] = {
    {kStopDelete | kNtOnly, "HvxBios"},
    {kDrop | kNtOnly, kAlerter, "DependOnGroup"},
    {kDrop | kNtOnly, kAlerter, "DependOnService"},
    {kFiles | kNtOnly, F::kBiosFilesNt},
    {kFiles | k9xOnly, F::kBiosFiles9x},
};

constexpr Row kEccAlertSettingsRows[] = {
    {kDrop, kAlerter, "EccAlertUserMsg"},
    {kDrop, kAlerter, "ECCMemoryAlertMsg"},
    {kDrop, kAlerter, "ECCPollErrNumThreshhold"},
    {kDrop, kAlerter, "TimeThreshold"},
    {kDrop, kAlerter, "ECCMemoryPollFreq"},
    {kFiles, F::kEccHelpIndex},
};

constexpr Row kHwComponentManagerRows[] = {
    {kKill, "HVXHCM.EXE"},
    {kKill, "HVXALERT.EXE"},
    {kPart},  // 1: when the manager's key is there
    {kFiles, F::kHwComponentManager},
    {kKey, keys::kHcm, "1.00\\CPUThermalPollFreq"},
    {kKey, keys::kHcm, "1.00\\IDEDFPPollFreq"},
    {kKey, keys::kHcm, "1.00"},
    {kKey, keys::kHcm},
    {kPart},  // 2: then
    {kDrop, kRunServices, "HalvexHwCompManager"},
    {kDrop, kRunServices, "HalvexAlerter"},
};

constexpr Row kWinRtRows[] = {
    {kStopDelete | kNtOnly, "WinRT"},
    {kPart},  // 1: below each WinRTdev<n> key of the devices of WinRTBase
    {kName, "\\PARAMETERS\\SECTION0"},
    {kName, "\\PARAMETERS\\SECTION1"},
    {kName, "\\PARAMETERS"},
    {kName, ""},
    {kPart},  // 2: after the devices; the first row's key holds WinRTBase
    {kKey, keys::kIsa, "1.00"},
    {kKey, keys::kIsa},
    {kPart},  // 3: the driver, below the Windows directory
    {kName, "\\SYSTEM32\\DRIVERS\\WINRT.SYS"},
    {kPart},  // 4: with the last count of the driver
    {kTree, kServices, "WinRT"},
    {kTree, "SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\WinRT"},
    {kPart},  // 5: then
    {kFiles, F::kWinRtHcmDll},
};

constexpr Row kStopAlerterAndSnmpRows[] = {
    {kRun | k9xOnly, "SNMP.EXE -CLOSE"},
    {kRun | k9xOnly, "Hvxalert.exe -CLOSE"},
    {kRightsWatch | k9xOnly},
    {kSleep | k9xOnly, uint16_t{2000}},
    {kKill | k9xOnly, "SNMP.EXE"},
    {kKill | k9xOnly, "Hvxalert.exe"},
    {kStop | kNtOnly, "SNMP"},
    {kStop | kNtOnly, "HvxAlert"},
    {kDelete | kNtOnly, "HvxAlert"},
    {kRightsWatch | kNtOnly},
    {kStopDelete | kNtOnly, "qd_nt40"},
    {kStopDelete | kNtOnly, "hvxp6cpu"},
};

constexpr Row kDmiServiceLayerRows[] = {
    {kStopDelete | kNtOnly, "DMISL"},
    {kStopDelete | kNtOnly, "WIN32SL"},
    {kKill | k9xOnly, "DMISLAPP.EXE"},
    {kKill | k9xOnly, "WIN32SL.EXE"},
};

constexpr Row kDmiInstrumentationRows[] = {
    {kKill | k9xOnly, "DMISLAPP.EXE"},
    {kKill | k9xOnly, "Win32Sl.exe"},
    {kKill | k9xOnly, "HvxDmi.exe"},
    {kStop | kNtOnly, "KORVEL DMI Instrumentation"},
    {kStop | kNtOnly, "HVXDMI"},
    {kStop | kNtOnly, "WIN32SL"},
    {kDelete | kNtOnly, "KORVEL DMI Instrumentation"},
    {kDelete | kNtOnly, "HVXDMI"},
    {kDelete | kNtOnly, "WIN32SL"},
    {kPart},  // 1: below the DMI root
    {kName, "\\Win32\\iDmiEx\\ActiveDom.ocx"},
    {kName, "\\Win32\\iDmiEx\\Dmi2Ex.ocx"},
    {kName, "\\Win32\\iDmiEx\\DmiEdit.ocx"},
    {kName, "\\Win32\\iDmiEx\\DmiList.ocx"},
    {kName, "\\Win32\\iDmiEx\\DmiTree.ocx"},
};

constexpr Row kDeskMgmtComponentRows[] = {
    {kPart},  // 1: when HvxDeskMgmt is installed
    {kRun, "Rundll setupx.dll,InstallHinfSection HvxDeskMgmt_Remove 0 hvxdmi.inf"},
};

// "Installed\0" "0": the value name, a NUL, the text "0".
constexpr Row kDeskMgmtOptionalRows[] = {
    {kPart},  // 1: when DeskMgmt has an INF value
    {kRun, "rundll.exe setupx.dll,InstallHinfSection DeskMgmt_Remove 4 deskmgmt.inf"},
    {kSleep, uint16_t{3000}},
    {kWriteText, keys::kDeskMgmt, "INF\0DeskMgmt.Inf"},
    {kWriteText, keys::kDeskMgmt, "Installed\0" "0"},
    {kTree, "DesktopManagement"},
    {kPart},  // 2: once DeskMgmt is there
    {kFiles, F::kDeskMgmtInfFiles},
};

constexpr Row kIbmSvaRows[] = {
    {kPart},  // 1: below DMIPATH
    {kName, "\\mifs"},
    {kName, "\\db"},
    {kName, "\\backup"},
    {kPart},  // 2: after the DMIPATH folders
    {kFiles, F::kSvaSystemFiles},
    {kTree, keys::kSva},
};

constexpr Row kDmiServiceProviderRows[] = {
    {kTree, keys::kUninstall, "INTEL DMISP2.0 with KORVEL DMI Instrumentation"},
    {kTree, keys::kUninstall, "Intel DMI 2.0 SP SDK v1.10"},
    {kPart},  // 1: below the programs folder of the start menu
    {kName, "\\Intel DMI 2.0 SP SDK v1.10"},
    {kPart},  // 2: before the DMI root folder
    {kTree | k9xOnly, kRunServices, "DMISP"},
    {kDrop | k9xOnly, kRunServices, "WIN32SL"},
    {kDrop | k9xOnly, kRunServices, "HVXDMI"},
    {kDrop | k9xOnly, kRunServices, "ReadBios"},
    {kDrop | k9xOnly, kRunServices, "DMIINST"},
    {kWindowsFile | k9xOnly, "HVXDMI.EXE"},
    {kSystemFile | kNtOnly, "HVXDMI.EXE"},
    {kDrop | kNtOnly, kRunServices, "ReadBios"},
    {kPart},  // 3: after it
    {kSystemFile, "HVXCI.DLL"},
    {kSystemFile, "MONCI.DLL"},
    {kFolderPath, "C:\\DMI"},
    {kTree, keys::kDmiExplorer},
    {kTree, "SOFTWARE\\INTEL\\dmi 2.0 sdk"},
    {kTree, keys::kAppPaths, "idmi.exe"},
    {kTree, "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\ntslservice"},
    {kTree, "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\win32slservice"},
    {kTree, kServices, "DmiEvent"},
    {kTree, keys::kAppPaths, "Win32Sl.exe"},
};

constexpr Row kPvmAgentRows[] = {
    {kTree, "SOFTWARE\\HALVEX\\PVMAgent"},
    {kDrop, "SYSTEM\\CurrentControlSet\\Services\\SNMP\\Parameters\\ExtensionAgents", "PVMAGENT"},
    // 1: Windows 95/98, after the network service classes whose DeviceID is
    // the agent's name (b), before the bindings whose names hold it.
    {kPart},
    {kTree, keys::kNetworkEnum, "HVXPVMA"},
};

constexpr Row kSettingsRows[] = {
    {kTree, keys::kAlerterService},
    {kDrop, kRunServices, "HvxAlert"},
};

// The DMI settings, then each parent they leave without a subkey; a parent
// with another subkey (or one that is absent) ends the pruning.
constexpr Row kDmiSettingsRows[] = {
    {kTree, keys::kDesktopManagement, "DMI"},
    {kPrune, keys::kDesktopManagement},
    {kPrune, kHalvex},
};

constexpr Row kAlerterRegistrationRows[] = {
    {kTree, keys::kAlerterService},
    {kTree, "SYSTEM\\currentcontrolset\\services\\eventlog\\system\\HVXALERT"},
    {kKey, keys::kAlerterAppPath},
    {kDrop, kRunServices, "HvxAlert"},
};

constexpr Row kInt15CountRows[] = {
    {kPart},  // 1: below the system directory
    {kName, "\\hvxint15.vxd"},
};

constexpr Row kIdeDriverCountRows[] = {
    {kPart},  // 1: below the system directory
    {kName, "\\DRIVERS\\ATAPI.SYS"},
    {kName, "\\DRIVERS\\ATDISK.SYS"},
    {kName, "\\DRIVERS\\SCSIDISK.SYS"},
    {kPart},  // 2: below the system directory, silent
    {kName, "\\drivers\\clntmgmt.sys"},
};

constexpr Row kDmiPathAndClientDriverRows[] = {
    {kPart},  // 1: the DMI path, once it is out of the Path value
    {kDrop, keys::kSessionEnvironment, "WIN32DMIPATH"},
    {kPart},  // 2: below the system directory
    {kName, "\\Drivers\\ClntMgmt.Sys"},
    {kPart},  // 3: with no count of the client driver
    {kStopDelete, "ClntMgmt.Sys"},
    {kTree, "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\Clntmgmt"},
};

template <size_t N>
constexpr StepEntry Entry(Step step, const Row (&rows)[N], StepFn then = nullptr) {
    static_assert(N < 256);
    return {step, static_cast<uint8_t>(N), rows, then};
}
constexpr StepEntry Entry(Step step, StepFn then) { return {step, 0, nullptr, then}; }

using S = Step;

}  // namespace

constexpr StepEntry kSteps[kStepCount] = {
    Entry(S::kRemoveAlertSubkeys, kAlertSubkeysRows),
    Entry(S::kStopWebAgents, kStopWebAgentsRows),
    Entry(S::kRemoveWebAgents, kWebAgentsRows),
    Entry(S::kRemoveWebSnapIn, kWebSnapInRows),
    Entry(S::kRemoveWebSnapInKeys, kWebSnapInKeysRows),
    Entry(S::kRemoveOldAgentFiles, kOldAgentFilesRows),
    Entry(S::kRemoveOldPervueAgents, kOldPervueAgentsRows),
    Entry(S::kRemoveInt15VxdKey, kInt15VxdKeyRows),
    Entry(S::kRemoveSharedDllEntries, kSharedDllEntriesRows),
    Entry(S::kRemoveBiosService, kBiosServiceRows),
    Entry(S::kRemoveEccAlertSettings, kEccAlertSettingsRows),
    Entry(S::kRemoveHwComponentManager, kHwComponentManagerRows, RemoveHwComponentManager),
    Entry(S::kRemoveWinRT, kWinRtRows, RemoveWinRT),
    Entry(S::kStopAlerterAndSnmp, kStopAlerterAndSnmpRows),
    Entry(S::kRemoveDmiServiceLayer, kDmiServiceLayerRows),
    Entry(S::kRemoveDmiInstrumentation, kDmiInstrumentationRows, RemoveDmiInstrumentation),
    Entry(S::kRemoveDeskMgmtComponent, kDeskMgmtComponentRows, RemoveDeskMgmtComponent),
    Entry(S::kRemoveDeskMgmtOptionalComponents, kDeskMgmtOptionalRows, RemoveDeskMgmtOptionalComponents),
    Entry(S::kRemoveIbmSva, kIbmSvaRows, RemoveIbmSva),
    Entry(S::kRemoveDmiServiceProvider, kDmiServiceProviderRows, RemoveDmiServiceProvider),
    Entry(S::kRemovePvmAgent, kPvmAgentRows, RemovePvmAgent),
    Entry(S::kRemoveUninstallScript, RemoveUninstallScript),
    Entry(S::kRemoveSettings, kSettingsRows, PruneDmiSettings),
    Entry(S::kPruneDmiSettings, kDmiSettingsRows),
    Entry(S::kRemoveAlerterRegistration, kAlerterRegistrationRows, PruneDmiSettings),
    Entry(S::kRestoreAutoexec, RestoreAutoexec),
    Entry(S::kForceIrqSharing, ForceIrqSharing),
    Entry(S::kResetDeskMgmtInf, ResetDeskMgmtInf),
    Entry(S::kReleaseInt15Count, kInt15CountRows, ReleaseInt15Count),
    Entry(S::kProtectIdeDriverCounts, kIdeDriverCountRows, ProtectIdeDriverCounts),
    Entry(S::kRemoveDmiPathAndClientDriver, kDmiPathAndClientDriverRows, RemoveDmiPathAndClientDriver),
};

namespace {

constexpr bool InStepOrder() {
    for (size_t i = 0; i < kStepCount; ++i)
        if (static_cast<size_t>(kSteps[i].step) != i) return false;
    return true;
}
static_assert(InStepOrder(), "kSteps lists the steps in the order of Step");

constexpr bool PartsFit() {
    for (const StepEntry& e : kSteps) {
        size_t parts = 1;
        for (size_t i = 0; i < e.count; ++i) parts += e.rows[i].op == kPart;
        if (parts > kMaxParts) return false;
    }
    return true;
}
static_assert(PartsFit(), "no step has more parts than kMaxParts");

using H = Hook;
using W = When;

// Each hook's steps in order.
constexpr HookRow kHookRows[] = {
    {H::kInstInitialize, W::kAlways, S::kRemoveAlertSubkeys},
    {H::kInstInitialize, W::kAlways, S::kStopWebAgents},
    {H::kInstInitialize, W::kRemoveDmi, S::kRemoveDmiInstrumentation},
    {H::kInstInitialize, W::kRemoveDmi, S::kRemoveDeskMgmtComponent},
    {H::kInstInitialize, W::kRemoveDmi, S::kRemoveDmiServiceLayer},
    {H::kInstInitialize, W::kAlways, S::kStopAlerterAndSnmp},
    {H::kInstInitialize, W::kRemoveDmi, S::kRemoveDmiServiceProvider},
    {H::kInstInitialize, W::kRemoveDmi, S::kRemoveDeskMgmtOptionalComponents},
    {H::kInstInitialize, W::kRemoveDmi, S::kRemoveIbmSva},
    {H::kInstInitialize, W::kAlways, S::kRemoveWebAgents},
    {H::kInstInitialize, W::kAlways, S::kRemovePvmAgent},
    {H::kInstInitialize, W::kAlways, S::kRemoveWebSnapIn},
    {H::kInstInitialize, W::kAlways, S::kRemoveOldAgentFiles},
    {H::kInstInitialize, W::kAlways, S::kRemoveOldPervueAgents},
    {H::kInstInitialize, W::kAlways, S::kRemoveInt15VxdKey},
    {H::kInstInitialize, W::kAlways, S::kRemoveSharedDllEntries},
    {H::kInstInitialize, W::kAlways, S::kRemoveBiosService},
    {H::kInstInitialize, W::kAlways, S::kRemoveEccAlertSettings},
    {H::kInstInitialize, W::kAlways, S::kRemoveHwComponentManager},
    {H::kInstInitialize, W::kAlways, S::kRemoveWinRT},
    {H::kInstInitialize, W::kAlways, S::kRemoveUninstallScript},
    {H::kInstInitialize, W::kDropSettings, S::kRemoveSettings},
    {H::kInstInitialize, W::k9x, S::kRestoreAutoexec},
    // Builds before Windows 95 OSR2 need the IDE channels told to share
    // their interrupt.
    {H::kInstInitialize, W::k9xBeforeOsr2, S::kForceIrqSharing},

    {H::kUninstInitialize, W::kAlways, S::kStopWebAgents},
    {H::kUninstInitialize, W::kAlways, S::kRemoveDmiInstrumentation},
    {H::kUninstInitialize, W::kAlways, S::kRemoveDeskMgmtComponent},
    {H::kUninstInitialize, W::kAlways, S::kRemoveDmiServiceLayer},
    {H::kUninstInitialize, W::kAlways, S::kStopAlerterAndSnmp},
    {H::kUninstInitialize, W::k9x, S::kResetDeskMgmtInf},
    {H::kUninstInitialize, W::k9x, S::kRestoreAutoexec},
    {H::kUninstInitialize, W::k9x, S::kReleaseInt15Count},
    {H::kUninstInitialize, W::kNt, S::kProtectIdeDriverCounts},
    {H::kUninstInitialize, W::kAlways, S::kRemoveDmiServiceProvider},

    {H::kUninstUnInitialize, W::kAlways, S::kRemoveDeskMgmtOptionalComponents},
    {H::kUninstUnInitialize, W::kAlways, S::kRemoveIbmSva},
    {H::kUninstUnInitialize, W::kAlways, S::kRemoveWebSnapInKeys},
    {H::kUninstUnInitialize, W::kAlways, S::kRemoveWebAgents},
    {H::kUninstUnInitialize, W::kAlways, S::kRemovePvmAgent},
    {H::kUninstUnInitialize, W::kAlways, S::kRemoveEccAlertSettings},
    {H::kUninstUnInitialize, W::kNt, S::kRemoveDmiPathAndClientDriver},
    {H::kUninstUnInitialize, W::kAlways, S::kRemoveAlerterRegistration},
};

}  // namespace

}  // namespace agtsetup::steps

namespace agtsetup {

std::vector<Step> HookSteps(Hook hook, const HookOptions& options, const MachineView& machine) {
    const bool win9x = machine.Family() == OsFamily::kWin9x;
    // Indexed by steps::When.
    const bool when[] = {
        true,
        options.removeDmi,
        !options.keepSettings,
        machine.Family() == OsFamily::kNt,
        win9x,
        win9x && (machine.BuildNumber() & 0xFFFF) < 1111,
    };
    std::vector<Step> out;
    for (const steps::HookRow& row : steps::kHookRows)
        if (row.hook == hook && when[static_cast<size_t>(row.when)]) out.push_back(row.step);
    return out;
}

}  // namespace agtsetup
