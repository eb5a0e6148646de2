#include "agtsetup/removal_plan.h"

// Compiled to keep stack frames small (GCC's conserve-stack): GCC then
// inlines less into the steps and the planner, and their code is smaller.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("conserve-stack")
#endif

#include <iterator>
#include <span>
#include <utility>

#include "agtsetup/keynames.h"
#include "agtsetup/paths.h"
#include "agtsetup/text_rules.h"

namespace agt {

namespace {

constexpr const char* kServices = keys::kServices;
constexpr const char* kRunServices = keys::kRunServices;
constexpr const char* kSharedDlls = keys::kSharedDlls;
constexpr const char* kHalvex = keys::kHalvex;

std::string Below(std::string_view parent, std::string_view child) {
    std::string out(parent);
    out += '\\';
    out += child;
    return out;
}

bool Is9x(const MachineView& m) { return m.Family() == OsFamily::kWin9x; }
bool IsNt(const MachineView& m) { return m.Family() == OsFamily::kNt; }

// FNV-1a over the kind and the names an action acts on: two equal actions
// hash alike (the few that differ only in other fields are told apart by
// the full comparison).
uint32_t HashOf(const Action& a) {
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(a.kind);
    for (const std::string* s : {&a.key, &a.name, &a.path})
        for (char c : *s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Builds one step's plan; every helper adds an action only when there is
// something for it to act on.
class Planner {
public:
    explicit Planner(const MachineView& m) : m_(m) {}

    RemovalPlan Take() {
        // The same change twice (two start-menu values naming one folder,
        // the DMI root that is C:\DMI) is planned once, where it first
        // comes. The kept changes are found through an open-addressed table
        // of their indexes (0: empty, else index + 1), so a plan of tens of
        // thousands of subkeys costs one pass.
        RemovalPlan out;
        size_t mask = 15;
        while (mask < 2 * plan_.size()) mask = 2 * mask + 1;
        std::vector<uint32_t> kept(mask + 1, 0);
        for (Action& a : plan_) {
            if (ChangesMachine(a)) {
                size_t slot = HashOf(a) & mask;
                while (kept[slot] != 0 && !(out[kept[slot] - 1] == a)) slot = (slot + 1) & mask;
                if (kept[slot] != 0) continue;
                kept[slot] = static_cast<uint32_t>(out.size() + 1);
            }
            out.push_back(std::move(a));
        }
        return out;
    }
    const MachineView& m() const { return m_; }

    void StopService(const std::string& name) {
        if (m_.ServiceRunning(name)) Add(Action::Kind::kStopService, name);
    }
    void DeleteService(const std::string& name) {
        if (m_.ServiceExists(name)) Add(Action::Kind::kDeleteService, name);
    }
    void StopAndDelete(const std::string& name) {
        StopService(name);
        DeleteService(name);
    }
    void Kill(const std::string& name) {
        if (m_.ProcessRunning(name)) Add(Action::Kind::kKillProcess, name);
    }
    void Run(std::string commandLine) {
        Action a;
        a.kind = Action::Kind::kRunProgram;
        a.text = std::move(commandLine);
        plan_.push_back(std::move(a));
    }
    void Signal(const std::string& name) { Add(Action::Kind::kSignalEvent, name); }
    void StopRightsWatch() { Add(Action::Kind::kStopRightsWatch, std::string()); }
    void Sleep(uint32_t ms) {
        Action a;
        a.kind = Action::Kind::kSleep;
        a.ms = ms;
        plan_.push_back(std::move(a));
    }

    void Tree(const std::string& key, RegRoot root = RegRoot::kLocalMachine) {
        if (!key.empty() && m_.KeyExists(root, key)) AddKey(Action::Kind::kDeleteTree, root, key);
    }
    void Key(const std::string& key) {
        if (m_.KeyExists(RegRoot::kLocalMachine, key))
            AddKey(Action::Kind::kDeleteKey, RegRoot::kLocalMachine, key);
    }
    void DropValue(const std::string& key, const std::string& name) {
        if (!m_.Value(RegRoot::kLocalMachine, key, name)) return;
        Action a;
        a.kind = Action::Kind::kDeleteValue;
        a.key = key;
        a.name = name;
        plan_.push_back(std::move(a));
    }
    // Writes a value that is not already stored so; `create` makes the key.
    void Write(const std::string& key, const std::string& name, RegData data, bool create = false) {
        if (!create && !m_.KeyExists(RegRoot::kLocalMachine, key)) return;
        if (m_.Value(RegRoot::kLocalMachine, key, name) == data) return;
        Action a;
        a.kind = Action::Kind::kWriteValue;
        a.key = key;
        a.name = name;
        a.data = std::move(data);
        a.create = create;
        plan_.push_back(std::move(a));
    }
    void WriteText(const std::string& key, const std::string& name, std::string_view text, bool withNul,
                   uint32_t type = kRegSz) {
        RegData d;
        d.type = type;
        d.bytes = std::string(text);
        if (withNul) d.bytes.push_back('\0');
        Write(key, name, std::move(d));
    }

    // `name` empty: `folder` is the file itself. A file delete takes files
    // only: a folder of that name stays.
    void File(const std::string& folder, const std::string& name = std::string()) {
        if (folder.empty()) return;
        std::string path = name.empty() ? folder : folder + "\\" + name;
        if (m_.Path(path) != PathKind::kFile) return;
        Action a;
        a.kind = Action::Kind::kDeleteFile;
        a.path = folder;
        a.name = name;
        plan_.push_back(std::move(a));
    }
    void Files(FileList files, const std::string& dmiPath = std::string()) {
        for (const FileRow& row : files) File(FolderOf(row.folder, dmiPath), row.name);
    }
    void Folder(const std::string& path) {
        if (path.empty() || m_.Path(path) != PathKind::kFolder) return;
        if (Refused(path)) return;
        Action a;
        a.kind = Action::Kind::kDeleteFolder;
        a.path = path;
        plan_.push_back(std::move(a));
    }
    void RestoreAutoexec() {
        Action a;
        a.kind = Action::Kind::kRestoreAutoexec;
        a.path = kAutoexecPath;
        a.text = kAutoexecBackup;
        plan_.push_back(std::move(a));
    }

    // One more folder the guard keeps.
    void Protect(const std::string& folder) {
        Protected();
        protected_.push_back(folder);
    }
    // The guard, on the path as written and as the system resolves it.
    bool Refused(const std::string& folder) {
        return IsRefusedFolder(folder, Protected(), m_.FullPath(folder));
    }

    std::string FolderOf(agt::Folder folder, const std::string& dmiPath = std::string()) const {
        std::string win = m_.WindowsDir();
        switch (folder) {
        case agt::Folder::System: return m_.SystemDir();
        case agt::Folder::Windows: return win;
        case agt::Folder::WindowsSystem: return win.empty() ? win : win + "\\SYSTEM";
        case agt::Folder::WindowsHelp: return win.empty() ? win : win + "\\HELP";
        case agt::Folder::WindowsSys32: return win.empty() ? win : win + "\\system32";
        case agt::Folder::DmiPath: return dmiPath;
        }
        return std::string();
    }

    std::optional<std::string> Text(const std::string& key, const std::string& name, bool expand = false,
                                     RegRoot root = RegRoot::kLocalMachine) const {
        return TextOf(m_, root, key, name, expand);
    }
    std::optional<uint32_t> Dword(const std::string& key, const std::string& name) const {
        return DwordOf(m_.Value(RegRoot::kLocalMachine, key, name));
    }
    std::optional<uint32_t> SharedCount(const std::string& path) const { return Dword(kSharedDlls, path); }

private:
    void Add(Action::Kind kind, const std::string& name) {
        Action a;
        a.kind = kind;
        a.name = name;
        plan_.push_back(std::move(a));
    }
    void AddKey(Action::Kind kind, RegRoot root, const std::string& key) {
        Action a;
        a.kind = kind;
        a.root = root;
        a.key = key;
        plan_.push_back(std::move(a));
    }
    const std::vector<std::string>& Protected() {
        if (!protectedRead_) {
            protected_ = m_.ProtectedFolders();
            protectedRead_ = true;
        }
        return protected_;
    }

    const MachineView& m_;
    RemovalPlan plan_;
    std::vector<std::string> protected_;
    bool protectedRead_ = false;
};

// The folder of a service's program, from its "ImagePath".
std::string ServiceFolder(const Planner& p, const char* service) {
    auto image = p.Text(Below(kServices, service), "ImagePath", true);
    return image ? ImageFolder(*image) : std::string();
}

void FolderBelow(Planner& p, const std::string& folder, const char* sub) {
    if (!folder.empty()) p.Folder(folder + sub);
}

// The step ends when the key cannot be opened (or holds no path).
std::string ProgramFilesFolder(const Planner& p, const char* sub) {
    auto base = p.Text(keys::kCurrentVersion, "ProgramFilesPath", true);
    if (!base || base->empty()) return std::string();
    return *base + sub + (IsNt(p.m()) ? "NT" : "95");
}

std::string FindDmiRoot(const Planner& p) {
    auto value = p.Text(keys::kServiceLayerAppPath, "Path", true);
    return value ? DmiRootFromAppPath(*value) : std::string();
}

// The fixed part of a step as data: one row per planner call, in the order
// the step makes them. A row marked kNtOnly or k9xOnly is skipped on the
// other family (and on any other platform). The tables are declared
// alignas(4): the compiler would place every table of 32 bytes or more on
// a 32-byte boundary, and the gaps would take room in the library.
enum Op : unsigned char {
    kStop,           // a: service
    kDelete,         // a: service
    kStopDelete,     // a: service
    kKill,           // a: process
    kSignal,         // a: event
    kRun,            // a: command line
    kRightsWatch,    // the rights-watch close handshake
    kSleep,          // ms
    kTree,           // a, or a\b: key
    kKey,            // a, or a\b: key, when it has no subkeys
    kDrop,           // a: key, b: value
    kFolderPath,     // a: folder
    kSystemFile,     // a: file in the system directory
    kWindowsFile,    // a: file in the Windows directory
    kServiceFolder,  // a: service; its program's folder, or b below it
    kNtOnly = 0x40,
    k9xOnly = 0x80,
};

struct Row {
    unsigned char op;
    uint16_t ms = 0;
    const char* a = nullptr;
    const char* b = nullptr;
    constexpr Row(int o, const char* x = nullptr, const char* y = nullptr)
        : op(static_cast<unsigned char>(o)), a(x), b(y) {}
    constexpr Row(int o, uint16_t wait) : op(static_cast<unsigned char>(o)), ms(wait) {}
};

void Plan(Planner& p, std::span<const Row> rows) {
    const bool nt = IsNt(p.m()), win9x = Is9x(p.m());
    for (const Row& r : rows) {
        if (((r.op & kNtOnly) && !nt) || ((r.op & k9xOnly) && !win9x)) continue;
        const std::string a = r.a ? r.a : "";
        const std::string b = r.b ? r.b : "";
        // A key row with a second name is the key below the first.
        const std::string key = b.empty() ? a : Below(a, b);
        switch (r.op & ~(kNtOnly | k9xOnly)) {
        case kStop: p.StopService(a); break;
        case kDelete: p.DeleteService(a); break;
        case kStopDelete: p.StopAndDelete(a); break;
        case kKill: p.Kill(a); break;
        case kSignal: p.Signal(a); break;
        case kRun: p.Run(a); break;
        case kRightsWatch: p.StopRightsWatch(); break;
        case kSleep: p.Sleep(r.ms); break;
        case kTree: p.Tree(key); break;
        case kKey: p.Key(key); break;
        case kDrop: p.DropValue(a, b); break;
        case kFolderPath: p.Folder(a); break;
        case kSystemFile: p.File(p.m().SystemDir(), a); break;
        case kWindowsFile: p.File(p.m().WindowsDir(), a); break;
        case kServiceFolder: {
            std::string folder = ServiceFolder(p, r.a);
            if (b.empty())
                p.Folder(folder);
            else
                FolderBelow(p, folder, r.b);
            break;
        }
        }
    }
}

alignas(4) constexpr Row kStopWebAgents[] = {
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
};

void StopWebAgents(Planner& p) { p.Files(kWebUnitDll); }

alignas(4) constexpr Row kRemoveWebAgents[] = {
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

alignas(4) constexpr Row kRemoveWebSnapIn[] = {
    {kTree, kHalvex, "HvxDMIWebMgmt"},
    {kTree, kHalvex, "hvxSNMPWebMgmt"},
    {kTree, kHalvex, "Halvex Web SnapIn\\HvxDMIWebMgmt"},
    {kTree, kHalvex, "Halvex Web SnapIn\\hvxSNMPWebMgmt"},
};

void RemoveWebSnapIn(Planner& p) {
    // The snap-in's own key goes once it holds nothing more than the two
    // just deleted.
    const std::string snapIn = Below(kHalvex, "Halvex Web SnapIn");
    if (!p.m().KeyExists(RegRoot::kLocalMachine, snapIn)) return;
    for (const std::string& sub : p.m().Subkeys(RegRoot::kLocalMachine, snapIn))
        if (!EqualNoCase(sub, "HvxDMIWebMgmt") && !EqualNoCase(sub, "hvxSNMPWebMgmt")) return;
    p.Tree(snapIn);
}

alignas(4) constexpr Row kRemoveWebSnapInKeys[] = {
    {kTree, kHalvex, "HvxDMIWebMgmt"},
    {kTree, kHalvex, "Halvex Web SnapIn"},
};

void RemoveOldAgentFiles(Planner& p) {
    p.Files(kOldAgentDlls);
    if (IsNt(p.m()))
        p.Files(kOldAgentProgramsNt);
    else if (Is9x(p.m()))
        p.Files(kOldAgentPrograms9x);
    p.Folder(ProgramFilesFolder(p, "\\Halvex\\Halvex Management Agents for Windows "));
}

alignas(4) constexpr Row kRemoveOldPervueAgents[] = {{kWindowsFile, "AGTSETUP.DLL"}};

void RemoveOldPervueAgents(Planner& p) {
    p.Folder(ProgramFilesFolder(p, "\\Halvex\\Pervue Agents for Windows "));
    p.Files(kPervueInstrumentation);
    if (IsNt(p.m()))
        p.Files(kPervueDmiProgramsNt);
    else if (Is9x(p.m()))
        p.Files(kPervueDmiPrograms9x);
}

alignas(4) constexpr Row kRemoveInt15VxdKey[] = {{kKey | k9xOnly, "System\\CurrentControlSet\\Services\\VxD\\HVXINT15"}};

alignas(4) constexpr Row kRightsWatchStartup[] = {{kDrop, keys::kRun, "RightsWatch"}};

void RemoveSharedDllEntries(Planner& p) {
    auto dropCounts = [&p](FileList files) {
        for (const FileRow& row : files) {
            std::string dir = p.FolderOf(row.folder);
            if (!dir.empty()) p.DropValue(kSharedDlls, dir + "\\" + row.name);
        }
    };
    if (Is9x(p.m()))
        dropCounts(kSharedAgentFiles9x);
    else if (IsNt(p.m()))
        dropCounts(kSharedAgentFilesNt);
    dropCounts(kSharedSystemFiles);
    Plan(p, kRightsWatchStartup);
    p.Files(kIntelDmiClientFiles);
}

alignas(4) constexpr Row kRemoveBiosService[] = {
    {kStopDelete | kNtOnly, "HvxBios"},
    {kDrop | kNtOnly, keys::kAlerterService, "DependOnGroup"},
    {kDrop | kNtOnly, keys::kAlerterService, "DependOnService"},
};

void RemoveBiosService(Planner& p) {
    if (IsNt(p.m()))
        p.Files(kBiosFilesNt);
    else if (Is9x(p.m()))
        p.Files(kBiosFiles9x);
}

alignas(4) constexpr Row kRemoveEccAlertSettings[] = {
    {kDrop, keys::kAlerterService, "EccAlertUserMsg"},
    {kDrop, keys::kAlerterService, "ECCMemoryAlertMsg"},
    {kDrop, keys::kAlerterService, "ECCPollErrNumThreshhold"},
    {kDrop, keys::kAlerterService, "TimeThreshold"},
    {kDrop, keys::kAlerterService, "ECCMemoryPollFreq"},
};

void RemoveEccAlertSettings(Planner& p) { p.Files(kEccHelpIndex); }

alignas(4) constexpr Row kHwComponentManagerPrograms[] = {{kKill, "HVXHCM.EXE"}, {kKill, "HVXALERT.EXE"}};
alignas(4) constexpr Row kHwComponentManagerStartup[] = {
    {kDrop, kRunServices, "HalvexHwCompManager"},
    {kDrop, kRunServices, "HalvexAlerter"},
};

constexpr const char* kHcmKey = "SOFTWARE\\HALVEX\\HVXHCM.DLL";
alignas(4) constexpr Row kHwComponentManagerKeys[] = {
    {kKey, kHcmKey, "1.00\\CPUThermalPollFreq"},
    {kKey, kHcmKey, "1.00\\IDEDFPPollFreq"},
    {kKey, kHcmKey, "1.00"},
    {kKey, kHcmKey},
};

void RemoveHwComponentManager(Planner& p) {
    if (p.m().KeyExists(RegRoot::kLocalMachine, kHcmKey)) {
        p.Files(kHwComponentManager);
        Plan(p, kHwComponentManagerKeys);
    }
    Plan(p, kHwComponentManagerStartup);
}

alignas(4) constexpr Row kWinRtService[] = {{kStopDelete | kNtOnly, "WinRT"}};
constexpr const char* kIsaKey = "SOFTWARE\\Halvex\\HVXISA.DLL";
alignas(4) constexpr Row kWinRtIsaKeys[] = {{kKey, kIsaKey, "1.00"}, {kKey, kIsaKey}};
alignas(4) constexpr Row kWinRtKeys[] = {
    {kTree, kServices, "WinRT"},
    {kTree, "SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\WinRT"},
};

void RemoveWinRT(Planner& p) {
    if (auto base = p.Dword(Below(kIsaKey, "1.00"), "WinRTBase")) {
        // Two devices from the base, counted as the 32-bit value counts.
        for (uint32_t dev = *base; dev != static_cast<uint32_t>(*base + 2); ++dev) {
            for (const char* suffix : {"\\PARAMETERS\\SECTION0", "\\PARAMETERS\\SECTION1", "\\PARAMETERS", ""})
                p.Key("SYSTEM\\CurrentControlSet\\Services\\WinRT\\WinRTdev" +
                      std::to_string(static_cast<int32_t>(dev)) + suffix);
        }
        Plan(p, kWinRtIsaKeys);
    }
    std::string win = p.m().WindowsDir();
    if (!win.empty()) {
        std::string driver = win + "\\SYSTEM32\\DRIVERS\\WINRT.SYS";
        // Only a count that is there is released; no value changes nothing.
        if (auto count = p.SharedCount(driver)) {
            if (*count <= 1) {
                p.DropValue(kSharedDlls, driver);
                p.File(driver);
                Plan(p, kWinRtKeys);
            } else {
                // Each run releases one reference: this write repeats by design.
                p.Write(kSharedDlls, driver, DwordData(*count - 1));
            }
        }
    }
    p.Files(kWinRtHcmDll);
}

alignas(4) constexpr Row kStopAlerterAndSnmp[] = {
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

alignas(4) constexpr Row kRemoveDmiServiceLayer[] = {
    {kStopDelete | kNtOnly, "DMISL"},
    {kStopDelete | kNtOnly, "WIN32SL"},
    {kKill | k9xOnly, "DMISLAPP.EXE"},
    {kKill | k9xOnly, "WIN32SL.EXE"},
};

alignas(4) constexpr Row kDmiInstrumentationPrograms[] = {
    {kKill | k9xOnly, "DMISLAPP.EXE"},
    {kKill | k9xOnly, "Win32Sl.exe"},
    {kKill | k9xOnly, "HvxDmi.exe"},
    {kStop | kNtOnly, "KORVEL DMI Instrumentation"},
    {kStop | kNtOnly, "HVXDMI"},
    {kStop | kNtOnly, "WIN32SL"},
    {kDelete | kNtOnly, "KORVEL DMI Instrumentation"},
    {kDelete | kNtOnly, "HVXDMI"},
    {kDelete | kNtOnly, "WIN32SL"},
};

void RemoveDmiInstrumentation(Planner& p) {
    std::string root = FindDmiRoot(p);
    if (root.empty()) return;
    root = p.m().ShortPath(root);
    // A count of 1 lets the uninstall program remove the browser controls.
    for (const char* ocx : {"\\Win32\\iDmiEx\\ActiveDom.ocx", "\\Win32\\iDmiEx\\Dmi2Ex.ocx",
                            "\\Win32\\iDmiEx\\DmiEdit.ocx", "\\Win32\\iDmiEx\\DmiList.ocx",
                            "\\Win32\\iDmiEx\\DmiTree.ocx"})
        p.Write(kSharedDlls, root + ocx, DwordData(1), true);
}

void RemoveDeskMgmtComponent(Planner& p) {
    if (!Is9x(p.m())) return;
    auto installed = p.m().Value(RegRoot::kLocalMachine, Below(keys::kOptionalComponents, "HvxDeskMgmt"),
                                 "Installed");
    // The value is read into 16 bytes: a longer one is not read at all.
    if (!installed || installed->bytes.empty() || installed->bytes.size() > 16) return;
    uint32_t t = installed->type;
    if ((t == kRegSz || t == kRegExpandSz || t == kRegMultiSz) && installed->bytes[0] == '1')
        p.Run("Rundll setupx.dll,InstallHinfSection HvxDeskMgmt_Remove 0 hvxdmi.inf");
}

void RemoveDeskMgmtOptionalComponents(Planner& p) {
    std::string hvx = Below(keys::kOptionalComponents, "HvxDeskMgmt");
    if (!p.m().KeyExists(RegRoot::kLocalMachine, hvx)) return;
    p.Tree(hvx);
    std::string desk = Below(keys::kOptionalComponents, "DeskMgmt");
    if (!p.m().KeyExists(RegRoot::kLocalMachine, desk)) return;
    if (p.Text(desk, "INF")) {
        p.Run("rundll.exe setupx.dll,InstallHinfSection DeskMgmt_Remove 4 deskmgmt.inf");
        p.Sleep(3000);
        p.WriteText(desk, "INF", "DeskMgmt.Inf", false);
        p.WriteText(desk, "Installed", "0", false);
        p.Tree("DesktopManagement");
    }
    p.Files(kDeskMgmtInfFiles);
}

void RemoveIbmSva(Planner& p) {
    const std::string params = "SOFTWARE\\IBM\\SVA\\Parameters";
    std::string dmiPath = NormalizeFolder(p.Text(params, "DMIPATH").value_or(""));
    std::string netview = p.Text(params, "NETVIEW_PATH").value_or("");
    // A DMIPATH that the guard refuses names no folder of SVA's, and nothing
    // below it goes either: a relative one would name folders below the
    // installer's own, a system folder or a root is not SVA's.
    if (!dmiPath.empty() && !p.Refused(dmiPath)) {
        p.Files(kSvaDmiFiles, dmiPath);
        for (const char* sub : {"\\mifs", "\\db", "\\backup"}) p.Folder(dmiPath + sub);
        for (const std::string& folder : SvaFolderWalk(dmiPath, netview)) p.Folder(folder);
    }
    p.Files(kSvaSystemFiles);
    p.Tree("SOFTWARE\\IBM\\SVA");
}

alignas(4) constexpr Row kDmiServiceProviderUninstall[] = {
    {kTree, keys::kUninstall, "INTEL DMISP2.0 with KORVEL DMI Instrumentation"},
    {kTree, keys::kUninstall, "Intel DMI 2.0 SP SDK v1.10"},
};
alignas(4) constexpr Row kDmiServiceProviderStartup[] = {
    {kTree | k9xOnly, kRunServices, "DMISP"},
    {kDrop | k9xOnly, kRunServices, "WIN32SL"},
    {kDrop | k9xOnly, kRunServices, "HVXDMI"},
    {kDrop | k9xOnly, kRunServices, "ReadBios"},
    {kDrop | k9xOnly, kRunServices, "DMIINST"},
    {kWindowsFile | k9xOnly, "HVXDMI.EXE"},
    {kSystemFile | kNtOnly, "HVXDMI.EXE"},
    {kDrop | kNtOnly, kRunServices, "ReadBios"},
};
alignas(4) constexpr Row kDmiServiceProviderRest[] = {
    {kSystemFile, "HVXCI.DLL"},
    {kSystemFile, "MONCI.DLL"},
    {kFolderPath, "C:\\DMI"},
    {kTree, "SOFTWARE\\INTEL\\DMI Explorer"},
    {kTree, "SOFTWARE\\INTEL\\dmi 2.0 sdk"},
    {kTree, keys::kAppPaths, "idmi.exe"},
    {kTree, "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\ntslservice"},
    {kTree, "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\win32slservice"},
    {kTree, kServices, "DmiEvent"},
    {kTree, keys::kAppPaths, "Win32Sl.exe"},
};

void RemoveDmiServiceProvider(Planner& p) {
    std::string root = FindDmiRoot(p);

    auto programs = p.Text(keys::kDefaultShellFolders, "Programs", true, RegRoot::kUsers);
    if (programs && !programs->empty()) p.Folder(*programs + "\\Intel DMI 2.0 SP SDK v1.10");

    Plan(p, kDmiServiceProviderStartup);
    p.Folder(root);
    Plan(p, kDmiServiceProviderRest);
}

alignas(4) constexpr Row kPvmAgentKeys[] = {
    {kTree, "SOFTWARE\\HALVEX\\PVMAgent"},
    {kDrop, "SYSTEM\\CurrentControlSet\\Services\\SNMP\\Parameters\\ExtensionAgents", "PVMAGENT"},
};

void RemovePvmAgent(Planner& p) {
    if (!Is9x(p.m())) return;

    const std::string netService = "SYSTEM\\CurrentControlSet\\Services\\Class\\NetService";
    for (const std::string& sub : p.m().Subkeys(RegRoot::kLocalMachine, netService)) {
        auto id = p.Text(Below(Below(netService, sub), "Ndi"), "DeviceID");
        if (id && EqualNoCase(*id, "HVXPVMA")) p.Tree(Below(netService, sub));
    }

    const std::string network = "Enum\\Network";
    p.Tree(Below(network, "HVXPVMA"));
    for (const std::string& x : p.m().Subkeys(RegRoot::kLocalMachine, network)) {
        if (EqualNoCase(x, "HVXPVMA")) continue;  // its whole tree goes just before
        std::string xKey = Below(network, x);
        for (const std::string& y : p.m().Subkeys(RegRoot::kLocalMachine, xKey)) {
            std::string bindings = Below(Below(xKey, y), "Bindings");
            for (const std::string& value : p.m().ValueNames(RegRoot::kLocalMachine, bindings))
                if (FindNoCase(value, "HVXPVMA") != std::string_view::npos) p.DropValue(bindings, value);
        }
    }
}

void RemoveUninstallScript(Planner& p) {
    const std::string key = Below(keys::kUninstall, "NexMgmt");
    if (!p.m().KeyExists(RegRoot::kLocalMachine, key)) return;
    std::optional<std::string> file;
    if (auto command = p.Text(key, "UninstallString")) file = ScriptFileAfterSwitch(*command);
    if (!file)
        if (auto script = p.Text(key, "ScriptFile")) file = ScriptFileAfterSwitch(*script);
    // Only a full path names the script; a relative one would resolve
    // against the installer's own folder.
    if (file && !file->empty() && IsAbsoluteFolderPath(*file)) p.File(*file);
}

// The DMI settings, then each parent they leave without a subkey; a parent
// with another subkey (or one that is absent) stops the pruning.
void PruneDmiSettings(Planner& p) {
    const std::string desk = keys::kDesktopManagement;
    p.Tree(Below(desk, "DMI"));
    auto onlyChild = [&p](const std::string& parent, std::string_view child) {
        if (!p.m().KeyExists(RegRoot::kLocalMachine, parent)) return false;
        for (const std::string& sub : p.m().Subkeys(RegRoot::kLocalMachine, parent))
            if (!EqualNoCase(sub, child)) return false;
        return true;
    };
    if (!onlyChild(desk, "DMI")) return;
    p.Tree(desk);
    if (!onlyChild(kHalvex, "Desktop Management")) return;
    p.Tree(kHalvex);
}

alignas(4) constexpr Row kSettings[] = {
    {kTree, keys::kAlerterService},
    {kDrop, kRunServices, "HvxAlert"},
};

alignas(4) constexpr Row kAlerterRegistration[] = {
    {kTree, keys::kAlerterService},
    {kTree, "SYSTEM\\currentcontrolset\\services\\eventlog\\system\\HVXALERT"},
    {kKey, keys::kAlerterAppPath},
    {kDrop, kRunServices, "HvxAlert"},
};

void RemoveAlertSubkeys(Planner& p) {
    const std::string alert = "SOFTWARE\\Halvex\\HVXALERT";
    for (const std::string& sub : p.m().Subkeys(RegRoot::kLocalMachine, alert)) p.Tree(Below(alert, sub));
}

void ForceIrqSharing(Planner& p) {
    const std::string hdc = "SYSTEM\\CurrentControlSet\\Services\\Class\\hdc";
    for (const std::string& sub : p.m().Subkeys(RegRoot::kLocalMachine, hdc))
        p.Write(Below(hdc, sub), "ForceIrqSharing", RegData{kRegBinary, std::string(1, '\x01')});
}

void ResetDeskMgmtInf(Planner& p) {
    if (!Is9x(p.m())) return;
    std::string desk = Below(keys::kOptionalComponents, "DeskMgmt");
    if (!p.m().KeyExists(RegRoot::kLocalMachine, desk)) return;
    // A value that already names the file (in any case) stays as it is.
    auto inf = p.Text(desk, "INF");
    if (!inf || !EqualNoCase(*inf, "DeskMgmt.inf")) p.WriteText(desk, "INF", "DeskMgmt.inf", true);
}

// A SharedDLLs count below 2 of a file in the system directory goes.
void DropLowCount(Planner& p, const std::string& path) {
    auto count = p.SharedCount(path);
    if (count && *count < 2) p.DropValue(kSharedDlls, path);
}

void ReleaseInt15Count(Planner& p) {
    std::string sys = p.m().SystemDir();
    if (p.m().Silent() && !sys.empty()) DropLowCount(p, sys + "\\hvxint15.vxd");
}

void ProtectIdeDriverCounts(Planner& p) {
    std::string sys = p.m().SystemDir();
    if (sys.empty()) return;
    if (p.m().MajorVersion() == 3) {
        for (const char* driver : {"\\DRIVERS\\ATAPI.SYS", "\\DRIVERS\\ATDISK.SYS", "\\DRIVERS\\SCSIDISK.SYS"}) {
            std::string path = sys + driver;
            auto count = p.SharedCount(path);
            if (count && *count < 2) p.Write(kSharedDlls, path, DwordData(2));
        }
    }
    if (p.m().Silent()) DropLowCount(p, sys + "\\drivers\\clntmgmt.sys");
}

alignas(4) constexpr Row kClientDriver[] = {
    {kStopDelete, "ClntMgmt.Sys"},
    {kTree, "SYSTEM\\currentcontrolset\\services\\eventlog\\application\\Clntmgmt"},
};

void RemoveDmiPathAndClientDriver(Planner& p) {
    if (!IsNt(p.m())) return;
    const std::string env = keys::kSessionEnvironment;
    if (auto dmi = p.Text(env, "WIN32DMIPATH")) {
        p.DropValue(env, "WIN32DMIPATH");
        const std::string value = TrimFolderValue(*dmi);
        auto stored = p.m().Value(RegRoot::kLocalMachine, env, "Path");
        auto path = p.Text(env, "Path");
        if (!value.empty() && stored && path) {
            std::string updated = *path;
            // Written back with the type it had: a REG_EXPAND_SZ path keeps
            // its %SystemRoot% entries working.
            if (RemoveListEntries(updated, 0, value))
                p.WriteText(env, "Path", updated, true,
                            stored->type == kRegExpandSz ? kRegExpandSz : kRegSz);
        }
    }
    std::string sys = p.m().SystemDir();
    if (sys.empty()) return;
    // The exported count rule: no SharedDLLs key counts 1, no value 0.
    if (!p.m().KeyExists(RegRoot::kLocalMachine, kSharedDlls)) return;
    auto count = p.m().Value(RegRoot::kLocalMachine, kSharedDlls, sys + "\\Drivers\\ClntMgmt.Sys");
    bool zero = !count || count->bytes.size() != 4 || DwordOf(RegData{kRegDword, count->bytes}) == 0u;
    if (zero) Plan(p, kClientDriver);
}

// The start-menu folder of one value; empty when there is none.
std::string ProgramFolderBase(Planner& p, RegRoot root, const char* key, const char* value) {
    std::string win = p.m().WindowsDir();
    auto stored = p.m().Value(root, key, value);
    std::string base = TextOf(p.m(), root, key, value).value_or("");
    if (base.empty()) {
        if (win.empty()) return base;
        return win + (IsNt(p.m()) ? "\\Profiles\\All Users\\Start Menu\\Programs" : "\\Start Menu\\Programs");
    }
    std::optional<std::string> rooted = SubstituteSystemRoot(base, win);
    if (!rooted) return std::string();
    base = *rooted;
    // Other variables of an expandable value (%ProgramData%, ...).
    if (stored && stored->type == kRegExpandSz) base = p.m().Expand(base);
    return base;
}

void RemoveProgramFolder(Planner& p, const std::string& base, std::string_view item) {
    if (base.empty()) return;
    std::string group = p.Text(kHalvex, "HIC").value_or("");
    // The value names one folder; anything that would climb out of the
    // start menu ("..", ".", a name Windows would shorten) is not a group
    // name.
    if (!IsPlainGroupName(group)) group = "Halvex Information Center";
    std::string folder = base + "\\" + group;
    // A start-menu value that leads to a protected folder (or above one)
    // leaves that folder and everything in it alone.
    if (p.Refused(folder)) return;
    // The item is one name inside the group folder (the file delete checks
    // that it stays there as the system resolves it).
    if (IsPlainName(item)) p.File(folder, std::string(item));
    p.Folder(folder);
}

void RestoreAutoexec(Planner& p) {
    if (Is9x(p.m())) p.RestoreAutoexec();
}

// Each step: its rows, then the part that depends on what it reads.
struct StepPlan {
    std::span<const Row> rows;
    void (*then)(Planner&) = nullptr;
};
alignas(4) constexpr StepPlan kStepPlans[] = {
    {{}, RemoveAlertSubkeys},                                  // kRemoveAlertSubkeys
    {kStopWebAgents, StopWebAgents},                           // kStopWebAgents
    {kRemoveWebAgents},                                        // kRemoveWebAgents
    {kRemoveWebSnapIn, RemoveWebSnapIn},                       // kRemoveWebSnapIn
    {kRemoveWebSnapInKeys},                                    // kRemoveWebSnapInKeys
    {{}, RemoveOldAgentFiles},                                 // kRemoveOldAgentFiles
    {kRemoveOldPervueAgents, RemoveOldPervueAgents},           // kRemoveOldPervueAgents
    {kRemoveInt15VxdKey},                                      // kRemoveInt15VxdKey
    {{}, RemoveSharedDllEntries},                              // kRemoveSharedDllEntries
    {kRemoveBiosService, RemoveBiosService},                   // kRemoveBiosService
    {kRemoveEccAlertSettings, RemoveEccAlertSettings},         // kRemoveEccAlertSettings
    {kHwComponentManagerPrograms, RemoveHwComponentManager},   // kRemoveHwComponentManager
    {kWinRtService, RemoveWinRT},                              // kRemoveWinRT
    {kStopAlerterAndSnmp},                                     // kStopAlerterAndSnmp
    {kRemoveDmiServiceLayer},                                  // kRemoveDmiServiceLayer
    {kDmiInstrumentationPrograms, RemoveDmiInstrumentation},   // kRemoveDmiInstrumentation
    {{}, RemoveDeskMgmtComponent},                             // kRemoveDeskMgmtComponent
    {{}, RemoveDeskMgmtOptionalComponents},                    // kRemoveDeskMgmtOptionalComponents
    {{}, RemoveIbmSva},                                        // kRemoveIbmSva
    {kDmiServiceProviderUninstall, RemoveDmiServiceProvider},  // kRemoveDmiServiceProvider
    {kPvmAgentKeys, RemovePvmAgent},                           // kRemovePvmAgent
    {{}, RemoveUninstallScript},                               // kRemoveUninstallScript
    {kSettings, PruneDmiSettings},                             // kRemoveSettings
    {{}, PruneDmiSettings},                                    // kPruneDmiSettings
    {kAlerterRegistration, PruneDmiSettings},                  // kRemoveAlerterRegistration
    {{}, RestoreAutoexec},                                     // kRestoreAutoexec
    {{}, ForceIrqSharing},                                     // kForceIrqSharing
    {{}, ResetDeskMgmtInf},                                    // kResetDeskMgmtInf
    {{}, ReleaseInt15Count},                                   // kReleaseInt15Count
    {{}, ProtectIdeDriverCounts},                              // kProtectIdeDriverCounts
    {{}, RemoveDmiPathAndClientDriver},                        // kRemoveDmiPathAndClientDriver
};
static_assert(std::size(kStepPlans) == static_cast<size_t>(Step::kRemoveDmiPathAndClientDriver) + 1);

}  // namespace

bool ChangesMachine(const Action& action) {
    switch (action.kind) {
    case Action::Kind::kRunProgram:
    case Action::Kind::kSignalEvent:
    case Action::Kind::kStopRightsWatch:
    case Action::Kind::kSleep:
    case Action::Kind::kRestoreAutoexec: return false;
    default: return true;
    }
}

std::optional<std::string> TextOf(const MachineView& machine, RegRoot root, const std::string& key,
                                  const std::string& name, bool expand) {
    auto v = machine.Value(root, key, name);
    if (!v || (v->type != kRegSz && v->type != kRegExpandSz && v->type != kRegMultiSz))
        return std::nullopt;
    std::string text = v->bytes.substr(0, v->bytes.find('\0'));
    if (expand && v->type == kRegExpandSz) text = machine.Expand(text);
    return text;
}

std::optional<uint32_t> DwordOf(const std::optional<RegData>& value) {
    if (!value || value->bytes.size() != 4 || (value->type != kRegDword && value->type != kRegBinary))
        return std::nullopt;
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(value->bytes[static_cast<size_t>(i)]);
    return v;
}

RemovalPlan PlanStep(Step step, const MachineView& machine) {
    Planner p(machine);
    const auto index = static_cast<size_t>(step);
    if (index < std::size(kStepPlans)) {
        Plan(p, kStepPlans[index].rows);
        if (kStepPlans[index].then) kStepPlans[index].then(p);
    }
    return p.Take();
}

std::vector<Step> HookSteps(Hook hook, const HookOptions& options, const MachineView& machine) {
    using S = Step;
    std::vector<Step> steps;
    auto add = [&steps](std::initializer_list<Step> more) { steps.insert(steps.end(), more); };
    const bool win9x = Is9x(machine), nt = IsNt(machine);
    switch (hook) {
    case Hook::kInstInitialize:
        add({S::kRemoveAlertSubkeys, S::kStopWebAgents});
        if (options.removeDmi)
            add({S::kRemoveDmiInstrumentation, S::kRemoveDeskMgmtComponent, S::kRemoveDmiServiceLayer});
        add({S::kStopAlerterAndSnmp});
        if (options.removeDmi)
            add({S::kRemoveDmiServiceProvider, S::kRemoveDeskMgmtOptionalComponents, S::kRemoveIbmSva});
        add({S::kRemoveWebAgents, S::kRemovePvmAgent, S::kRemoveWebSnapIn, S::kRemoveOldAgentFiles,
             S::kRemoveOldPervueAgents, S::kRemoveInt15VxdKey, S::kRemoveSharedDllEntries,
             S::kRemoveBiosService, S::kRemoveEccAlertSettings, S::kRemoveHwComponentManager,
             S::kRemoveWinRT, S::kRemoveUninstallScript});
        if (!options.keepSettings) add({S::kRemoveSettings});
        if (win9x) {
            add({S::kRestoreAutoexec});
            // Builds before Windows 95 OSR2 need the IDE channels told to
            // share their interrupt.
            if ((machine.BuildNumber() & 0xFFFF) < 1111) add({S::kForceIrqSharing});
        }
        break;
    case Hook::kUninstInitialize:
        add({S::kStopWebAgents, S::kRemoveDmiInstrumentation, S::kRemoveDeskMgmtComponent,
             S::kRemoveDmiServiceLayer, S::kStopAlerterAndSnmp});
        if (win9x)
            add({S::kResetDeskMgmtInf, S::kRestoreAutoexec, S::kReleaseInt15Count});
        else if (nt)
            add({S::kProtectIdeDriverCounts});
        add({S::kRemoveDmiServiceProvider});
        break;
    case Hook::kUninstUnInitialize:
        add({S::kRemoveDeskMgmtOptionalComponents, S::kRemoveIbmSva, S::kRemoveWebSnapInKeys,
             S::kRemoveWebAgents, S::kRemovePvmAgent, S::kRemoveEccAlertSettings});
        if (nt) add({S::kRemoveDmiPathAndClientDriver});
        add({S::kRemoveAlerterRegistration});
        break;
    }
    return steps;
}

RemovalPlan PlanProgramFolders(const MachineView& machine, std::string_view item) {
    Planner p(machine);
    std::string menus[2];
    if (Is9x(machine)) {
        menus[0] = ProgramFolderBase(p, RegRoot::kUsers, keys::kDefaultShellFolders, "Programs");
        menus[1] = ProgramFolderBase(p, RegRoot::kUsers, keys::kDefaultShellFolders, "Start Menu");
    } else if (IsNt(machine) && machine.MajorVersion() == 4) {
        menus[0] = ProgramFolderBase(p, RegRoot::kLocalMachine, keys::kUserShellFolders, "Common Programs");
        menus[1] = ProgramFolderBase(p, RegRoot::kLocalMachine, keys::kUserShellFolders, "Common Start Menu");
    }
    // No group name may reach the start-menu folders themselves (a group
    // "Programs" below the Start Menu folder would be the Programs folder
    // with every other program's shortcuts).
    for (const std::string& menu : menus) p.Protect(menu);
    for (const std::string& base : menus) RemoveProgramFolder(p, base, item);
    return p.Take();
}

}  // namespace agt
