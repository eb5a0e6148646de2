// Removal steps for the maker's older agents: web agents, alerter, BIOS
// service, hardware component manager, WinRT, PVM agent and the files the
// older agent versions left.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "paths.h"
#include "removal.h"
#include "state.h"
#include "utilities.h"

namespace agt::clean {

namespace {

constexpr const char* kServices = "SYSTEM\\CurrentControlSet\\Services";
constexpr const char* kRunServices = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES";
constexpr const char* kHalvex = "SOFTWARE\\Halvex";

std::string Below(const char* parent, const char* child) {
    std::string out = parent;
    out += '\\';
    out += child;
    return out;
}

// The folder of a service's program, from its "ImagePath".
std::string ServiceFolder(const char* service) {
    auto image = ReadString(HKEY_LOCAL_MACHINE, Below(kServices, service).c_str(), "ImagePath", true);
    return image ? ImageFolder(*image) : std::string();
}

void DeleteFolderBelow(const std::string& folder, const char* sub) {
    if (folder.empty()) return;
    DeleteFolderOrSchedule((folder + sub).c_str());
}

void SignalEvent(const char* name) {
    Handle ev(CreateEventA(nullptr, TRUE, FALSE, name));
    if (ev) SetEvent(ev.get());
}

std::string ProgramFilesFolder(const char* sub) {
    // The step ends when the key cannot be opened.
    auto base = ReadString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                           "ProgramFilesPath", true);
    if (!base || base->empty()) return std::string();
    return *base + sub + (State().IsNt() ? "NT" : "95");
}

}  // namespace

std::string FolderOf(Folder folder, const std::string& dmiPath) {
    switch (folder) {
    case Folder::System: return SystemDir();
    case Folder::Windows: return WindowsDir();
    case Folder::WindowsSystem: { std::string w = WindowsDir(); return w.empty() ? w : w + "\\SYSTEM"; }
    case Folder::WindowsHelp: { std::string w = WindowsDir(); return w.empty() ? w : w + "\\HELP"; }
    case Folder::WindowsSys32: { std::string w = WindowsDir(); return w.empty() ? w : w + "\\system32"; }
    case Folder::DmiPath: return dmiPath;
    }
    return std::string();
}

void DeleteFiles(FileList files, const std::string& dmiPath) {
    for (const FileRow& row : files) {
        std::string dir = FolderOf(row.folder, dmiPath);
        if (!dir.empty()) DeleteFileOrSchedule(dir.c_str(), row.name);
    }
}

void StopWebAgents() {
    if (State().IsNt()) {
        CmdStopService("HvxWebMgmt");
        Sleep(4000);
        CmdStopService("HvxWebDMI");
    } else if (State().IsWin9x()) {
        SignalEvent("HvxWebMgmt");
        SignalEvent("HvxWebDMI");
        Sleep(4000);
    }
    std::string web = ServiceFolder("hvxWebMgmt");
    DeleteFolderBelow(web, "\\WebAgent\\cache");
    DeleteFolderBelow(web, "\\WebAgent\\Temp");
    std::string dmi = ServiceFolder("hvxWebDmi");
    DeleteFolderBelow(dmi, "\\DmiAgent\\cache");
    DeleteFolderBelow(dmi, "\\DmiAgent\\Temp");
    DeleteFiles(kWebUnitDll);
}

void RemoveWebAgents() {
    std::string web = ServiceFolder("hvxWebMgmt");
    if (!web.empty()) DeleteFolderOrSchedule(web.c_str());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, Below(kServices, "hvxWebDmi\\Parameters").c_str());
    std::string dmi = ServiceFolder("hvxWebDmi");
    if (!dmi.empty()) DeleteFolderOrSchedule(dmi.c_str());
    if (State().IsWin9x()) {
        DeleteValue(HKEY_LOCAL_MACHINE, kRunServices, "hvxWebMgmt");
        DeleteValue(HKEY_LOCAL_MACHINE, kRunServices, "hvxWebDmi");
    } else if (State().IsNt()) {
        CmdDeleteService("HvxWebMgmt");
        CmdDeleteService("HvxWebDMI");
    }
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, Below(kServices, "hvxWebMgmt").c_str());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, Below(kServices, "hvxWebDmi").c_str());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, Below(kHalvex, "hvxWebMgmt").c_str());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, Below(kHalvex, "Halvex Pervue Management Web Agents").c_str());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE,
                       "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\hvxWebMgmt");
}

void RemoveWebSnapIn() {
    for (const char* sub : {"HvxDMIWebMgmt", "hvxSNMPWebMgmt", "Halvex Web SnapIn\\HvxDMIWebMgmt",
                            "Halvex Web SnapIn\\hvxSNMPWebMgmt"})
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, Below(kHalvex, sub).c_str());
    // The snap-in's own key goes once it holds nothing more.
    if (KeyOpensWithoutSubkeys(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex\\Halvex Web SnapIn"))
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, Below(kHalvex, "Halvex Web SnapIn").c_str());
}

void RemoveWebSnapInKeys() {
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, Below(kHalvex, "HvxDMIWebMgmt").c_str());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, Below(kHalvex, "Halvex Web SnapIn").c_str());
}

void RemoveOldAgentFiles() {
    DeleteFiles(kOldAgentDlls);
    if (State().IsNt())
        DeleteFiles(kOldAgentProgramsNt);
    else if (State().IsWin9x())
        DeleteFiles(kOldAgentPrograms9x);
    std::string folder = ProgramFilesFolder("\\Halvex\\Halvex Management Agents for Windows ");
    if (!folder.empty()) DeleteFolderOrSchedule(folder.c_str());
}

void RemoveOldPervueAgents() {
    std::string win = WindowsDir();
    if (!win.empty()) DeleteFileOrSchedule(win.c_str(), "AGTSETUP.DLL");
    std::string folder = ProgramFilesFolder("\\Halvex\\Pervue Agents for Windows ");
    if (!folder.empty()) DeleteFolderOrSchedule(folder.c_str());
    DeleteFiles(kPervueInstrumentation);
    if (State().IsNt())
        DeleteFiles(kPervueDmiProgramsNt);
    else if (State().IsWin9x())
        DeleteFiles(kPervueDmiPrograms9x);
}

void RemoveInt15VxdKey() {
    if (!State().IsWin9x()) return;
    if (Key vxd = Key::Open(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\VxD",
                            KEY_ALL_ACCESS))
        RegDeleteKeyA(vxd.get(), "HVXINT15");
}

void RemoveSharedDllEntries() {
    auto dropCounts = [](FileList files) {
        for (const FileRow& row : files) {
            std::string dir = FolderOf(row.folder);
            if (!dir.empty()) DeleteValue(HKEY_LOCAL_MACHINE, kSharedDlls, (dir + "\\" + row.name).c_str());
        }
    };
    if (State().IsWin9x())
        dropCounts(kSharedAgentFiles9x);
    else if (State().IsNt())
        dropCounts(kSharedAgentFilesNt);
    dropCounts(kSharedSystemFiles);
    DeleteValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUN", "RightsWatch");
    DeleteFiles(kIntelDmiClientFiles);
}

void RemoveBiosService() {
    if (State().IsNt()) {
        CmdStopService("HvxBios");
        CmdDeleteService("HvxBios");
        std::string alert = Below(kServices, "HVXALERT");
        DeleteValue(HKEY_LOCAL_MACHINE, alert.c_str(), "DependOnGroup");
        DeleteValue(HKEY_LOCAL_MACHINE, alert.c_str(), "DependOnService");
        DeleteFiles(kBiosFilesNt);
    } else if (State().IsWin9x()) {
        DeleteFiles(kBiosFiles9x);
    }
}

void RemoveEccAlertSettings() {
    const char* key = "System\\CurrentControlSet\\Services\\HVXALERT";
    for (const char* value : {"EccAlertUserMsg", "ECCMemoryAlertMsg", "ECCPollErrNumThreshhold",
                              "TimeThreshold", "ECCMemoryPollFreq"})
        DeleteValue(HKEY_LOCAL_MACHINE, key, value);
    DeleteFiles(kEccHelpIndex);
}

void RemoveHwComponentManager() {
    KillProcessByName("HVXHCM.EXE");
    KillProcessByName("HVXALERT.EXE");
    if (KeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVEX\\HVXHCM.DLL")) {
        DeleteFiles(kHwComponentManager);
        for (const char* key : {"SOFTWARE\\HALVEX\\HVXHCM.DLL\\1.00\\CPUThermalPollFreq",
                                "SOFTWARE\\HALVEX\\HVXHCM.DLL\\1.00\\IDEDFPPollFreq",
                                "SOFTWARE\\HALVEX\\HVXHCM.DLL\\1.00", "SOFTWARE\\HALVEX\\HVXHCM.DLL"})
            RegDeleteKeyA(HKEY_LOCAL_MACHINE, key);
    }
    DeleteValue(HKEY_LOCAL_MACHINE, kRunServices, "HalvexHwCompManager");
    DeleteValue(HKEY_LOCAL_MACHINE, kRunServices, "HalvexAlerter");
}

void RemoveWinRT() {
    if (State().IsNt()) {
        CmdStopService("WinRT");
        CmdDeleteService("WinRT");
    }
    const char* isa = "SOFTWARE\\Halvex\\HVXISA.DLL\\1.00";
    if (auto base = ReadDword(HKEY_LOCAL_MACHINE, isa, "WinRTBase")) {
        for (DWORD dev = *base; dev != *base + 2; ++dev) {
            for (const char* suffix : {"\\PARAMETERS\\SECTION0", "\\PARAMETERS\\SECTION1", "\\PARAMETERS", ""}) {
                std::string key = "SYSTEM\\CurrentControlSet\\Services\\WinRT\\WinRTdev" +
                                  std::to_string(static_cast<int>(dev)) + suffix;
                RegDeleteKeyA(HKEY_LOCAL_MACHINE, key.c_str());
            }
        }
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, isa);
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex\\HVXISA.DLL");
    }
    std::string win = WindowsDir();
    if (!win.empty()) {
        std::string driver = win + "\\SYSTEM32\\DRIVERS\\WINRT.SYS";
        // Only a count that is there is released; no value changes nothing.
        if (auto count = ReadSharedDllCount(driver)) {
            if (*count <= 1) {
                DeleteValue(HKEY_LOCAL_MACHINE, kSharedDlls, driver.c_str());
                DeleteFileOrSchedule(driver.c_str(), nullptr);
                DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\WinRT");
                DeleteRegistryTree(HKEY_LOCAL_MACHINE,
                                   "SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\WinRT");
            } else {
                WriteDword(HKEY_LOCAL_MACHINE, kSharedDlls, driver.c_str(), *count - 1);
            }
        }
    }
    DeleteFiles(kWinRtHcmDll);
}

void StopRightsWatch() {
    HANDLE ev = CreateEventA(nullptr, FALSE, FALSE, "RIGHTSGUARD_CLOSE_EVENT");
    DWORD err = GetLastError();
    if (!ev) return;
    bool running = err == ERROR_ALREADY_EXISTS;
    if (running) SetEvent(ev);
    CloseHandle(ev);
    if (!running) {
        Handle mutex(CreateMutexA(nullptr, FALSE, "StopRightsWatchMutex"));
        Sleep(2000);
    }
}

void StopAlerterAndSnmp() {
    if (State().IsWin9x()) {
        RunProgram("SNMP.EXE -CLOSE", true);
        RunProgram("Hvxalert.exe -CLOSE", true);
        StopRightsWatch();
        Sleep(2000);
        KillProcessByName("SNMP.EXE");
        KillProcessByName("Hvxalert.exe");
    } else if (State().IsNt()) {
        CmdStopService("SNMP");
        CmdStopService("HvxAlert");
        CmdDeleteService("HvxAlert");
        StopRightsWatch();
        for (const char* service : {"qd_nt40", "hvxp6cpu"}) {
            CmdStopService(service);
            CmdDeleteService(service);
        }
    }
}

void RemovePvmAgent() {
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\HALVEX\\PVMAgent");
    DeleteValue(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\SNMP\\Parameters\\ExtensionAgents",
                "PVMAGENT");
    if (!State().IsWin9x()) return;

    // Collect first, delete after: deleting while enumerating by index
    // would skip the subkey after each deleted one.
    const std::string netService = "SYSTEM\\CurrentControlSet\\Services\\Class\\NetService";
    std::vector<std::string> ours;
    for (const std::string& sub : SubkeyNames(HKEY_LOCAL_MACHINE, netService.c_str())) {
        std::string ndi = netService + "\\" + sub + "\\Ndi";
        auto id = ReadString(HKEY_LOCAL_MACHINE, ndi.c_str(), "DeviceID");
        if (id && EqualNoCase(*id, "HVXPVMA")) ours.push_back(sub);
    }
    for (const std::string& sub : ours)
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, (netService + "\\" + sub).c_str());

    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Enum\\Network\\HVXPVMA");
    for (const std::string& x : SubkeyNames(HKEY_LOCAL_MACHINE, "Enum\\Network")) {
        std::string xKey = "Enum\\Network\\" + x;
        for (const std::string& y : SubkeyNames(HKEY_LOCAL_MACHINE, xKey.c_str())) {
            Key bindings = Key::Open(HKEY_LOCAL_MACHINE, (xKey + "\\" + y + "\\Bindings").c_str(),
                                     KEY_ALL_ACCESS);
            if (!bindings) continue;
            DWORD index = 0;
            for (;;) {
                char name[260];
                DWORD len = sizeof name;
                if (RegEnumValueA(bindings.get(), index, name, &len, nullptr, nullptr, nullptr,
                                  nullptr) != ERROR_SUCCESS)
                    break;
                if (FindNoCase(std::string_view(name, len), "HVXPVMA") != std::string_view::npos &&
                    RegDeleteValueA(bindings.get(), name) == ERROR_SUCCESS)
                    continue;  // the next value moved up to this index
                ++index;
            }
        }
    }
}

}  // namespace agt::clean
