// Removal steps for the DMI components earlier versions installed: the
// Intel DMI 2.0 service provider and its service layer, the desktop
// management optional components, IBM SVA's DMI files, and their traces in
// AUTOEXEC.BAT and the system path.
#include <windows.h>

#include <string>

#include "autoexec.h"
#include "paths.h"
#include "removal.h"
#include "state.h"
#include "system_files.h"
#include "text_rules.h"
#include "utilities.h"

namespace agt::clean {

const char* g_autoexecPath = "c:\\Autoexec.bat";
const char* g_autoexecBackup = "c:\\Autoexec.bak";

namespace {

constexpr const char* kRunServices = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES";
constexpr const char* kOptional = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents";
constexpr const char* kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";

void StopAndDelete(const char* service) {
    CmdStopService(service);
    CmdDeleteService(service);
}

}  // namespace

std::string FindDmiRoot() {
    auto value = ReadString(HKEY_LOCAL_MACHINE, (std::string(kAppPaths) + "\\Win32sl.exe").c_str(), "Path", true);
    return value ? DmiRootFromAppPath(*value) : std::string();
}

void RemoveDmiServiceLayer() {
    if (State().IsNt()) {
        StopAndDelete("DMISL");
        StopAndDelete("WIN32SL");
    } else if (State().IsWin9x()) {
        KillProcessByName("DMISLAPP.EXE");
        KillProcessByName("WIN32SL.EXE");
    }
}

void RemoveDmiInstrumentation() {
    std::string root = FindDmiRoot();
    if (State().IsWin9x()) {
        KillProcessByName("DMISLAPP.EXE");
        KillProcessByName("Win32Sl.exe");
        KillProcessByName("HvxDmi.exe");
    } else if (State().IsNt()) {
        const char* services[] = {"KORVEL DMI Instrumentation", "HVXDMI", "WIN32SL"};
        for (const char* s : services) CmdStopService(s);
        for (const char* s : services) CmdDeleteService(s);
    }
    if (root.empty()) return;
    char shortRoot[MAX_PATH];
    DWORD n = GetShortPathNameA(root.c_str(), shortRoot, sizeof shortRoot);
    if (n > 0 && n < sizeof shortRoot) root.assign(shortRoot, n);
    HKEY shared = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSharedDlls, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &shared, nullptr) != ERROR_SUCCESS)
        return;
    Key owner(shared);
    for (const char* ocx : {"\\Win32\\iDmiEx\\ActiveDom.ocx", "\\Win32\\iDmiEx\\Dmi2Ex.ocx",
                            "\\Win32\\iDmiEx\\DmiEdit.ocx", "\\Win32\\iDmiEx\\DmiList.ocx",
                            "\\Win32\\iDmiEx\\DmiTree.ocx"}) {
        DWORD one = 1;
        RegSetValueExA(shared, (root + ocx).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one),
                       sizeof one);
    }
}

void RemoveDeskMgmtComponent() {
    if (!State().IsWin9x()) return;
    Key key = Key::Open(HKEY_LOCAL_MACHINE, (std::string(kOptional) + "\\HvxDeskMgmt").c_str(), KEY_QUERY_VALUE);
    if (!key) return;
    char data[17] = {};
    DWORD size = 16, type = 0;
    if (RegQueryValueExA(key.get(), "Installed", nullptr, &type, reinterpret_cast<BYTE*>(data), &size) !=
        ERROR_SUCCESS)
        return;
    if ((type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ) && size > 0 && data[0] == '1')
        RunProgram("Rundll setupx.dll,InstallHinfSection HvxDeskMgmt_Remove 0 hvxdmi.inf", true);
}

void RemoveDeskMgmtOptionalComponents() {
    std::string hvx = std::string(kOptional) + "\\HvxDeskMgmt";
    if (!KeyExists(HKEY_LOCAL_MACHINE, hvx.c_str())) return;
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, hvx.c_str());

    std::string desk = std::string(kOptional) + "\\DeskMgmt";
    if (!KeyExists(HKEY_LOCAL_MACHINE, desk.c_str())) return;
    if (ReadString(HKEY_LOCAL_MACHINE, desk.c_str(), "INF")) {
        RunProgram("rundll.exe setupx.dll,InstallHinfSection DeskMgmt_Remove 4 deskmgmt.inf", true);
        Sleep(3000);
        WriteString(HKEY_LOCAL_MACHINE, desk.c_str(), "INF", "DeskMgmt.Inf", REG_SZ, false);
        WriteString(HKEY_LOCAL_MACHINE, desk.c_str(), "Installed", "0", REG_SZ, false);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "DesktopManagement");
    }
    DeleteFiles(kDeskMgmtInfFiles);
}

void RemoveIbmSva() {
    const char* params = "SOFTWARE\\IBM\\SVA\\Parameters";
    std::string dmiPath = ReadString(HKEY_LOCAL_MACHINE, params, "DMIPATH").value_or("");
    std::string netview = ReadString(HKEY_LOCAL_MACHINE, params, "NETVIEW_PATH").value_or("");
    dmiPath = NormalizeFolder(dmiPath);
    // A relative DMIPATH would name folders below the installer's own.
    if (!dmiPath.empty() && IsAbsoluteFolderPath(dmiPath)) {
        DeleteFiles(kSvaDmiFiles, dmiPath);
        for (const char* sub : {"\\mifs", "\\db", "\\backup"}) DeleteFolderOrSchedule((dmiPath + sub).c_str());
        for (const std::string& folder : SvaFolderWalk(dmiPath, netview))
            DeleteFolderOrSchedule(folder.c_str());
    }
    DeleteFiles(kSvaSystemFiles);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\IBM\\SVA");
}

void RemoveDmiServiceProvider() {
    std::string root = FindDmiRoot();
    const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, (uninstall + "\\INTEL DMISP2.0 with KORVEL DMI Instrumentation").c_str());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, (uninstall + "\\Intel DMI 2.0 SP SDK v1.10").c_str());

    auto programs = ReadString(HKEY_USERS, ".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                               "Programs", true);
    if (programs && !programs->empty())
        DeleteFolderOrSchedule((*programs + "\\Intel DMI 2.0 SP SDK v1.10").c_str());

    if (State().IsWin9x()) {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, (std::string(kRunServices) + "\\DMISP").c_str());
        for (const char* value : {"WIN32SL", "HVXDMI", "ReadBios", "DMIINST"})
            DeleteValue(HKEY_LOCAL_MACHINE, kRunServices, value);
        std::string win = WindowsDir();
        if (!win.empty()) DeleteFileOrSchedule(win.c_str(), "HVXDMI.EXE");
    } else if (State().IsNt()) {
        std::string sys = SystemDir();
        if (!sys.empty()) DeleteFileOrSchedule(sys.c_str(), "HVXDMI.EXE");
        DeleteValue(HKEY_LOCAL_MACHINE, kRunServices, "ReadBios");
    }

    if (!root.empty()) DeleteFolderOrSchedule(root.c_str());
    std::string sys = SystemDir();
    if (!sys.empty()) {
        DeleteFileOrSchedule(sys.c_str(), "HVXCI.DLL");
        DeleteFileOrSchedule(sys.c_str(), "MONCI.DLL");
    }
    DeleteFolderOrSchedule("C:\\DMI");

    for (const char* tree : {"SOFTWARE\\INTEL\\DMI Explorer", "SOFTWARE\\INTEL\\dmi 2.0 sdk",
                             "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\idmi.exe",
                             "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\ntslservice",
                             "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\win32slservice",
                             "SYSTEM\\CurrentControlSet\\Services\\DmiEvent",
                             "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Win32Sl.exe"})
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, tree);
}

void RestoreAutoexec() {
    RestoreAutoexecAt(g_autoexecPath, g_autoexecBackup);
}

void ResetDeskMgmtInf() {
    if (!State().IsWin9x()) return;
    std::string desk = std::string(kOptional) + "\\DeskMgmt";
    if (!KeyExists(HKEY_LOCAL_MACHINE, desk.c_str())) return;
    // A value that already names the file (in any case) stays as it is, so
    // a second uninstall changes nothing.
    auto inf = ReadString(HKEY_LOCAL_MACHINE, desk.c_str(), "INF");
    if (!inf || !EqualNoCase(*inf, "DeskMgmt.inf"))
        WriteString(HKEY_LOCAL_MACHINE, desk.c_str(), "INF", "DeskMgmt.inf");
}

void RemoveDmiPathAndClientDriver() {
    if (!State().IsNt()) return;
    const char* env = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
    if (auto dmi = ReadString(HKEY_LOCAL_MACHINE, env, "WIN32DMIPATH")) {
        DeleteValue(HKEY_LOCAL_MACHINE, env, "WIN32DMIPATH");
        std::string value = TrimFolderValue(*dmi);
        DWORD type = REG_SZ;
        if (!value.empty()) {
            if (auto path = ReadString(HKEY_LOCAL_MACHINE, env, "Path", false, &type)) {
                std::string updated = *path;
                // Written back with the type it had: a REG_EXPAND_SZ path
                // keeps its %SystemRoot% entries working.
                if (RemoveListEntries(updated, 0, value))
                    WriteString(HKEY_LOCAL_MACHINE, env, "Path", updated, type == REG_EXPAND_SZ ? REG_EXPAND_SZ : REG_SZ);
            }
        }
    }
    std::string sys = SystemDir();
    if (!sys.empty() && GetSharedDllCount((sys + "\\Drivers\\ClntMgmt.Sys").c_str()) == 0) {
        StopAndDelete("ClntMgmt.Sys");
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\Clntmgmt");
    }
}

}  // namespace agt::clean
