// The removal steps of the install and uninstall hooks as plans: for one
// step and the machine as it is, the list of actions that take the step's
// component away, in order. The plan is computed here, free of any platform
// call, from what a MachineView answers; the Win32 edge reads the machine
// through that view and applies the actions one by one. What each step
// removes, and the steps of each hook, are data (removal_steps.h).
//
// A plan holds only actions that find something to act on (a key, value,
// file, folder, service or process that is there), so a step run on the
// state its first run left plans nothing new. The exceptions are the
// notifications (waits, events, programs the step always runs) and the
// AUTOEXEC.BAT rewrite, which checks the file itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hvx/mbtext.h>

#include "agtsetup/filelists.h"
#include "agtsetup/osfamily.h"
#include "agtsetup/plan.h"

namespace agtsetup {

enum class PathKind { kNone, kFile, kFolder };

// What the removal steps read of the machine.
class MachineView {
public:
    virtual ~MachineView() = default;

    virtual OsFamily Family() const = 0;
    virtual uint32_t MajorVersion() const = 0;
    virtual uint32_t BuildNumber() const = 0;  // the OS version record's build field
    virtual bool Silent() const = 0;           // the installer runs without questions
    // Without a trailing "\"; empty when unknown.
    virtual std::string WindowsDir() const = 0;
    virtual std::string SystemDir() const = 0;
    // Folders no folder delete may reach (IsRefusedFolder).
    virtual std::vector<std::string> ProtectedFolders() const = 0;

    virtual bool KeyExists(RegRoot root, const std::string& key) const = 0;
    // Names of the subkeys / values of a key, in enumeration order; empty
    // when the key is absent.
    virtual std::vector<std::string> Subkeys(RegRoot root, const std::string& key) const = 0;
    virtual std::vector<std::string> ValueNames(RegRoot root, const std::string& key) const = 0;
    virtual std::optional<RegData> Value(RegRoot root, const std::string& key,
                                         const std::string& name) const = 0;

    virtual PathKind Path(const std::string& path) const = 0;
    // The short form of an existing path; the path itself otherwise.
    virtual std::string ShortPath(const std::string& path) const = 0;
    // The path as the system resolves it (the full path, in one form for
    // every mix of long and short names), for the guard's comparisons; the
    // path itself when it cannot be resolved.
    virtual std::string FullPath(const std::string& path) const { return path; }
    // True when `path` names one of `folders` or a folder above one by what
    // the system opens, whatever the spelling (another drive letter, share
    // or name of the same folder), and for a path on a network share; false
    // when the system cannot tell.
    virtual bool ReachesByIdentity(const std::string& path, const std::vector<std::string>& folders) const {
        (void)path;
        (void)folders;
        return false;
    }
    // The lead bytes of the system's code page (hvx/mbtext.h); nullptr for
    // a single-byte one.
    virtual hvx::mb::LeadByte LeadByte() const { return nullptr; }
    // Environment variables of a text expanded (the text itself on failure).
    virtual std::string Expand(const std::string& text) const = 0;

    virtual bool ServiceExists(const std::string& name) const = 0;
    virtual bool ServiceRunning(const std::string& name) const = 0;  // any state but stopped
    // A process whose executable path ends with `name` (ProcessNameMatches).
    virtual bool ProcessRunning(const std::string& name) const = 0;
};

using RemovalPlan = ActionList;

// True for the actions that change what a MachineView answers; the others
// (waits, events, programs, the AUTOEXEC.BAT rewrite) repeat on every run.
bool ChangesMachine(const Action& action);

enum class Step : unsigned char {
    kRemoveAlertSubkeys,
    kStopWebAgents,
    kRemoveWebAgents,
    kRemoveWebSnapIn,
    kRemoveWebSnapInKeys,
    kRemoveOldAgentFiles,
    kRemoveOldPervueAgents,
    kRemoveInt15VxdKey,
    kRemoveSharedDllEntries,
    kRemoveBiosService,
    kRemoveEccAlertSettings,
    kRemoveHwComponentManager,
    kRemoveWinRT,
    kStopAlerterAndSnmp,
    kRemoveDmiServiceLayer,
    kRemoveDmiInstrumentation,
    kRemoveDeskMgmtComponent,
    kRemoveDeskMgmtOptionalComponents,
    kRemoveIbmSva,
    kRemoveDmiServiceProvider,
    kRemovePvmAgent,
    kRemoveUninstallScript,
    kRemoveSettings,           // alerter service key, its start-up value, DMI settings
    kPruneDmiSettings,         // the DMI settings and the parents they leave empty
    kRemoveAlerterRegistration,  // uninstall: alerter keys, start-up value, DMI settings
    kRestoreAutoexec,
    kForceIrqSharing,
    kResetDeskMgmtInf,
    kReleaseInt15Count,        // Windows 95/98 uninstall, silent: the VxD's count
    kProtectIdeDriverCounts,
    kRemoveDmiPathAndClientDriver,
};

// Where the AUTOEXEC.BAT rewrite works.
inline constexpr char kAutoexecPath[] = "c:\\Autoexec.bat";
inline constexpr char kAutoexecBackup[] = "c:\\Autoexec.bak";

RemovalPlan PlanStep(Step step, const MachineView& machine);

enum class Hook : unsigned char { kInstInitialize, kUninstInitialize, kUninstUnInitialize };

struct HookOptions {
    bool keepSettings = false;  // InstInitialize
    bool removeDmi = false;     // InstInitialize
};

// The steps of a hook, in order, for the machine's family and build.
std::vector<Step> HookSteps(Hook hook, const HookOptions& options, const MachineView& machine);

// CmdDeleteProgramFolder: `item` inside the program group folder and then
// the folder, below the programs and the start-menu folder of the family.
// Only a plain name (IsPlainName) is an item; a group folder that the guard
// refuses is left whole.
RemovalPlan PlanProgramFolders(const MachineView& machine, std::string_view item);

// Text of a registry value of the machine, as the edge's ReadString reads
// one (hvx/regtext.h), REG_EXPAND_SZ expanded when `expand` is set.
std::optional<std::string> TextOf(const MachineView& machine, RegRoot root, const std::string& key,
                                  const std::string& name, bool expand = false);
// A 4-byte REG_DWORD or REG_BINARY value, little-endian.
std::optional<uint32_t> DwordOf(const std::optional<RegData>& value);

}  // namespace agtsetup
