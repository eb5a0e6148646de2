// The removal steps as data (src/removal_steps.cpp): each step's rows, one
// planner call a row in the order the step makes them, the function for
// what depends on what the step reads, and the steps of each hook in order.
// A step's rows are in parts: part 0, up to the first kPart row, is planned
// first; the step's function plans or reads the later parts (by number)
// when what it reads allows. The lists of files the rows name are in
// filelists.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "agtsetup/filelists.h"
#include "agtsetup/removal_plan.h"

namespace agtsetup::steps {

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
    kPart,                // ends a part of the step's rows
    kName,                // a: a name the step's function goes through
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
// A step's rows cut at its kPart rows: part 0, 1, ... (none past the last).
inline constexpr size_t kMaxParts = 6;
using Parts = std::array<Rows, kMaxParts>;
// A step's function, given the parts of the step's rows.
using StepFn = void (*)(Planner&, const Parts&);

// A step: its rows, part 0 of them, then its function (none: the rows are
// the step).
struct StepEntry {
    Step step;
    uint8_t count;
    const Row* rows;
    StepFn then;
};
inline constexpr size_t kStepCount = static_cast<size_t>(Step::kRemoveDmiPathAndClientDriver) + 1;
extern const StepEntry kSteps[kStepCount];  // in the order of Step

// The steps' functions (removal_plan.cpp).
void RemoveWinRT(Planner& p, const Parts& parts);
void RemoveHwComponentManager(Planner& p, const Parts& parts);
void RemoveDmiInstrumentation(Planner& p, const Parts& parts);
void RemoveDeskMgmtComponent(Planner& p, const Parts& parts);
void RemoveDeskMgmtOptionalComponents(Planner& p, const Parts& parts);
void RemoveIbmSva(Planner& p, const Parts& parts);
void RemoveDmiServiceProvider(Planner& p, const Parts& parts);
void RemovePvmAgent(Planner& p, const Parts& parts);
void RemoveUninstallScript(Planner& p, const Parts& parts);
void PruneDmiSettings(Planner& p, const Parts& parts);
void RestoreAutoexec(Planner& p, const Parts& parts);
void ForceIrqSharing(Planner& p, const Parts& parts);
void ResetDeskMgmtInf(Planner& p, const Parts& parts);
void ReleaseInt15Count(Planner& p, const Parts& parts);
void ProtectIdeDriverCounts(Planner& p, const Parts& parts);
void RemoveDmiPathAndClientDriver(Planner& p, const Parts& parts);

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
// Each hook's steps are a table beside the steps' (removal_steps.cpp),
// read by HookSteps.

// The step's name ("RemoveAlertSubkeys"), for tests and traces
// (removal_step_names.cpp).
const char* StepName(Step step);

}  // namespace agtsetup::steps
