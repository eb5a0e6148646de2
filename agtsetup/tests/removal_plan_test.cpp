// Removal plans of the install and uninstall hooks on machines held in
// memory: what each step plans for a given state, in both families, on
// damaged and foreign values, and that a second run plans nothing new.
#include "hvx/text.h"
#include "agtsetup/paths.h"
#include "agtsetup/removal_plan.h"
#include "agtsetup/removal_steps.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using agtsetup::Action;
using agtsetup::Hook;
using agtsetup::HookOptions;
using agtsetup::PathKind;
using agtsetup::OsFamily;
using agtsetup::RegData;
using agtsetup::RegRoot;
using agtsetup::Step;

std::string Lower(std::string s) { return hvx::ToLower(s); }

// A machine in memory: registry keys and values (case-insensitive, as the
// registry is), files and folders, services and processes.
class FakeMachine final : public agtsetup::MachineView {
public:
    explicit FakeMachine(OsFamily family) : family_(family) {
        if (family == OsFamily::kWin9x) {
            major = 4;
            build = 950;
            sys = "C:\\WINDOWS\\SYSTEM";
        }
        protectedFolders = {win, sys, "C:\\Program Files"};
    }

    uint32_t major = 4;
    uint32_t build = 1381;
    bool silent = false;
    std::string win = "C:\\WINDOWS";
    std::string sys = "C:\\WINDOWS\\system32";
    std::vector<std::string> protectedFolders;
    std::vector<std::string> processes;  // executable paths

    // --- staging -------------------------------------------------------
    void Key(const std::string& path, RegRoot root = RegRoot::kLocalMachine) {
        std::string full = Full(root, path);
        for (size_t pos = full.find('\\'); ; pos = full.find('\\', pos + 1)) {
            std::string part = pos == std::string::npos ? full : full.substr(0, pos);
            keys_.emplace(Lower(part), KeyRec{part, {}});
            if (pos == std::string::npos) break;
        }
    }
    void Set(const std::string& key, const std::string& name, RegData data, RegRoot root = RegRoot::kLocalMachine) {
        Key(key, root);
        auto& values = keys_[Lower(Full(root, key))].values;
        for (auto& v : values)
            if (Lower(v.first) == Lower(name)) {
                v.second = std::move(data);
                return;
            }
        values.emplace_back(name, std::move(data));
    }
    void Text(const std::string& key, const std::string& name, const std::string& text, uint32_t type = 1,
              RegRoot root = RegRoot::kLocalMachine) {
        Set(key, name, RegData{type, text + std::string(1, '\0')}, root);
    }
    void Dword(const std::string& key, const std::string& name, uint32_t v) { Set(key, name, agtsetup::DwordData(v)); }
    void File(const std::string& path) {
        paths_[PathKey(path)] = PathKind::kFile;
        Folder(agtsetup::CutAtLastBackslash(path));
    }
    void Folder(const std::string& path) {
        for (std::string p = path; p.size() > 2; p = agtsetup::CutAtLastBackslash(p)) {
            if (paths_.count(PathKey(p))) break;
            paths_[PathKey(p)] = PathKind::kFolder;
        }
    }
    void Service(const std::string& name, bool running = false) { services_[Lower(name)] = running; }

    // --- MachineView ----------------------------------------------------
    OsFamily Family() const override { return family_; }
    uint32_t MajorVersion() const override { return major; }
    uint32_t BuildNumber() const override { return build; }
    bool Silent() const override { return silent; }
    std::string WindowsDir() const override { return win; }
    std::string SystemDir() const override { return sys; }
    std::vector<std::string> ProtectedFolders() const override { return protectedFolders; }
    bool KeyExists(RegRoot root, const std::string& key) const override {
        return keys_.count(Lower(Full(root, key))) != 0;
    }
    std::vector<std::string> Subkeys(RegRoot root, const std::string& key) const override {
        std::vector<std::string> out;
        std::string prefix = Lower(Full(root, key)) + "\\";
        for (const auto& [lower, rec] : keys_)
            if (lower.compare(0, prefix.size(), prefix) == 0 && lower.find('\\', prefix.size()) == std::string::npos)
                out.push_back(rec.path.substr(prefix.size()));
        return out;
    }
    std::vector<std::string> ValueNames(RegRoot root, const std::string& key) const override {
        std::vector<std::string> out;
        auto it = keys_.find(Lower(Full(root, key)));
        if (it != keys_.end())
            for (const auto& v : it->second.values) out.push_back(v.first);
        return out;
    }
    std::optional<RegData> Value(RegRoot root, const std::string& key, const std::string& name) const override {
        auto it = keys_.find(Lower(Full(root, key)));
        if (it == keys_.end()) return std::nullopt;
        for (const auto& v : it->second.values)
            if (Lower(v.first) == Lower(name)) return v.second;
        return std::nullopt;
    }
    PathKind Path(const std::string& path) const override {
        auto it = paths_.find(PathKey(path));
        return it == paths_.end() ? PathKind::kNone : it->second;
    }
    // The short (8.3) name of a path the test gave one, else the path.
    std::map<std::string, std::string> short_names;
    std::string ShortPath(const std::string& path) const override {
        auto it = short_names.find(path);
        return it == short_names.end() ? path : it->second;
    }
    std::string Expand(const std::string& text) const override {
        std::string out = text;
        size_t at = Lower(out).find("%systemroot%");
        if (at != std::string::npos) out.replace(at, 12, win);
        return out;
    }
    bool ServiceExists(const std::string& name) const override { return services_.count(Lower(name)) != 0; }
    bool ServiceRunning(const std::string& name) const override {
        auto it = services_.find(Lower(name));
        return it != services_.end() && it->second;
    }
    bool ProcessRunning(const std::string& name) const override {
        for (const std::string& p : processes)
            if (agtsetup::ProcessNameMatches(p, name)) return true;
        return false;
    }

    // --- what the edge does with an action ------------------------------
    void Apply(const Action& a) {
        using K = Action::Kind;
        switch (a.kind) {
        case K::kStopService: services_[Lower(a.name)] = false; break;
        case K::kDeleteService: services_.erase(Lower(a.name)); break;
        case K::kKillProcess:
            std::erase_if(processes, [&](const std::string& p) { return agtsetup::ProcessNameMatches(p, a.name); });
            break;
        case K::kDeleteTree: EraseBelow(keys_, Lower(Full(a.root, a.key))); break;
        case K::kDeleteKey:
            if (Subkeys(a.root, a.key).empty()) keys_.erase(Lower(Full(a.root, a.key)));
            break;
        case K::kDeleteValue: {
            auto it = keys_.find(Lower(Full(a.root, a.key)));
            if (it != keys_.end())
                std::erase_if(it->second.values, [&](const auto& v) { return Lower(v.first) == Lower(a.name); });
            break;
        }
        case K::kWriteValue:
            if (a.create || KeyExists(a.root, a.key)) Set(a.key, a.name, a.data, a.root);
            break;
        case K::kDeleteFile:
            EraseBelow(paths_, PathKey(a.name.empty() ? a.path : a.path + "\\" + a.name));
            break;
        case K::kDeleteFolder: EraseBelow(paths_, PathKey(a.path)); break;
        default: break;  // waits, events, programs, AUTOEXEC.BAT
        }
    }

private:
    struct KeyRec {
        std::string path;
        std::vector<std::pair<std::string, RegData>> values;
    };
    // Files are found as Windows finds them: "Common Files." and
    // "c:/program files/common files" name one folder.
    static std::string PathKey(const std::string& path) {
        std::string canonical = agtsetup::CanonicalPath(path);
        return canonical.empty() ? Lower(agtsetup::NormalizeFolder(path)) : canonical;
    }
    static std::string Full(RegRoot root, const std::string& key) {
        return std::string(root == RegRoot::kUsers ? "HKU\\" : "HKLM\\") + key;
    }
    template <typename Map>
    static void EraseBelow(Map& map, const std::string& lower) {
        for (auto it = map.begin(); it != map.end();) {
            const std::string& k = it->first;
            bool below = k == lower || (k.size() > lower.size() && k.compare(0, lower.size(), lower) == 0 &&
                                        k[lower.size()] == '\\');
            it = below ? map.erase(it) : std::next(it);
        }
    }

    OsFamily family_;
    std::map<std::string, KeyRec> keys_;
    std::map<std::string, PathKind> paths_;
    std::map<std::string, bool> services_;
};

std::vector<std::string> Lines(const agtsetup::RemovalPlan& plan) {
    std::vector<std::string> out;
    for (const Action& a : plan) out.push_back(agtsetup::Describe(a));
    return out;
}

// Runs a hook as the edge does: each step planned on the state the steps
// before it left. Returns every action, in order.
agtsetup::RemovalPlan RunHook(FakeMachine& m, Hook hook, HookOptions options = {}) {
    agtsetup::RemovalPlan all;
    for (Step step : agtsetup::HookSteps(hook, options, m))
        for (const Action& a : agtsetup::PlanStep(step, m)) {
            m.Apply(a);
            all.push_back(a);
        }
    return all;
}

std::vector<std::string> Changes(const agtsetup::RemovalPlan& plan) {
    std::vector<std::string> out;
    for (const Action& a : plan)
        if (agtsetup::ChangesMachine(a)) out.push_back(agtsetup::Describe(a));
    return out;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "  " + l + "\n";
    return out;
}

constexpr const char* kSharedDlls = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
constexpr const char* kWinRtDriverNt = "C:\\WINDOWS\\SYSTEM32\\DRIVERS\\WINRT.SYS";

struct StepRow {
    const char* name;
    OsFamily family;
    std::function<void(FakeMachine&)> stage;
    Step step;
    std::vector<std::string> expected;
};

TEST(RemovalPlan, StepsPlanWhatTheyFind) {
    const std::vector<StepRow> rows = {
        {"WinRT count 3 is released by one", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Dword(kSharedDlls, kWinRtDriverNt, 3);
             m.File(kWinRtDriverNt);
             m.Key("SYSTEM\\CurrentControlSet\\Services\\WinRT");
         },
         Step::kRemoveWinRT,
         {"write HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs : "
          "C:\\WINDOWS\\SYSTEM32\\DRIVERS\\WINRT.SYS type 4 = 02 00 00 00"}},
        {"WinRT count 1 removes value, driver and keys", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Dword(kSharedDlls, kWinRtDriverNt, 1);
             m.File(kWinRtDriverNt);
             m.Key("SYSTEM\\CurrentControlSet\\Services\\WinRT");
             m.Key("SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\WinRT");
             m.Service("WinRT", true);
         },
         Step::kRemoveWinRT,
         {"stop-service WinRT", "delete-service WinRT",
          "delete-value HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs : "
          "C:\\WINDOWS\\SYSTEM32\\DRIVERS\\WINRT.SYS",
          "delete-file C:\\WINDOWS\\SYSTEM32\\DRIVERS\\WINRT.SYS",
          "delete-tree HKLM\\SYSTEM\\CurrentControlSet\\Services\\WinRT",
          "delete-tree HKLM\\SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\WinRT"}},
        {"WinRT devices from a base of -1 wrap as 32-bit numbers", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.Dword("SOFTWARE\\Halvex\\HVXISA.DLL\\1.00", "WinRTBase", 0xFFFFFFFFu);
             m.Key("SYSTEM\\CurrentControlSet\\Services\\WinRT\\WinRTdev-1\\PARAMETERS");
             m.Key("SYSTEM\\CurrentControlSet\\Services\\WinRT\\WinRTdev0");
         },
         Step::kRemoveWinRT,
         {"delete-key HKLM\\SYSTEM\\CurrentControlSet\\Services\\WinRT\\WinRTdev-1\\PARAMETERS",
          "delete-key HKLM\\SYSTEM\\CurrentControlSet\\Services\\WinRT\\WinRTdev-1",
          "delete-key HKLM\\SYSTEM\\CurrentControlSet\\Services\\WinRT\\WinRTdev0",
          "delete-key HKLM\\SOFTWARE\\Halvex\\HVXISA.DLL\\1.00", "delete-key HKLM\\SOFTWARE\\Halvex\\HVXISA.DLL"}},
        {"hardware component manager: its processes end without its key", OsFamily::kNt,
         [](FakeMachine& m) {
             m.processes = {"C:\\HVX\\HVXALERT.EXE"};
             m.File("C:\\WINDOWS\\HVXHCM.EXE");
         },
         Step::kRemoveHwComponentManager, {"kill HVXALERT.EXE"}},
        {"WinRT base of the wrong size is no base", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Set("SOFTWARE\\Halvex\\HVXISA.DLL\\1.00", "WinRTBase", RegData{4, std::string("\x01\x00", 2)});
         },
         Step::kRemoveWinRT, {}},
        {"settings: DMI only child of only child goes with both parents", OsFamily::kNt,
         [](FakeMachine& m) { m.Key("SOFTWARE\\Halvex\\Desktop Management\\DMI\\4.20"); },
         Step::kPruneDmiSettings,
         {"delete-tree HKLM\\SOFTWARE\\Halvex\\Desktop Management\\DMI",
          "delete-tree HKLM\\SOFTWARE\\Halvex\\Desktop Management", "delete-tree HKLM\\SOFTWARE\\Halvex"}},
        {"settings: a sibling below Halvex keeps it", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.Key("SOFTWARE\\Halvex\\Desktop Management\\dmi");
             m.Key("SOFTWARE\\Halvex\\Other");
         },
         Step::kPruneDmiSettings,
         {"delete-tree HKLM\\SOFTWARE\\Halvex\\Desktop Management\\DMI",
          "delete-tree HKLM\\SOFTWARE\\Halvex\\Desktop Management"}},
        {"settings: a sibling of DMI keeps both parents", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Key("SOFTWARE\\Halvex\\Desktop Management\\DMI");
             m.Key("SOFTWARE\\Halvex\\Desktop Management\\Other");
         },
         Step::kPruneDmiSettings, {"delete-tree HKLM\\SOFTWARE\\Halvex\\Desktop Management\\DMI"}},
        {"settings: no Desktop Management key stops before Halvex", OsFamily::kNt,
         [](FakeMachine& m) { m.Key("SOFTWARE\\Halvex"); }, Step::kPruneDmiSettings, {}},
        {"web snap-in: its key goes with its two agents", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Key("SOFTWARE\\Halvex\\Halvex Web SnapIn\\HvxDMIWebMgmt");
             m.Key("SOFTWARE\\Halvex\\Halvex Web SnapIn\\hvxsnmpwebmgmt");
         },
         Step::kRemoveWebSnapIn,
         {"delete-tree HKLM\\SOFTWARE\\Halvex\\Halvex Web SnapIn\\HvxDMIWebMgmt",
          "delete-tree HKLM\\SOFTWARE\\Halvex\\Halvex Web SnapIn\\hvxSNMPWebMgmt",
          "delete-tree HKLM\\SOFTWARE\\Halvex\\Halvex Web SnapIn"}},
        {"web snap-in: a third subkey keeps its key", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.Key("SOFTWARE\\Halvex\\Halvex Web SnapIn\\HvxDMIWebMgmt");
             m.Key("SOFTWARE\\Halvex\\Halvex Web SnapIn\\Other");
         },
         Step::kRemoveWebSnapIn, {"delete-tree HKLM\\SOFTWARE\\Halvex\\Halvex Web SnapIn\\HvxDMIWebMgmt"}},
        {"web agents: quoted image path, folders that are there", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Text("SYSTEM\\CurrentControlSet\\Services\\hvxWebMgmt", "ImagePath",
                    "\"C:\\HVX Web\\webmgmt.exe\" -service");
             m.Folder("C:\\HVX Web\\WebAgent\\cache");
             m.Service("HvxWebMgmt", true);
             m.Service("HvxWebDMI", false);
         },
         Step::kStopWebAgents,
         {"stop-service HvxWebMgmt", "sleep 4000", "delete-folder C:\\HVX Web\\WebAgent\\cache"}},
        {"web agents: image paths that climb out or name a root delete no folder", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.Text("SYSTEM\\CurrentControlSet\\Services\\hvxWebMgmt", "ImagePath", "C:\\..\\webmgmt.exe");
             m.Text("SYSTEM\\CurrentControlSet\\Services\\hvxWebDmi", "ImagePath", "C:\\webdmi.exe");
             m.Folder("C:\\..");
             m.Folder("C:\\DmiAgent\\Temp");
             m.Text("SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES", "hvxWebDmi", "x");
         },
         Step::kRemoveWebAgents,
         {"delete-value HKLM\\SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES : hvxWebDmi",
          "delete-tree HKLM\\SYSTEM\\CurrentControlSet\\Services\\hvxWebMgmt",
          "delete-tree HKLM\\SYSTEM\\CurrentControlSet\\Services\\hvxWebDmi"}},
        {"SVA: a relative DMIPATH deletes nothing below it", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Text("SOFTWARE\\IBM\\SVA\\Parameters", "DMIPATH", "..\\sva");
             m.Folder("..\\sva\\mifs");
         },
         Step::kRemoveIbmSva, {"delete-tree HKLM\\SOFTWARE\\IBM\\SVA"}},
        {"SVA: folders inside NETVIEW_PATH up to it", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Text("SOFTWARE\\IBM\\SVA\\Parameters", "DMIPATH", "C:\\NV\\SVA\\DMI\\");
             m.Text("SOFTWARE\\IBM\\SVA\\Parameters", "NETVIEW_PATH", "C:\\NV");
             m.Folder("C:\\NV\\SVA\\DMI\\db");
         },
         Step::kRemoveIbmSva,
         {"delete-folder C:\\NV\\SVA\\DMI\\db", "delete-folder C:\\NV\\SVA\\DMI", "delete-folder C:\\NV\\SVA",
          "delete-tree HKLM\\SOFTWARE\\IBM\\SVA"}},
        {"uninstall script: only an absolute name after -f", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Text("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NexMgmt", "UninstallString",
                    "unins.exe -f ..\\x.isu");
             m.File("..\\x.isu");
         },
         Step::kRemoveUninstallScript, {}},
        {"uninstall script: ScriptFile when the command has no -f", OsFamily::kNt,
         [](FakeMachine& m) {
             const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NexMgmt";
             m.Text(key, "UninstallString", "unins.exe");
             m.Text(key, "ScriptFile", "setup -f C:\\HVX\\un.isu");
             m.File("C:\\HVX\\un.isu");
         },
         Step::kRemoveUninstallScript, {"delete-file C:\\HVX\\un.isu"}},
        {"desk management component: Installed 1 as text runs the removal", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.Text("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\HvxDeskMgmt",
                    "Installed", "1");
         },
         Step::kRemoveDeskMgmtComponent, {"run Rundll setupx.dll,InstallHinfSection HvxDeskMgmt_Remove 0 hvxdmi.inf"}},
        {"desk management component: Installed longer than 16 bytes is not read", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.Text("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\HvxDeskMgmt",
                    "Installed", "1234567890123456");
         },
         Step::kRemoveDeskMgmtComponent, {}},
        {"desk management component: Installed as a number is no text", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.Dword("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\HvxDeskMgmt",
                     "Installed", '1');
         },
         Step::kRemoveDeskMgmtComponent, {}},
        {"PVM agent: bindings named with separators, in any case", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.Text("SYSTEM\\CurrentControlSet\\Services\\Class\\NetService\\0003\\Ndi", "DeviceID", "hvxpvma");
             m.Text("SYSTEM\\CurrentControlSet\\Services\\Class\\NetService\\0004\\Ndi", "DeviceID", "OTHER");
             m.Text("Enum\\Network\\MSTCP\\0000\\Bindings", "HVXPVMA\\0001", "");
             m.Text("Enum\\Network\\MSTCP\\0000\\Bindings", "NETBEUI\\0000", "");
             m.Text("Enum\\Network\\MSTCP\\0000\\Bindings", "x..hvxPvMa..y", "");
             m.Key("Enum\\Network\\HVXPVMA\\0000\\Bindings");
         },
         Step::kRemovePvmAgent,
         {"delete-tree HKLM\\SYSTEM\\CurrentControlSet\\Services\\Class\\NetService\\0003",
          "delete-tree HKLM\\Enum\\Network\\HVXPVMA",
          "delete-value HKLM\\Enum\\Network\\MSTCP\\0000\\Bindings : HVXPVMA\\0001",
          "delete-value HKLM\\Enum\\Network\\MSTCP\\0000\\Bindings : x..hvxPvMa..y"}},
        {"PVM agent on Windows NT: keys only", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Key("SOFTWARE\\HALVEX\\PVMAgent");
             m.Text("SYSTEM\\CurrentControlSet\\Services\\Class\\NetService\\0003\\Ndi", "DeviceID", "HVXPVMA");
         },
         Step::kRemovePvmAgent, {"delete-tree HKLM\\SOFTWARE\\HALVEX\\PVMAgent"}},
        {"alerter and SNMP on Windows 95/98: close, wait, end what still runs", OsFamily::kWin9x,
         [](FakeMachine& m) { m.processes = {"C:\\WINDOWS\\SNMP.EXE"}; }, Step::kStopAlerterAndSnmp,
         {"run SNMP.EXE -CLOSE", "run Hvxalert.exe -CLOSE", "stop-rights-watch", "sleep 2000", "kill SNMP.EXE"}},
        {"alerter and SNMP on Windows NT: services", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Service("SNMP", true);
             m.Service("HvxAlert", true);
             m.Service("qd_nt40");
         },
         Step::kStopAlerterAndSnmp,
         {"stop-service SNMP", "stop-service HvxAlert", "delete-service HvxAlert", "stop-rights-watch",
          "delete-service qd_nt40"}},
        {"IRQ sharing: every IDE channel not yet set", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.Key("SYSTEM\\CurrentControlSet\\Services\\Class\\hdc\\0000");
             m.Set("SYSTEM\\CurrentControlSet\\Services\\Class\\hdc\\0001", "ForceIrqSharing",
                   RegData{3, std::string(1, '\x01')});
         },
         Step::kForceIrqSharing,
         {"write HKLM\\SYSTEM\\CurrentControlSet\\Services\\Class\\hdc\\0000 : ForceIrqSharing type 3 = 01"}},
        {"DMI path: taken out of an expandable Path, client driver kept while counted", OsFamily::kNt,
         [](FakeMachine& m) {
             const char* env = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
             m.Text(env, "WIN32DMIPATH", "C:\\DMI\\ ");
             m.Text(env, "Path", "%SystemRoot%;C:\\DMI;C:\\BIN", 2);
             m.Dword(kSharedDlls, "C:\\WINDOWS\\system32\\Drivers\\ClntMgmt.Sys", 1);
             m.Service("ClntMgmt.Sys");
         },
         Step::kRemoveDmiPathAndClientDriver,
         {"write HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment : Path type 2 = "
          "25 53 79 73 74 65 6d 52 6f 6f 74 25 3b 43 3a 5c 42 49 4e 00",
          "delete-value HKLM\\SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment : WIN32DMIPATH"}},
        {"DMI path: no SharedDLLs key counts 1 and keeps the client driver", OsFamily::kNt,
         [](FakeMachine& m) { m.Service("ClntMgmt.Sys"); }, Step::kRemoveDmiPathAndClientDriver, {}},
        {"DMI path: no count removes the client driver", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Key(kSharedDlls);
             m.Service("ClntMgmt.Sys", true);
             m.Key("SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application\\ClntMgmt");
         },
         Step::kRemoveDmiPathAndClientDriver,
         {"stop-service ClntMgmt.Sys", "delete-service ClntMgmt.Sys",
          "delete-tree HKLM\\SYSTEM\\currentcontrolset\\services\\eventlog\\application\\Clntmgmt"}},
        {"DMI instrumentation: browser controls counted 1 below the DMI root", OsFamily::kNt,
         [](FakeMachine& m) {
             m.Text("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Win32sl.exe", "Path", "C:\\DMI\\bin");
             m.Dword(kSharedDlls, "C:\\DMI\\Win32\\iDmiEx\\Dmi2Ex.ocx", 1);
         },
         Step::kRemoveDmiInstrumentation,
         {"create-write HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs : "
          "C:\\DMI\\Win32\\iDmiEx\\ActiveDom.ocx type 4 = 01 00 00 00",
          "create-write HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs : "
          "C:\\DMI\\Win32\\iDmiEx\\DmiEdit.ocx type 4 = 01 00 00 00",
          "create-write HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs : "
          "C:\\DMI\\Win32\\iDmiEx\\DmiList.ocx type 4 = 01 00 00 00",
          "create-write HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs : "
          "C:\\DMI\\Win32\\iDmiEx\\DmiTree.ocx type 4 = 01 00 00 00"}},
        {"old agent files: the family's lists, and the program folder", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.File("C:\\WINDOWS\\SYSTEM\\HVXHCI.DLL");
             m.File("C:\\WINDOWS\\HVXALERT.EXE");
             m.File("C:\\WINDOWS\\SYSTEM\\COLLECT.EXE");  // Windows NT's list only
             m.Text("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesPath", "C:\\Program Files");
             m.Folder("C:\\Program Files\\Halvex\\Halvex Management Agents for Windows 95");
         },
         Step::kRemoveOldAgentFiles,
         {"delete-file C:\\WINDOWS\\SYSTEM : HVXHCI.DLL", "delete-file C:\\WINDOWS : HVXALERT.EXE",
          "delete-folder C:\\Program Files\\Halvex\\Halvex Management Agents for Windows 95"}},
        {"AUTOEXEC.BAT is rewritten on Windows 95/98 only", OsFamily::kWin9x, [](FakeMachine&) {},
         Step::kRestoreAutoexec, {"restore-autoexec c:\\Autoexec.bat c:\\Autoexec.bak"}},
        {"no AUTOEXEC.BAT rewrite on Windows NT", OsFamily::kNt, [](FakeMachine&) {}, Step::kRestoreAutoexec, {}},
        // A silent run drops a SharedDLLs count below 2 only: 2 is another
        // program's hold on the file.
        {"silent: Int15 VxD count 1 goes", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.silent = true;
             m.Dword(kSharedDlls, "C:\\WINDOWS\\SYSTEM\\hvxint15.vxd", 1);
         },
         Step::kReleaseInt15Count,
         {"delete-value HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs : "
          "C:\\WINDOWS\\SYSTEM\\hvxint15.vxd"}},
        {"silent: Int15 VxD count 2 stays", OsFamily::kWin9x,
         [](FakeMachine& m) {
             m.silent = true;
             m.Dword(kSharedDlls, "C:\\WINDOWS\\SYSTEM\\hvxint15.vxd", 2);
         },
         Step::kReleaseInt15Count, {}},
        {"silent: client driver count 2 stays", OsFamily::kNt,
         [](FakeMachine& m) {
             m.silent = true;
             m.Dword(kSharedDlls, "C:\\WINDOWS\\system32\\drivers\\clntmgmt.sys", 2);
         },
         Step::kProtectIdeDriverCounts, {}},
    };
    for (const StepRow& r : rows) {
        FakeMachine m(r.family);
        r.stage(m);
        EXPECT_EQ(Lines(agtsetup::PlanStep(r.step, m)), r.expected) << r.name;
    }
}

TEST(RemovalPlan, ProgramFolders) {
    struct Row {
        const char* name;
        OsFamily family;
        uint32_t major;
        std::function<void(FakeMachine&)> stage;
        std::vector<std::string> expected;
    } rows[] = {
        {"Windows 95/98: default folders without values", OsFamily::kWin9x, 4,
         [](FakeMachine& m) {
             m.File("C:\\WINDOWS\\Start Menu\\Programs\\Halvex Information Center\\a.lnk");
         },
         {"delete-file C:\\WINDOWS\\Start Menu\\Programs\\Halvex Information Center : a.lnk",
          "delete-folder C:\\WINDOWS\\Start Menu\\Programs\\Halvex Information Center"}},
        {"Windows NT 4.0: %SystemRoot% and a group name that climbs out", OsFamily::kNt, 4,
         [](FakeMachine& m) {
             const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
             m.Text(key, "Common Programs", "%SYSTEMROOT%\\Profiles\\All Users\\Start Menu\\Programs", 2);
             m.Text("SOFTWARE\\Halvex", "HIC", "..\\..");
             m.Folder("C:\\WINDOWS\\Profiles\\All Users\\Start Menu\\Programs\\Halvex Information Center");
         },
         {"delete-folder C:\\WINDOWS\\Profiles\\All Users\\Start Menu\\Programs\\Halvex Information Center"}},
        {"Windows NT 4.0: a stored folder of its own, not the default", OsFamily::kNt, 4,
         [](FakeMachine& m) {
             const char* key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
             m.Text(key, "Common Programs", "%SystemRoot%\\Menus", 2);
             m.Folder("C:\\WINDOWS\\Menus\\Halvex Information Center");
         },
         {"delete-folder C:\\WINDOWS\\Menus\\Halvex Information Center"}},
        {"other Windows NT versions: nothing", OsFamily::kNt, 5,
         [](FakeMachine& m) { m.Folder("C:\\WINDOWS\\Profiles\\All Users\\Start Menu\\Programs\\Halvex Information Center"); },
         {}},
    };
    for (const Row& r : rows) {
        FakeMachine m(r.family);
        m.major = r.major;
        r.stage(m);
        EXPECT_EQ(Lines(agtsetup::PlanProgramFolders(m, "a.lnk")), r.expected) << r.name;
    }
}

// Hostile items of CmdDeleteProgramFolder and hostile registry values of
// the steps, on both families, beside decoys that no step owns: a file
// outside, another program's shortcut, Common Files, the Windows folder.
// Every decoy is still there afterwards.
TEST(RemovalPlan, HostileItemsAndValuesRemoveNothingOutside) {
    const std::string services = "SYSTEM\\CurrentControlSet\\Services\\";
    const std::string appPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Win32Sl.exe";
    const std::string nexMgmt = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NexMgmt";
    const std::string sva = "SOFTWARE\\IBM\\SVA\\Parameters";
    const std::vector<std::string> decoys = {
        "C:\\x\\file.txt",
        "C:\\Menu\\Programs\\Other Program.lnk",
        "C:\\Menu\\Other Program.lnk",
        "C:\\Program Files\\Common Files\\shared.dll",
        "C:\\WINDOWS\\win.ini",
        "C:\\WINDOWS\\BROWSER.HLP",  // a file of SVA's list outside its folder
    };
    auto image = [services](const std::string& value) {
        return [services, value](FakeMachine& m) {
            m.Text(services + "hvxWebMgmt", "ImagePath", value, 2);
            m.Text(services + "hvxWebDmi", "ImagePath", value);
        };
    };
    auto text = [](const std::string& key, const char* name, const std::string& value, RegRoot root = RegRoot::kLocalMachine) {
        return [key, name, value, root](FakeMachine& m) { m.Text(key, name, value, 1, root); };
    };
    auto none = [](FakeMachine&) {};
    // what, staging, step (or the program folder removal with `item`), item
    struct Row {
        const char* what;
        std::function<void(FakeMachine&)> stage;
        std::optional<Step> step;
        const char* item;
    } rows[] = {
        {"item climbing to Common Files", none, std::nullopt, "..\\..\\..\\Program Files\\Common Files"},
        {"item climbing to Common Files from the start menu", none, std::nullopt, "..\\..\\Program Files\\Common Files"},
        {"item climbing to win.ini", none, std::nullopt, "..\\..\\..\\WINDOWS\\win.ini"},
        {"item naming another program's shortcut", none, std::nullopt, "..\\Other Program.lnk"},
        {"item with forward slashes", none, std::nullopt, "../../../x/file.txt"},
        {"item with a trailing dot", none, std::nullopt, "..\\..\\..\\x\\file.txt."},
        {"item with a trailing blank", none, std::nullopt, "..\\..\\x\\file.txt "},
        {"absolute item", none, std::nullopt, "C:\\x\\file.txt"},
        {"item in the file namespace", none, std::nullopt, "\\\\?\\C:\\x\\file.txt"},
        {"item with a drive", none, std::nullopt, "C:file.txt"},
        {"item '..'", none, std::nullopt, ".."},
        {"item '.'", none, std::nullopt, "."},
        {"wildcard item", none, std::nullopt, "*"},
        {"group name '.'", text("SOFTWARE\\Halvex", "HIC", "."), std::nullopt, "Other Program.lnk"},
        {"group name '..'", text("SOFTWARE\\Halvex", "HIC", ".."), std::nullopt, "Other Program.lnk"},
        {"group name '. .'", text("SOFTWARE\\Halvex", "HIC", ". ."), std::nullopt, "Other Program.lnk"},
        {"group name that is the parent with dots", text("SOFTWARE\\Halvex", "HIC", "...."), std::nullopt, "win.ini"},
        {"group name naming the Programs folder", text("SOFTWARE\\Halvex", "HIC", "Programs"), std::nullopt, "Other Program.lnk"},
        {"group name naming the Programs folder, which has a short name", [](FakeMachine& m) {
             m.Text("SOFTWARE\\Halvex", "HIC", "Programs");
             m.short_names["C:\\Menu\\Programs"] = "C:\\MENU\\PROGRA~1";
         }, std::nullopt, "Other Program.lnk"},
        {"start menu at the Windows folder", [](FakeMachine& m) {
             m.Text(".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Programs", "C:\\", 1, RegRoot::kUsers);
             m.Text("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "Common Programs", "C:\\");
             m.Text("SOFTWARE\\Halvex", "HIC", "WINDOWS");
         }, std::nullopt, "win.ini"},
        {"web agent image in Common Files.", image("C:\\Program Files\\Common Files.\\hvxweb.exe"), Step::kRemoveWebAgents, nullptr},
        {"web agent image quoted", image("\"C:\\Program Files\\Common Files.\\hvxweb.exe\""), Step::kRemoveWebAgents, nullptr},
        {"web agent image quoted with arguments", image("\"C:\\Program Files\\Common Files.\\hvxweb.exe\" -service"), Step::kRemoveWebAgents, nullptr},
        {"web agent image with arguments", image("C:\\Program Files\\Common Files.\\hvxweb.exe -service"), Step::kRemoveWebAgents, nullptr},
        {"web agent image with blanks and slashes", image("c:/program files/common files. /hvxweb.exe"), Step::kRemoveWebAgents, nullptr},
        {"web agent image in the Windows folder", image("C:\\WINDOWS.\\hvxweb.exe"), Step::kRemoveWebAgents, nullptr},
        {"web agent image at a root", image("C:\\.\\hvxweb.exe"), Step::kRemoveWebAgents, nullptr},
        {"DMI root in Common Files.", text(appPath, "Path", "C:\\Program Files\\Common Files.\\bin"), Step::kRemoveDmiServiceProvider, nullptr},
        {"DMI root of a program path", text(appPath, "Path", "C:\\Program Files\\Common Files \\bin\\win32sl.exe"), Step::kRemoveDmiServiceProvider, nullptr},
        {"DMI root the Windows folder", text(appPath, "Path", "c:/windows/bin"), Step::kRemoveDmiServiceProvider, nullptr},
        {"uninstall string naming Common Files", text(nexMgmt, "UninstallString", "uninst.exe -f C:\\Program Files\\Common Files"), Step::kRemoveUninstallScript, nullptr},
        {"uninstall string naming the Windows folder", text(nexMgmt, "UninstallString", "uninst.exe -f\"C:\\WINDOWS.\""), Step::kRemoveUninstallScript, nullptr},
        {"uninstall string naming a folder outside", text(nexMgmt, "UninstallString", "uninst.exe -f C:\\x"), Step::kRemoveUninstallScript, nullptr},
        {"SVA DMIPATH the Windows folder", text(sva, "DMIPATH", "C:\\WINDOWS.\\"), Step::kRemoveIbmSva, nullptr},
        {"SVA DMIPATH a root", text(sva, "DMIPATH", "C:\\"), Step::kRemoveIbmSva, nullptr},
    };
    for (OsFamily family : {OsFamily::kWin9x, OsFamily::kNt})
        for (const Row& r : rows) {
            std::string what = std::string(r.what) + (family == OsFamily::kNt ? " (NT)" : " (95/98)");
            FakeMachine m(family);
            m.protectedFolders.push_back("C:\\Program Files\\Common Files");
            m.Text(".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Programs",
                   "C:\\Menu\\Programs", 1, RegRoot::kUsers);
            m.Text(".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Start Menu",
                   "C:\\Menu", 1, RegRoot::kUsers);
            m.Text("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "Common Programs",
                   "C:\\Menu\\Programs");
            m.Text("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "Common Start Menu",
                   "C:\\Menu");
            m.File("C:\\Menu\\Programs\\Halvex Information Center\\Agents.lnk");
            for (const std::string& d : decoys) m.File(d);
            r.stage(m);
            agtsetup::RemovalPlan plan = r.step ? agtsetup::PlanStep(*r.step, m) : agtsetup::PlanProgramFolders(m, r.item);
            for (const Action& a : plan) m.Apply(a);
            for (const std::string& d : decoys)
                EXPECT_EQ(m.Path(d), PathKind::kFile) << what << ": " << d << " gone; plan:\n" << Join(Lines(plan));
            EXPECT_EQ(m.Path("C:\\Program Files\\Common Files"), PathKind::kFolder) << what;
            EXPECT_EQ(m.Path("C:\\WINDOWS"), PathKind::kFolder) << what;
        }
}

// A machine with most of what the hooks remove.
void StageEverything(FakeMachine& m) {
    bool nt = m.Family() == OsFamily::kNt;
    const std::string services = "SYSTEM\\CurrentControlSet\\Services\\";
    m.Key("SOFTWARE\\Halvex\\HVXALERT\\Trap1");
    m.Key("SOFTWARE\\Halvex\\HVXALERT\\Trap2");
    m.Text(services + "hvxWebMgmt", "ImagePath", "C:\\HVXWEB\\webmgmt.exe");
    m.Key(services + "hvxWebDmi\\Parameters");
    m.Folder("C:\\HVXWEB\\WebAgent\\cache");
    m.Text(services + "HVXALERT", "EccAlertUserMsg", "x");
    m.Text("SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES", "HvxAlert", "x");
    m.Text("SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES", "hvxWebMgmt", "x");
    m.Key("SOFTWARE\\Halvex\\Desktop Management\\DMI\\4.20");
    m.Key("SOFTWARE\\Halvex\\HVXHCM.DLL\\1.00\\CPUThermalPollFreq");
    m.Dword("SOFTWARE\\Halvex\\HVXISA.DLL\\1.00", "WinRTBase", 0);
    m.Key(services + "WinRT\\WinRTdev0\\PARAMETERS\\SECTION0");
    std::string driver = m.win + "\\SYSTEM32\\DRIVERS\\WINRT.SYS";
    m.Dword(kSharedDlls, driver, 1);
    m.File(driver);
    m.Dword(kSharedDlls, m.sys + "\\HVXHCI.DLL", 2);
    m.File(m.sys + "\\HVXHCI.DLL");
    m.File(m.sys + "\\MONCI.DLL");
    m.File(m.win + "\\AGTSETUP.DLL");
    m.Text("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Win32sl.exe", "Path", "C:\\DMI\\bin");
    m.Folder("C:\\DMI\\bin");
    m.Text("SOFTWARE\\IBM\\SVA\\Parameters", "DMIPATH", "C:\\SVA\\DMI");
    m.File("C:\\SVA\\DMI\\mifs\\a.mif");
    m.Text("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NexMgmt", "UninstallString",
           "unins.exe -f C:\\HVX\\un.isu");
    m.File("C:\\HVX\\un.isu");
    m.Key("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\HvxDeskMgmt");
    m.Text("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Setup\\OptionalComponents\\DeskMgmt", "INF", "x.inf");
    m.Key("SYSTEM\\CurrentControlSet\\Services\\Class\\hdc\\0000");
    m.processes = {"C:\\WINDOWS\\SNMP.EXE", "C:\\HVX\\HVXHCM.EXE"};
    if (nt) {
        for (const char* s : {"HvxWebMgmt", "HvxAlert", "SNMP", "HvxBios", "WIN32SL", "DMISL", "WinRT"})
            m.Service(s, true);
        m.Text("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "WIN32DMIPATH", "C:\\DMI");
        m.Text("SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment", "Path", "C:\\WINDOWS;C:\\DMI");
    } else {
        m.Key("System\\CurrentControlSet\\Services\\VxD\\HVXINT15");
        m.Text("SYSTEM\\CurrentControlSet\\Services\\Class\\NetService\\0001\\Ndi", "DeviceID", "HVXPVMA");
        m.Text("Enum\\Network\\MSTCP\\0000\\Bindings", "HVXPVMA\\0000", "");
    }
}

struct HookRun {
    Hook hook;
    HookOptions options;
    const char* name;
};
const HookRun kHookRuns[] = {
    {Hook::kInstInitialize, {false, true}, "InstInitialize(0, 1)"},
    {Hook::kInstInitialize, {true, false}, "InstInitialize(1, 0)"},
    {Hook::kUninstInitialize, {}, "UninstInitialize"},
    {Hook::kUninstUnInitialize, {}, "UninstUnInitialize"},
};

TEST(RemovalPlan, AMachineWithoutTheComponentsIsLeftAsItIs) {
    for (OsFamily family : {OsFamily::kNt, OsFamily::kWin9x})
        for (const HookRun& run : kHookRuns) {
            FakeMachine m(family);
            EXPECT_EQ(Changes(RunHook(m, run.hook, run.options)), std::vector<std::string>())
                << run.name << (family == OsFamily::kNt ? " NT" : " 9x");
        }
}

TEST(RemovalPlan, ASecondRunPlansNothingNew) {
    for (OsFamily family : {OsFamily::kNt, OsFamily::kWin9x})
        for (const HookRun& run : kHookRuns) {
            FakeMachine m(family);
            m.silent = true;
            StageEverything(m);
            auto first = Changes(RunHook(m, run.hook, run.options));
            EXPECT_FALSE(first.empty()) << run.name;
            auto second = Changes(RunHook(m, run.hook, run.options));
            EXPECT_EQ(second, std::vector<std::string>())
                << run.name << (family == OsFamily::kNt ? " NT" : " 9x") << ", first run:\n" << Join(first);
        }
}

TEST(RemovalPlan, KeepSettingsLeavesTheAlerterAndDesktopManagementKeys) {
    for (OsFamily family : {OsFamily::kNt, OsFamily::kWin9x}) {
        FakeMachine m(family);
        StageEverything(m);
        RunHook(m, Hook::kInstInitialize, {true, false});
        EXPECT_TRUE(m.KeyExists(RegRoot::kLocalMachine, "SYSTEM\\CurrentControlSet\\Services\\HVXALERT"));
        EXPECT_TRUE(m.Value(RegRoot::kLocalMachine, "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES",
                            "HvxAlert"));
        EXPECT_TRUE(m.KeyExists(RegRoot::kLocalMachine, "SOFTWARE\\Halvex\\Desktop Management\\DMI"));
        EXPECT_FALSE(m.KeyExists(RegRoot::kLocalMachine, "SOFTWARE\\Halvex\\HVXALERT\\Trap1"));
        // The DMI service provider stays installed.
        EXPECT_EQ(m.Path("C:\\DMI\\bin"), PathKind::kFolder);
    }
}

std::vector<std::string> StepNames(const std::vector<Step>& steps) {
    std::vector<std::string> out;
    for (Step step : steps) out.push_back(agtsetup::steps::StepName(step));
    return out;
}

// Each hook's steps, in order, for each family, build and flags.
TEST(RemovalPlan, HookStepsFollowFamilyBuildAndFlags) {
    using Names = std::vector<std::string>;
    const Names instStart = {"RemoveAlertSubkeys", "StopWebAgents"};
    const Names instDmi1 = {"RemoveDmiInstrumentation", "RemoveDeskMgmtComponent", "RemoveDmiServiceLayer"};
    const Names instAlerter = {"StopAlerterAndSnmp"};
    const Names instDmi2 = {"RemoveDmiServiceProvider", "RemoveDeskMgmtOptionalComponents", "RemoveIbmSva"};
    const Names instRest = {"RemoveWebAgents",        "RemovePvmAgent",          "RemoveWebSnapIn",
                            "RemoveOldAgentFiles",    "RemoveOldPervueAgents",   "RemoveInt15VxdKey",
                            "RemoveSharedDllEntries", "RemoveBiosService",       "RemoveEccAlertSettings",
                            "RemoveHwComponentManager", "RemoveWinRT",           "RemoveUninstallScript"};
    auto join = [](std::initializer_list<Names> parts) {
        Names out;
        for (const Names& part : parts) out.insert(out.end(), part.begin(), part.end());
        return out;
    };
    const Names settings = {"RemoveSettings"};
    const Names autoexec = {"RestoreAutoexec"};
    const Names irq = {"ForceIrqSharing"};
    const Names uninstStart = {"StopWebAgents", "RemoveDmiInstrumentation", "RemoveDeskMgmtComponent",
                               "RemoveDmiServiceLayer", "StopAlerterAndSnmp"};
    const Names uninstEndStart = {"RemoveDeskMgmtOptionalComponents", "RemoveIbmSva", "RemoveWebSnapInKeys",
                                  "RemoveWebAgents", "RemovePvmAgent", "RemoveEccAlertSettings"};
    // case, family, build, hook, keep-settings and remove-DMI, the steps
    struct Row {
        const char* name;
        OsFamily family;
        uint32_t build;
        Hook hook;
        HookOptions options;
        Names steps;
    } rows[] = {
        {"NT InstInitialize(0, 1)", OsFamily::kNt, 1381, Hook::kInstInitialize, {false, true},
         join({instStart, instDmi1, instAlerter, instDmi2, instRest, settings})},
        {"NT InstInitialize(1, 0)", OsFamily::kNt, 1381, Hook::kInstInitialize, {true, false},
         join({instStart, instAlerter, instRest})},
        {"NT InstInitialize(0, 0)", OsFamily::kNt, 1381, Hook::kInstInitialize, {false, false},
         join({instStart, instAlerter, instRest, settings})},
        {"NT InstInitialize(1, 1)", OsFamily::kNt, 1381, Hook::kInstInitialize, {true, true},
         join({instStart, instDmi1, instAlerter, instDmi2, instRest})},
        {"95 InstInitialize(0, 1), build 950", OsFamily::kWin9x, 950, Hook::kInstInitialize, {false, true},
         join({instStart, instDmi1, instAlerter, instDmi2, instRest, settings, autoexec, irq})},
        {"95 InstInitialize(1, 0), build 950", OsFamily::kWin9x, 950, Hook::kInstInitialize, {true, false},
         join({instStart, instAlerter, instRest, autoexec, irq})},
        {"98 InstInitialize(0, 0), build 1998 (high word ignored)", OsFamily::kWin9x, 0x040A07CE,
         Hook::kInstInitialize, {false, false}, join({instStart, instAlerter, instRest, settings, autoexec})},
        {"95 InstInitialize(1, 0), build 1110 in the low word", OsFamily::kWin9x, 0x04000456,
         Hook::kInstInitialize, {true, false}, join({instStart, instAlerter, instRest, autoexec, irq})},
        {"95 InstInitialize(1, 0), build 1111", OsFamily::kWin9x, 1111, Hook::kInstInitialize, {true, false},
         join({instStart, instAlerter, instRest, autoexec})},
        {"NT UninstInitialize", OsFamily::kNt, 1381, Hook::kUninstInitialize, {},
         join({uninstStart, {"ProtectIdeDriverCounts", "RemoveDmiServiceProvider"}})},
        {"95 UninstInitialize", OsFamily::kWin9x, 950, Hook::kUninstInitialize, {},
         join({uninstStart, {"ResetDeskMgmtInf", "RestoreAutoexec", "ReleaseInt15Count", "RemoveDmiServiceProvider"}})},
        {"NT UninstUnInitialize", OsFamily::kNt, 1381, Hook::kUninstUnInitialize, {},
         join({uninstEndStart, {"RemoveDmiPathAndClientDriver", "RemoveAlerterRegistration"}})},
        {"95 UninstUnInitialize", OsFamily::kWin9x, 950, Hook::kUninstUnInitialize, {},
         join({uninstEndStart, {"RemoveAlerterRegistration"}})},
    };
    for (const Row& r : rows) {
        FakeMachine m(r.family);
        m.build = r.build;
        EXPECT_EQ(StepNames(agtsetup::HookSteps(r.hook, r.options, m)), r.steps) << r.name;
    }
}

// A machine on which every key, value, service, process, file and folder
// that a step asks about is there: each step plans every action it can, and
// the order of them all is pinned below, step by step, for both families.
class EverythingThere final : public agtsetup::MachineView {
public:
    explicit EverythingThere(OsFamily family) : family_(family) {}
    OsFamily Family() const override { return family_; }
    // Windows NT 3.x: the IDE driver counts are protected too.
    uint32_t MajorVersion() const override { return family_ == OsFamily::kNt ? 3 : 4; }
    uint32_t BuildNumber() const override { return 950; }
    bool Silent() const override { return true; }
    std::string WindowsDir() const override { return "C:\\WINDOWS"; }
    std::string SystemDir() const override {
        return family_ == OsFamily::kNt ? "C:\\WINDOWS\\system32" : "C:\\WINDOWS\\SYSTEM";
    }
    std::vector<std::string> ProtectedFolders() const override { return {WindowsDir(), SystemDir()}; }
    bool KeyExists(RegRoot, const std::string&) const override { return true; }
    std::vector<std::string> Subkeys(RegRoot, const std::string&) const override { return {"0000"}; }
    std::vector<std::string> ValueNames(RegRoot, const std::string&) const override {
        return {"HVXPVMA\\0000", "MSTCP\\0000"};
    }
    std::optional<RegData> Value(RegRoot, const std::string& key, const std::string& name) const override {
        auto text = [](const std::string& t, uint32_t type = 1) { return RegData{type, t + std::string(1, '\0')}; };
        if (Lower(key) == Lower(kSharedDlls)) return agtsetup::DwordData(1);
        if (name == "WinRTBase") return agtsetup::DwordData(7);
        if (name == "ImagePath") return text("C:\\Agents\\" + key.substr(key.rfind('\\') + 1) + "\\agent.exe");
        if (name == "ProgramFilesPath") return text("C:\\Program Files");
        if (name == "DMIPATH") return text("C:\\SVA\\DMI");
        if (name == "NETVIEW_PATH") return text("C:\\SVA");
        if (name == "Installed") return text("1");
        if (name == "UninstallString") return text("unins.exe -f C:\\HVX\\un.isu");
        if (name == "WIN32DMIPATH") return text("C:\\DMI");
        if (name == "DeviceID") return text("HVXPVMA");
        if (name == "Programs") return text("C:\\WINDOWS\\Start Menu\\Programs");
        if (name == "Path") return text(key.find("Environment") != std::string::npos ? "%SystemRoot%;C:\\DMI;C:\\BIN"
                                                                                      : "C:\\IntelDMI\\bin",
                                        2);
        return text("x");
    }
    // A name with an extension is a file, any other a folder.
    PathKind Path(const std::string& path) const override {
        size_t dot = path.rfind('.'), slash = path.rfind('\\');
        return dot != std::string::npos && (slash == std::string::npos || dot > slash) ? PathKind::kFile
                                                                                       : PathKind::kFolder;
    }
    std::string ShortPath(const std::string& path) const override { return path; }
    std::string Expand(const std::string& text) const override { return text; }
    bool ServiceExists(const std::string&) const override { return true; }
    bool ServiceRunning(const std::string&) const override { return true; }
    bool ProcessRunning(const std::string&) const override { return true; }

private:
    OsFamily family_;
};

// What each step plans on that machine, in parts: the plan of a step on a
// family is its parts for that family in order, one action per line, each
// after a newline. "{sys}" stands for the family's system directory
// (C:\WINDOWS\system32 on Windows NT, C:\WINDOWS\SYSTEM on Windows 95/98).
enum : unsigned { kNt = 1, k9x = 2, kBoth = 3 };
struct FullOrder {
    Step step;
    unsigned families;
    const char* plan;
};
const FullOrder kFullOrders[] = {
    {Step::kRemoveAlertSubkeys, kBoth, R"(
delete-tree HKLM\SOFTWARE\Halvex\HVXALERT\0000)"},
    {Step::kStopWebAgents, kNt, R"(
stop-service HvxWebMgmt)"},
    {Step::kStopWebAgents, k9x, R"(
signal HvxWebMgmt
signal HvxWebDMI)"},
    {Step::kStopWebAgents, kBoth, R"(
sleep 4000)"},
    {Step::kStopWebAgents, kNt, R"(
stop-service HvxWebDMI)"},
    {Step::kStopWebAgents, kBoth, R"(
delete-folder C:\Agents\hvxWebMgmt\WebAgent\cache
delete-folder C:\Agents\hvxWebMgmt\WebAgent\Temp
delete-folder C:\Agents\hvxWebDmi\DmiAgent\cache
delete-folder C:\Agents\hvxWebDmi\DmiAgent\Temp
delete-file C:\WINDOWS : HVXWEBU.DLL)"},
    {Step::kRemoveWebAgents, kBoth, R"(
delete-folder C:\Agents\hvxWebMgmt
delete-tree HKLM\SYSTEM\CurrentControlSet\Services\hvxWebDmi\Parameters
delete-folder C:\Agents\hvxWebDmi)"},
    {Step::kRemoveWebAgents, kNt, R"(
delete-service HvxWebMgmt
delete-service HvxWebDMI)"},
    {Step::kRemoveWebAgents, k9x, R"(
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : hvxWebMgmt
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : hvxWebDmi)"},
    {Step::kRemoveWebAgents, kBoth, R"(
delete-tree HKLM\SYSTEM\CurrentControlSet\Services\hvxWebMgmt
delete-tree HKLM\SYSTEM\CurrentControlSet\Services\hvxWebDmi
delete-tree HKLM\SOFTWARE\Halvex\hvxWebMgmt
delete-tree HKLM\SOFTWARE\Halvex\Halvex Pervue Management Web Agents
delete-tree HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\hvxWebMgmt)"},
    {Step::kRemoveWebSnapIn, kBoth, R"(
delete-tree HKLM\SOFTWARE\Halvex\HvxDMIWebMgmt
delete-tree HKLM\SOFTWARE\Halvex\hvxSNMPWebMgmt
delete-tree HKLM\SOFTWARE\Halvex\Halvex Web SnapIn\HvxDMIWebMgmt
delete-tree HKLM\SOFTWARE\Halvex\Halvex Web SnapIn\hvxSNMPWebMgmt)"},
    {Step::kRemoveWebSnapInKeys, kBoth, R"(
delete-tree HKLM\SOFTWARE\Halvex\HvxDMIWebMgmt
delete-tree HKLM\SOFTWARE\Halvex\Halvex Web SnapIn)"},
    {Step::kRemoveOldAgentFiles, kBoth, R"(
delete-file {sys} : HVXHCI.DLL
delete-file {sys} : HVXDSRC.DLL
delete-file {sys} : HVXRWTCH.DLL
delete-file {sys} : HVXPCARD.DLL
delete-file C:\WINDOWS : HVXI2C.DLL)"},
    {Step::kRemoveOldAgentFiles, kNt, R"(
delete-file C:\WINDOWS\system32 : HVXALERT.EXE
delete-file C:\WINDOWS\system32 : HVXTRAP.EXE
delete-file C:\WINDOWS\system32 : COLLECT.EXE
delete-file C:\WINDOWS\system32 : HVXAGENT.DLL
delete-file C:\WINDOWS\system32 : HVXAGINI.DLL
delete-folder C:\Program Files\Halvex\Halvex Management Agents for Windows NT)"},
    {Step::kRemoveOldAgentFiles, k9x, R"(
delete-file C:\WINDOWS : HVXALERT.EXE
delete-file C:\WINDOWS : HVXTRAP.EXE
delete-file C:\WINDOWS : HVXAGENT.DLL
delete-file C:\WINDOWS : HVXAGINI.DLL
delete-folder C:\Program Files\Halvex\Halvex Management Agents for Windows 95)"},
    {Step::kRemoveOldPervueAgents, kBoth, R"(
delete-file C:\WINDOWS : AGTSETUP.DLL)"},
    {Step::kRemoveOldPervueAgents, kNt, R"(
delete-folder C:\Program Files\Halvex\Pervue Agents for Windows NT)"},
    {Step::kRemoveOldPervueAgents, k9x, R"(
delete-folder C:\Program Files\Halvex\Pervue Agents for Windows 95)"},
    {Step::kRemoveOldPervueAgents, kBoth, R"(
delete-file {sys} : MONCI.DLL
delete-file {sys} : HVXCI.DLL)"},
    {Step::kRemoveOldPervueAgents, kNt, R"(
delete-file C:\WINDOWS\system32 : HVXDMI.EXE
delete-file C:\WINDOWS\system32 : HVXDMIEV.DLL)"},
    {Step::kRemoveOldPervueAgents, k9x, R"(
delete-file C:\WINDOWS : HVXDMI.EXE
delete-file C:\WINDOWS : HVXDMIEV.DLL)"},
    {Step::kRemoveInt15VxdKey, k9x, R"(
delete-key HKLM\System\CurrentControlSet\Services\VxD\HVXINT15)"},
    {Step::kRemoveSharedDllEntries, kNt, R"(
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\system32\HVXALERT.EXE
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\system32\HVXTRAP.EXE
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\system32\COLLECT.EXE
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\system32\HVXAGENT.DLL
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\system32\HVXAGINI.DLL)"},
    {Step::kRemoveSharedDllEntries, k9x, R"(
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\HVXALERT.EXE
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\HVXAGENT.DLL
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\HVXAGINI.DLL)"},
    {Step::kRemoveSharedDllEntries, kBoth, R"(
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\HVXHCI.DLL
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\HVXDSRC.DLL
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\HVXRWTCH.DLL
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\HVXPCARD.DLL
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\HVXCI.DLL
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\IOSUBSYS\HVXIDE.VXD
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\IOSUBSYS\HVXSCSI.VXD
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\IOSUBSYS\HVXDFP.VXD
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUN : RightsWatch
delete-file {sys} : DMIAPI32.DLL
delete-file {sys} : WCDMI.DLL
delete-file {sys} : WCDMICE.DLL
delete-file {sys} : WDMIUTIL.DLL)"},
    {Step::kRemoveBiosService, kNt, R"(
stop-service HvxBios
delete-service HvxBios
delete-value HKLM\System\CurrentControlSet\Services\HVXALERT : DependOnGroup
delete-value HKLM\System\CurrentControlSet\Services\HVXALERT : DependOnService
delete-file C:\WINDOWS\SYSTEM : HVXBIOSS.EXE
delete-file C:\WINDOWS\system32 : HVXBIOS.DLL
delete-file C:\WINDOWS\system32 : HVXBIOS.SYS)"},
    {Step::kRemoveBiosService, k9x, R"(
delete-file C:\WINDOWS\SYSTEM : HVXBIOS.DLL
delete-file C:\WINDOWS\SYSTEM : HVXBIOS.VXD
delete-file C:\WINDOWS\SYSTEM : HVXBIOS.386
delete-file C:\WINDOWS : HVXBIOSW.EXE)"},
    {Step::kRemoveEccAlertSettings, kBoth, R"(
delete-value HKLM\System\CurrentControlSet\Services\HVXALERT : EccAlertUserMsg
delete-value HKLM\System\CurrentControlSet\Services\HVXALERT : ECCMemoryAlertMsg
delete-value HKLM\System\CurrentControlSet\Services\HVXALERT : ECCPollErrNumThreshhold
delete-value HKLM\System\CurrentControlSet\Services\HVXALERT : TimeThreshold
delete-value HKLM\System\CurrentControlSet\Services\HVXALERT : ECCMemoryPollFreq
delete-file C:\WINDOWS\HELP : NEXMGMT.GID)"},
    {Step::kRemoveHwComponentManager, kBoth, R"(
kill HVXHCM.EXE
kill HVXALERT.EXE
delete-file C:\WINDOWS : Help\NEXMGMT.HLP
delete-file C:\WINDOWS : Help\NEXMGMT.CNT
delete-file C:\WINDOWS : Help\NEXMGMT.GID
delete-file C:\WINDOWS : Help\NEXMGMT.FTS
delete-file C:\WINDOWS : SYSTEM\HVXHCM.DLL
delete-file C:\WINDOWS : HVXHCM.EXE
delete-key HKLM\SOFTWARE\HALVEX\HVXHCM.DLL\1.00\CPUThermalPollFreq
delete-key HKLM\SOFTWARE\HALVEX\HVXHCM.DLL\1.00\IDEDFPPollFreq
delete-key HKLM\SOFTWARE\HALVEX\HVXHCM.DLL\1.00
delete-key HKLM\SOFTWARE\HALVEX\HVXHCM.DLL
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : HalvexHwCompManager
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : HalvexAlerter)"},
    {Step::kRemoveWinRT, kNt, R"(
stop-service WinRT
delete-service WinRT)"},
    {Step::kRemoveWinRT, kBoth, R"(
delete-key HKLM\SYSTEM\CurrentControlSet\Services\WinRT\WinRTdev7\PARAMETERS\SECTION0
delete-key HKLM\SYSTEM\CurrentControlSet\Services\WinRT\WinRTdev7\PARAMETERS\SECTION1
delete-key HKLM\SYSTEM\CurrentControlSet\Services\WinRT\WinRTdev7\PARAMETERS
delete-key HKLM\SYSTEM\CurrentControlSet\Services\WinRT\WinRTdev7
delete-key HKLM\SYSTEM\CurrentControlSet\Services\WinRT\WinRTdev8\PARAMETERS\SECTION0
delete-key HKLM\SYSTEM\CurrentControlSet\Services\WinRT\WinRTdev8\PARAMETERS\SECTION1
delete-key HKLM\SYSTEM\CurrentControlSet\Services\WinRT\WinRTdev8\PARAMETERS
delete-key HKLM\SYSTEM\CurrentControlSet\Services\WinRT\WinRTdev8
delete-key HKLM\SOFTWARE\Halvex\HVXISA.DLL\1.00
delete-key HKLM\SOFTWARE\Halvex\HVXISA.DLL
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\SYSTEM32\DRIVERS\WINRT.SYS
delete-file C:\WINDOWS\SYSTEM32\DRIVERS\WINRT.SYS
delete-tree HKLM\SYSTEM\CurrentControlSet\Services\WinRT
delete-tree HKLM\SYSTEM\CurrentControlSet\Services\EventLog\System\WinRT)"},
    {Step::kRemoveWinRT, kNt, R"(
delete-file C:\WINDOWS\system32 : HVXHCM.DLL)"},
    {Step::kRemoveWinRT, k9x, R"(
delete-file C:\WINDOWS\system32 : HVXHCM.DLL)"},
    {Step::kStopAlerterAndSnmp, kNt, R"(
stop-service SNMP
stop-service HvxAlert
delete-service HvxAlert)"},
    {Step::kStopAlerterAndSnmp, k9x, R"(
run SNMP.EXE -CLOSE
run Hvxalert.exe -CLOSE)"},
    {Step::kStopAlerterAndSnmp, kBoth, R"(
stop-rights-watch)"},
    {Step::kStopAlerterAndSnmp, kNt, R"(
stop-service qd_nt40
delete-service qd_nt40
stop-service hvxp6cpu
delete-service hvxp6cpu)"},
    {Step::kStopAlerterAndSnmp, k9x, R"(
sleep 2000
kill SNMP.EXE
kill Hvxalert.exe)"},
    {Step::kRemoveDmiServiceLayer, kNt, R"(
stop-service DMISL
delete-service DMISL
stop-service WIN32SL
delete-service WIN32SL)"},
    {Step::kRemoveDmiServiceLayer, k9x, R"(
kill DMISLAPP.EXE
kill WIN32SL.EXE)"},
    {Step::kRemoveDmiInstrumentation, kNt, R"(
stop-service KORVEL DMI Instrumentation
stop-service HVXDMI
stop-service WIN32SL
delete-service KORVEL DMI Instrumentation
delete-service HVXDMI
delete-service WIN32SL)"},
    {Step::kRemoveDmiInstrumentation, k9x, R"(
kill DMISLAPP.EXE
kill Win32Sl.exe
kill HvxDmi.exe)"},
    {Step::kRemoveDeskMgmtComponent, k9x, R"(
run Rundll setupx.dll,InstallHinfSection HvxDeskMgmt_Remove 0 hvxdmi.inf)"},
    {Step::kRemoveDeskMgmtOptionalComponents, kBoth, R"(
delete-tree HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Setup\OptionalComponents\HvxDeskMgmt
run rundll.exe setupx.dll,InstallHinfSection DeskMgmt_Remove 4 deskmgmt.inf
sleep 3000
write HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Setup\OptionalComponents\DeskMgmt : INF type 1 = 44 65 73 6b 4d 67 6d 74 2e 49 6e 66
write HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Setup\OptionalComponents\DeskMgmt : Installed type 1 = 30
delete-tree HKLM\DesktopManagement
delete-file C:\WINDOWS : INF\HVXDMI.INF
delete-file C:\WINDOWS : INF\HVXDMI.REG)"},
    {Step::kRemoveIbmSva, kBoth, R"(
delete-file C:\SVA\DMI : BROWSER.HLP
delete-file C:\SVA\DMI : BROWSER.EXE
delete-file C:\SVA\DMI : DMISL.EXE
delete-file C:\SVA\DMI : MIFCHECK.EXE
delete-file C:\SVA\DMI : DMIINST.EXE
delete-file C:\SVA\DMI : SVADMI.EXE
delete-file C:\SVA\DMI : db\MIF.DB
delete-file C:\SVA\DMI : db\MIF.IDX
delete-file C:\SVA\DMI : db\SVA.DB
delete-file C:\SVA\DMI : db\SVA.IDX
delete-file C:\SVA\DMI : mifs\SVA.MIF
delete-file C:\SVA\DMI : mifs\SVABIOS.MIF
delete-file C:\SVA\DMI : mifs\SVASYS.MIF
delete-file C:\SVA\DMI : mifs\SVAEVT.MIF
delete-file C:\SVA\DMI : backup\MIF.DB
delete-file C:\SVA\DMI : backup\MIF.IDX
delete-file C:\SVA\DMI : backup\SVA.MIF
delete-file C:\SVA\DMI : backup\SVASYS.MIF
delete-folder C:\SVA\DMI\mifs
delete-folder C:\SVA\DMI\db
delete-folder C:\SVA\DMI\backup
delete-folder C:\SVA\DMI
delete-file {sys} : SVASL32.DLL
delete-file {sys} : SVAAPI32.DLL
delete-file {sys} : SVAMI32.DLL
delete-file {sys} : SVACI32.DLL
delete-file {sys} : SVAEVT32.DLL
delete-file {sys} : SVADB32.DLL
delete-file {sys} : SVAMIF32.DLL
delete-file {sys} : SVAIDX32.DLL
delete-file {sys} : SVABIOS.DLL
delete-file {sys} : SVASYS.DLL
delete-file {sys} : SVAUTIL.DLL
delete-file {sys} : SVAMSG.DLL
delete-file {sys} : MONCI.DLL
delete-tree HKLM\SOFTWARE\IBM\SVA)"},
    {Step::kRemoveDmiServiceProvider, kBoth, R"(
delete-tree HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\INTEL DMISP2.0 with KORVEL DMI Instrumentation
delete-tree HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall\Intel DMI 2.0 SP SDK v1.10)"},
    {Step::kRemoveDmiServiceProvider, kNt, R"(
delete-file C:\WINDOWS\system32 : HVXDMI.EXE)"},
    {Step::kRemoveDmiServiceProvider, k9x, R"(
delete-tree HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES\DMISP
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : WIN32SL
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : HVXDMI)"},
    {Step::kRemoveDmiServiceProvider, kBoth, R"(
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : ReadBios)"},
    {Step::kRemoveDmiServiceProvider, k9x, R"(
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : DMIINST
delete-file C:\WINDOWS : HVXDMI.EXE)"},
    {Step::kRemoveDmiServiceProvider, kBoth, R"(
delete-folder C:\IntelDMI
delete-file {sys} : HVXCI.DLL
delete-file {sys} : MONCI.DLL
delete-folder C:\DMI
delete-tree HKLM\SOFTWARE\INTEL\DMI Explorer
delete-tree HKLM\SOFTWARE\INTEL\dmi 2.0 sdk
delete-tree HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\idmi.exe
delete-tree HKLM\SYSTEM\currentcontrolset\services\eventlog\application\ntslservice
delete-tree HKLM\SYSTEM\currentcontrolset\services\eventlog\application\win32slservice
delete-tree HKLM\SYSTEM\CurrentControlSet\Services\DmiEvent
delete-tree HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\Win32Sl.exe)"},
    {Step::kRemovePvmAgent, kBoth, R"(
delete-tree HKLM\SOFTWARE\HALVEX\PVMAgent
delete-value HKLM\SYSTEM\CurrentControlSet\Services\SNMP\Parameters\ExtensionAgents : PVMAGENT)"},
    {Step::kRemovePvmAgent, k9x, R"(
delete-tree HKLM\SYSTEM\CurrentControlSet\Services\Class\NetService\0000
delete-tree HKLM\Enum\Network\HVXPVMA
delete-value HKLM\Enum\Network\0000\0000\Bindings : HVXPVMA\0000)"},
    {Step::kRemoveUninstallScript, kBoth, R"(
delete-file C:\HVX\un.isu)"},
    {Step::kRemoveSettings, kBoth, R"(
delete-tree HKLM\System\CurrentControlSet\Services\HVXALERT
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : HvxAlert
delete-tree HKLM\SOFTWARE\Halvex\Desktop Management\DMI)"},
    {Step::kPruneDmiSettings, kBoth, R"(
delete-tree HKLM\SOFTWARE\Halvex\Desktop Management\DMI)"},
    {Step::kRemoveAlerterRegistration, kBoth, R"(
delete-tree HKLM\System\CurrentControlSet\Services\HVXALERT
delete-tree HKLM\SYSTEM\currentcontrolset\services\eventlog\system\HVXALERT
delete-key HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\App Paths\HvxAlert.exe
delete-value HKLM\SOFTWARE\MICROSOFT\WINDOWS\CurrentVersion\RUNSERVICES : HvxAlert
delete-tree HKLM\SOFTWARE\Halvex\Desktop Management\DMI)"},
    {Step::kRestoreAutoexec, k9x, R"(
restore-autoexec c:\Autoexec.bat c:\Autoexec.bak)"},
    {Step::kForceIrqSharing, kBoth, R"(
write HKLM\SYSTEM\CurrentControlSet\Services\Class\hdc\0000 : ForceIrqSharing type 3 = 01)"},
    {Step::kResetDeskMgmtInf, k9x, R"(
write HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Setup\OptionalComponents\DeskMgmt : INF type 1 = 44 65 73 6b 4d 67 6d 74 2e 69 6e 66 00)"},
    {Step::kReleaseInt15Count, kBoth, R"(
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\hvxint15.vxd)"},
    {Step::kProtectIdeDriverCounts, kNt, R"(
write HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\system32\DRIVERS\ATAPI.SYS type 4 = 02 00 00 00
write HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\system32\DRIVERS\ATDISK.SYS type 4 = 02 00 00 00
write HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : C:\WINDOWS\system32\DRIVERS\SCSIDISK.SYS type 4 = 02 00 00 00)"},
    {Step::kProtectIdeDriverCounts, kBoth, R"(
delete-value HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDLLs : {sys}\drivers\clntmgmt.sys)"},
    {Step::kRemoveDmiPathAndClientDriver, kNt, R"(
write HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment : Path type 2 = 25 53 79 73 74 65 6d 52 6f 6f 74 25 3b 43 3a 5c 42 49 4e 00
delete-value HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment : WIN32DMIPATH)"},
};

// The lines of a plan text, "{sys}" replaced by `sys`.
std::vector<std::string> SplitLines(const char* text, const std::string& sys) {
    std::vector<std::string> out;
    for (const char* at = text; *at == '\n';) {
        const char* end = at + 1;
        while (*end && *end != '\n') ++end;
        std::string line(at + 1, end);
        for (size_t pos; (pos = line.find("{sys}")) != std::string::npos;) line.replace(pos, 5, sys);
        out.push_back(line);
        at = end;
    }
    return out;
}

TEST(RemovalPlan, EveryStepPlansItsActionsInItsOrder) {
    for (OsFamily family : {OsFamily::kNt, OsFamily::kWin9x}) {
        const unsigned bit = family == OsFamily::kNt ? kNt : k9x;
        EverythingThere m(family);
        for (size_t i = 0; i < agtsetup::steps::kStepCount; ++i) {
            const auto step = static_cast<Step>(i);
            const std::string what = std::string(agtsetup::steps::StepName(step)) + (bit == kNt ? " NT" : " 95/98");
            bool listed = false;
            std::vector<std::string> expected;
            for (const FullOrder& row : kFullOrders) {
                if (row.step != step) continue;
                listed = true;
                if (!(row.families & bit)) continue;
                for (const std::string& line : SplitLines(row.plan, m.SystemDir())) expected.push_back(line);
            }
            EXPECT_TRUE(listed) << what << ": no row";
            EXPECT_EQ(Lines(agtsetup::PlanStep(step, m)), expected) << what;
        }
    }
}

}  // namespace
