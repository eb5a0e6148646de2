// The removal steps as data (src/removal_steps.cpp): each step's rows, one
// planner call a row in the order the step makes them, the function for
// the part that depends on what the step reads, and the steps of each hook
// in order. The lists of files the rows name are in filelists.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "agtsetup/filelists.h"
#include "agtsetup/removal_plan.h"

namespace agt::steps {

// What a row does. A row marked kNtOnly or k9xOnly is skipped on the other
// family (and on any other platform).
enum Op : unsigned char {
    kStop,                // a: service
    kDelete,              // a: service
    kStopDelete,          // a: service
    kKill,                // a: process
    kSignal,              // a: event
    kRun,                 // a: command line
    kRightsWatch,         // the rights-watch close handshake
    kSleep,               // n: ms
    kTree,                // a, or a\b: key
    kKey,                 // a, or a\b: key, when it has no subkeys
    kDrop,                // a: key, b: value
    kFolderPath,          // a: folder
    kSystemFile,          // a: file in the system directory
    kWindowsFile,         // a: file in the Windows directory
    kServiceFolder,       // a: service; its program's folder, or b below it
    kFiles,               // n: file list (FileSet of filelists.h)
    kSharedCounts,        // n: file list; the SharedDLLs values of its files
    kProgramFilesFolder,  // a: folder below ProgramFilesPath, then "NT" or "95"
    kSubkeyTrees,         // a, or a\b: key; the tree of each of its subkeys
    kPrune,               // a, or a\b: key; its tree when each of its subkeys
                          // is a tree the step deletes, else the step ends
    kWriteText,           // a: key, b: value name, NUL, its REG_SZ text
                          // (written without a NUL), when the key is there
    kNtOnly = 0x40,
    k9xOnly = 0x80,
};

struct Row {
    unsigned char op;
    uint16_t n = 0;
    const char* a = nullptr;
    const char* b = nullptr;
    constexpr Row(int o, const char* x = nullptr, const char* y = nullptr)
        : op(static_cast<unsigned char>(o)), a(x), b(y) {}
    constexpr Row(int o, uint16_t count) : op(static_cast<unsigned char>(o)), n(count) {}
    constexpr Row(int o, FileSet set) : op(static_cast<unsigned char>(o)), n(static_cast<uint16_t>(set)) {}
};
using Rows = std::span<const Row>;

// Builds one step's plan (removal_plan.cpp).
class Planner;
using StepFn = void (*)(Planner&);

// A step: its rows, then its function (none: the rows are the step).
struct StepEntry {
    Step step;
    uint8_t count;
    const Row* rows;
    StepFn then;
};
inline constexpr size_t kStepCount = static_cast<size_t>(Step::kRemoveDmiPathAndClientDriver) + 1;
extern const StepEntry kSteps[kStepCount];  // in the order of Step

// The steps' functions (removal_plan.cpp).
void RemoveWinRT(Planner& p);
void RemoveHwComponentManager(Planner& p);
void RemoveDmiInstrumentation(Planner& p);
void RemoveDeskMgmtComponent(Planner& p);
void RemoveDeskMgmtOptionalComponents(Planner& p);
void RemoveIbmSva(Planner& p);
void RemoveDmiServiceProvider(Planner& p);
void RemovePvmAgent(Planner& p);
void RemoveUninstallScript(Planner& p);
void PruneDmiSettings(Planner& p);
void RestoreAutoexec(Planner& p);
void ForceIrqSharing(Planner& p);
void ResetDeskMgmtInf(Planner& p);
void ReleaseInt15Count(Planner& p);
void ProtectIdeDriverCounts(Planner& p);
void RemoveDmiPathAndClientDriver(Planner& p);

// When a hook runs a step.
enum class When : unsigned char {
    kAlways,
    kRemoveDmi,      // InstInitialize with remove-DMI set
    kDropSettings,   // InstInitialize with keep-settings clear
    kNt,
    k9x,
    k9xBeforeOsr2,   // Windows 95/98 builds before 1111 (the low word)
};
struct HookRow {
    Hook hook;
    When when;
    Step step;
};
extern const std::span<const HookRow> kHookRows;  // each hook's steps in order

// Rows the step functions plan when what they read allows.
extern const Rows kHwComponentManagerFilesAndKeys;  // when the manager's key is there
extern const Rows kHwComponentManagerStartup;
extern const Rows kWinRtIsaKeys;                    // after the devices of WinRTBase
extern const Rows kWinRtDriverKeys;                 // with the last count of the driver
extern const Rows kDeskMgmtComponentRemoval;        // when HvxDeskMgmt is installed
extern const Rows kDeskMgmtRemoval;                 // when DeskMgmt has an INF value
extern const Rows kDeskMgmtInf;                     // once DeskMgmt is there
extern const Rows kIbmSvaRest;                      // after the DMIPATH folders
extern const Rows kDmiServiceProviderStartup;       // before the DMI root folder
extern const Rows kDmiServiceProviderRest;          // after it
extern const Rows kDmiSettings;                     // the settings and the parents they empty
extern const Rows kClientDriver;                    // with no count of the client driver

// Names the step functions go through, each list in its order.
extern const std::span<const char* const> kWinRtDeviceKeys;     // below a WinRTdev<n> key
extern const std::span<const char* const> kDmiBrowserControls;  // below the DMI root
extern const std::span<const char* const> kSvaFolders;          // below DMIPATH
extern const std::span<const char* const> kIdeDrivers;          // below the system directory

// The step's name ("RemoveAlertSubkeys"), for tests and traces
// (removal_step_names.cpp).
const char* StepName(Step step);

}  // namespace agt::steps
