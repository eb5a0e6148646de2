#include "hooks.h"
#include <hvx/guard.h>

#include <string>

#include "paths.h"
#include "removal.h"
#include "state.h"
#include "text_rules.h"
#include "utilities.h"

extern "C" WORD WINAPI IsAdministrator();

namespace agt::clean {

AdminCheck g_adminCheck = &IsAdministrator;

namespace {

constexpr LONG kRefused = -1;
constexpr const char* kRunServices = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES";

// On Windows NT only an administrator may run the hooks.
bool Refused() {
    return State().IsNt() && (!g_adminCheck || (g_adminCheck() & 0xFFFF) != kStatusOk);
}

}  // namespace

void RemoveAlertSubkeys() {
    Key alert = Key::Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex\\HVXALERT", KEY_ALL_ACCESS);
    if (!alert) return;
    std::string previous;
    for (;;) {
        char name[256];
        DWORD len = sizeof name;
        if (RegEnumKeyExA(alert.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        std::string child(name, len);
        if (child == previous) break;  // it could not be deleted
        previous = child;
        DeleteRegistryTree(alert.get(), child.c_str());
    }
}

void RemoveSettings(bool withAlerterKey) {
    if (withAlerterKey) {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\HVXALERT");
        DeleteValue(HKEY_LOCAL_MACHINE, kRunServices, "HvxAlert");
    }
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex\\Desktop Management\\DMI");
    // Prune the parents the DMI settings leave empty; a parent with another
    // subkey (or one that cannot be opened) stops the pruning.
    if (!KeyOpensWithoutSubkeys(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex\\Desktop Management")) return;
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex\\Desktop Management");
    if (!KeyOpensWithoutSubkeys(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex")) return;
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex");
}

void ForceIrqSharing() {
    Key hdc = Key::Open(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\Class\\hdc", KEY_READ);
    if (!hdc) return;
    for (DWORD i = 0;; ++i) {
        char name[260];
        DWORD len = sizeof name;
        if (RegEnumKeyExA(hdc.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        Key sub = Key::Open(hdc.get(), name, KEY_SET_VALUE);
        const BYTE one = 0x01;
        if (!sub || RegSetValueExA(sub.get(), "ForceIrqSharing", 0, REG_BINARY, &one, 1) != ERROR_SUCCESS)
            break;
    }
}

LONG RemoveUninstallScript() {
    LONG rc = ERROR_SUCCESS;
    const char* keyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NexMgmt";
    Key key = Key::Open(HKEY_LOCAL_MACHINE, keyPath, KEY_READ, &rc);
    if (!key) return rc;
    std::optional<std::string> file;
    if (auto command = ReadString(HKEY_LOCAL_MACHINE, keyPath, "UninstallString"))
        file = ScriptFileAfterSwitch(*command);
    if (!file)
        if (auto script = ReadString(HKEY_LOCAL_MACHINE, keyPath, "ScriptFile"))
            file = ScriptFileAfterSwitch(*script);
    // Only a full path names the script; a relative one would resolve
    // against the installer's own folder.
    if (file && !file->empty() && IsAbsoluteFolderPath(*file)) DeleteFileOrSchedule(file->c_str(), nullptr);
    return ERROR_SUCCESS;
}

void ProtectIdeDriverCounts() {
    std::string sys = SystemDir();
    if (sys.empty()) return;
    if (State().MajorVersion() == 3) {
        for (const char* driver : {"\\DRIVERS\\ATAPI.SYS", "\\DRIVERS\\ATDISK.SYS", "\\DRIVERS\\SCSIDISK.SYS"}) {
            std::string path = sys + driver;
            auto count = ReadSharedDllCount(path);
            if (count && *count < 2) WriteDword(HKEY_LOCAL_MACHINE, kSharedDlls, path.c_str(), 2);
        }
    }
    if (State().Silent()) {
        std::string path = sys + "\\drivers\\clntmgmt.sys";
        auto count = ReadSharedDllCount(path);
        if (count && *count < 2) DeleteValue(HKEY_LOCAL_MACHINE, kSharedDlls, path.c_str());
    }
}

void RemoveInt15SharedCount() {
    ResetDeskMgmtInf();
    RestoreAutoexec();
    if (!State().Silent()) return;
    std::string sys = SystemDir();
    if (sys.empty()) return;
    std::string path = sys + "\\hvxint15.vxd";
    auto count = ReadSharedDllCount(path);
    if (count && *count < 2) DeleteValue(HKEY_LOCAL_MACHINE, kSharedDlls, path.c_str());
}

namespace {

LONG RunInstInitialize(LONG keepSettings, LONG removeDmi) {
    if (Refused()) return kRefused;
    RemoveAlertSubkeys();
    StopWebAgents();
    if (removeDmi) {
        RemoveDmiInstrumentation();
        RemoveDeskMgmtComponent();
        RemoveDmiServiceLayer();
    }
    StopAlerterAndSnmp();
    if (removeDmi) {
        RemoveDmiServiceProvider();
        RemoveDeskMgmtOptionalComponents();
        RemoveIbmSva();
    }
    RemoveWebAgents();
    RemovePvmAgent();
    RemoveWebSnapIn();
    RemoveOldAgentFiles();
    RemoveOldPervueAgents();
    RemoveInt15VxdKey();
    RemoveSharedDllEntries();
    RemoveBiosService();
    RemoveEccAlertSettings();
    RemoveHwComponentManager();
    RemoveWinRT();
    RemoveUninstallScript();
    if (!keepSettings) RemoveSettings(true);
    if (State().IsWin9x()) {
        RestoreAutoexec();
        if ((State().BuildNumber() & 0xFFFF) < 1111) ForceIrqSharing();
    }
    return 0;
}

LONG RunUninstInitialize() {
    if (Refused()) return kRefused;
    StopWebAgents();
    RemoveDmiInstrumentation();
    RemoveDeskMgmtComponent();
    RemoveDmiServiceLayer();
    StopAlerterAndSnmp();
    if (State().IsWin9x())
        RemoveInt15SharedCount();
    else if (State().IsNt())
        ProtectIdeDriverCounts();
    RemoveDmiServiceProvider();
    return 0;
}

LONG RunUninstUnInitialize() {
    if (Refused()) return kRefused;
    RemoveDeskMgmtOptionalComponents();
    RemoveIbmSva();
    RemoveWebSnapInKeys();
    RemoveWebAgents();
    RemovePvmAgent();
    RemoveEccAlertSettings();
    if (State().IsNt()) RemoveDmiPathAndClientDriver();
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\HVXALERT");
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SYSTEM\\currentcontrolset\\services\\eventlog\\system\\HVXALERT");
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\HvxAlert.exe");
    DeleteValue(HKEY_LOCAL_MACHINE, kRunServices, "HvxAlert");
    RemoveSettings(false);
    return 0;
}

// Removes `item` and then the program group folder below the start-menu
// folder named by root\key\value.
void RemoveProgramFolder(HKEY root, const char* key, const char* value, const char* item) {
    std::string win = WindowsDir();
    DWORD type = REG_SZ;
    std::string base = ReadString(root, key, value, false, &type).value_or("");
    if (base.empty()) {
        if (win.empty()) return;
        base = win + (State().IsNt() ? "\\Profiles\\All Users\\Start Menu\\Programs" : "\\Start Menu\\Programs");
    } else {
        std::optional<std::string> rooted = SubstituteSystemRoot(base, win);
        if (!rooted) return;
        base = *rooted;
        // Other variables of an expandable value (%ProgramData%, ...).
        if (type == REG_EXPAND_SZ) base = ExpandText(base);
    }
    std::string group = ReadString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex", "HIC").value_or("");
    // The value names one folder; anything that would climb out of the
    // start menu is not a group name.
    if (!IsPlainGroupName(group)) group = "Halvex Information Center";
    std::string folder = base + "\\" + group;
    if (item && *item) DeleteFileOrSchedule(folder.c_str(), item);
    DeleteFolderOrSchedule(folder.c_str());
}

}  // namespace

}  // namespace agt::clean

extern "C" LONG WINAPI InstInitialize(LONG keepSettings, LONG removeDmi) {
    return hvx::Guarded<LONG>(-1, [&]() -> LONG {
        return agt::clean::RunInstInitialize(keepSettings, removeDmi);
    });
}

extern "C" LONG WINAPI UninstInitialize(HWND, HINSTANCE, LONG) {
    return hvx::Guarded<LONG>(-1, [&]() -> LONG {
        return agt::clean::RunUninstInitialize();
    });
}

extern "C" LONG WINAPI UninstUnInitialize(HWND, HINSTANCE, LONG) {
    return hvx::Guarded<LONG>(-1, [&]() -> LONG {
        return agt::clean::RunUninstUnInitialize();
    });
}

extern "C" WORD WINAPI CmdDeleteProgramFolder(const char* item) {
    using namespace agt::clean;
    hvx::GuardedDo([&] {
        if (agt::State().IsWin9x()) {
            const char* key = ".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
            RemoveProgramFolder(HKEY_USERS, key, "Programs", item);
            RemoveProgramFolder(HKEY_USERS, key, "Start Menu", item);
        } else if (agt::State().IsNt() && agt::State().MajorVersion() == 4) {
            const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
            RemoveProgramFolder(HKEY_LOCAL_MACHINE, key, "Common Programs", item);
            RemoveProgramFolder(HKEY_LOCAL_MACHINE, key, "Common Start Menu", item);
        }
    });
    return 1;
}
