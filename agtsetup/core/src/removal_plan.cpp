#include "agtsetup/removal_plan.h"

#include <hvx/bytes.h>
#include <hvx/regtext.h>

#include <utility>

#include "agtsetup/keynames.h"
#include "agtsetup/paths.h"
#include "hvx/text.h"
#include "agtsetup/removal_steps.h"
#include "agtsetup/text_rules.h"
#include "removal_planner.h"

namespace agtsetup {

namespace {

constexpr const char* kServices = keys::kServices;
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

}  // namespace

namespace steps {

RemovalPlan Planner::Take() {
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

namespace {

// The folder of a service's program, from its "ImagePath".
std::string ServiceFolder(const Planner& p, const char* service) {
    auto image = p.Text(Below(kServices, service), "ImagePath", true);
    return image ? ImageFolder(*image, p.m().LeadByte()) : std::string();
}

// The step ends when the key cannot be opened (or holds no path).
std::string ProgramFilesFolder(const Planner& p, const char* sub) {
    auto base = p.Text(keys::kCurrentVersion, "ProgramFilesPath", true);
    if (!base || base->empty()) return std::string();
    return *base + sub + (IsNt(p.m()) ? "NT" : "95");
}

std::string FindDmiRoot(const Planner& p) {
    auto value = p.Text(keys::kServiceLayerAppPath, "Path", true);
    return value ? DmiRootFromAppPath(*value, p.m().LeadByte()) : std::string();
}

// A step's rows cut at their kPart rows.
Parts PartsOf(Rows rows) {
    Parts parts{};
    size_t n = 0, first = 0;
    for (size_t i = 0; i <= rows.size() && n < kMaxParts; ++i) {
        if (i < rows.size() && rows[i].op != kPart) continue;
        parts[n++] = rows.subspan(first, i - first);
        first = i + 1;
    }
    return parts;
}

// Plans the rows in order; false when a row ended the step.
bool Plan(Planner& p, Rows rows) {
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
        case kSleep: p.Sleep(r.n); break;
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
            else if (!folder.empty())
                p.Folder(folder + b);
            break;
        }
        case kFiles: p.Files(FilesOf(static_cast<FileSet>(r.n))); break;
        case kSharedCounts:
            for (const FileRow& row : FilesOf(static_cast<FileSet>(r.n))) {
                std::string dir = p.FolderOf(row.folder);
                if (!dir.empty()) p.DropValue(kSharedDlls, dir + "\\" + row.name);
            }
            break;
        case kProgramFilesFolder: p.Folder(ProgramFilesFolder(p, r.a)); break;
        case kSubkeyTrees:
            for (const std::string& sub : p.m().Subkeys(RegRoot::kLocalMachine, key)) p.Tree(Below(key, sub));
            break;
        case kPrune:
            if (!p.m().KeyExists(RegRoot::kLocalMachine, key)) return false;
            for (const std::string& sub : p.m().Subkeys(RegRoot::kLocalMachine, key))
                if (!p.PlansTree(Below(key, sub))) return false;
            p.Tree(key);
            break;
        case kWriteText: p.WriteText(a, b, r.b + b.size() + 1, false); break;
        }
    }
    return true;
}

}  // namespace

// The steps' functions: what depends on what a step reads. Their keys,
// names and lists are in removal_steps.cpp and keynames.h.

void RemoveHwComponentManager(Planner& p, const Parts& parts) {
    if (p.m().KeyExists(RegRoot::kLocalMachine, keys::kHcm)) Plan(p, parts[1]);
    Plan(p, parts[2]);
}

void RemoveWinRT(Planner& p, const Parts& parts) {
    const Row& isa = parts[2][0];  // the key that holds the base
    if (auto base = p.Dword(Below(isa.a, isa.b), "WinRTBase")) {
        // Two devices from the base, counted as the 32-bit value counts.
        for (uint32_t dev = *base; dev != static_cast<uint32_t>(*base + 2); ++dev) {
            const std::string device = keys::kWinRtDevice + std::to_string(static_cast<int32_t>(dev));
            for (const Row& suffix : parts[1]) p.Key(device + suffix.a);
        }
        Plan(p, parts[2]);
    }
    std::string win = p.m().WindowsDir();
    if (!win.empty()) {
        std::string driver = win + parts[3][0].a;
        // Only a count that is there is released; no value changes nothing.
        if (auto count = p.SharedCount(driver)) {
            if (*count <= 1) {
                p.DropValue(kSharedDlls, driver);
                p.File(driver);
                Plan(p, parts[4]);
            } else {
                // Each run releases one reference: this write repeats by design.
                p.Write(kSharedDlls, driver, DwordData(*count - 1));
            }
        }
    }
    Plan(p, parts[5]);
}

void RemoveDmiInstrumentation(Planner& p, const Parts& parts) {
    std::string root = FindDmiRoot(p);
    if (root.empty()) return;
    root = p.m().ShortPath(root);
    // A count of 1 lets the uninstall program remove the browser controls.
    for (const Row& ocx : parts[1]) p.Write(kSharedDlls, root + ocx.a, DwordData(1), true);
}

void RemoveDeskMgmtComponent(Planner& p, const Parts& parts) {
    if (!Is9x(p.m())) return;
    auto installed = p.m().Value(RegRoot::kLocalMachine, keys::kHvxDeskMgmt, "Installed");
    // The value is read into 16 bytes: a longer one is not read at all.
    if (!installed || installed->bytes.empty() || installed->bytes.size() > 16) return;
    uint32_t t = installed->type;
    if ((t == kRegSz || t == kRegExpandSz || t == kRegMultiSz) && installed->bytes[0] == '1')
        Plan(p, parts[1]);
}

void RemoveDeskMgmtOptionalComponents(Planner& p, const Parts& parts) {
    if (!p.m().KeyExists(RegRoot::kLocalMachine, keys::kHvxDeskMgmt)) return;
    p.Tree(keys::kHvxDeskMgmt);
    if (!p.m().KeyExists(RegRoot::kLocalMachine, keys::kDeskMgmt)) return;
    if (p.Text(keys::kDeskMgmt, "INF")) Plan(p, parts[1]);
    Plan(p, parts[2]);
}

void RemoveIbmSva(Planner& p, const Parts& parts) {
    std::string dmiPath = NormalizeFolder(p.Text(keys::kSvaParameters, "DMIPATH").value_or(""), p.m().LeadByte());
    std::string netview = p.Text(keys::kSvaParameters, "NETVIEW_PATH").value_or("");
    // A DMIPATH that the guard refuses names no folder of SVA's, and nothing
    // below it goes either: a relative one would name folders below the
    // installer's own, a system folder or a root is not SVA's.
    if (!dmiPath.empty() && !p.Refused(dmiPath)) {
        p.Files(FilesOf(FileSet::kSvaDmiFiles), dmiPath);
        for (const Row& sub : parts[1]) p.Folder(dmiPath + sub.a);
        for (const std::string& folder : SvaFolderWalk(dmiPath, netview, p.m().LeadByte())) p.Folder(folder);
    }
    Plan(p, parts[2]);
}

void RemoveDmiServiceProvider(Planner& p, const Parts& parts) {
    std::string root = FindDmiRoot(p);

    auto programs = p.Text(keys::kDefaultShellFolders, "Programs", true, RegRoot::kUsers);
    if (programs && !programs->empty()) p.Folder(*programs + parts[1][0].a);

    Plan(p, parts[2]);
    p.Folder(root);
    Plan(p, parts[3]);
}

void RemovePvmAgent(Planner& p, const Parts& parts) {
    if (!Is9x(p.m())) return;
    const Row& agent = parts[1][0];

    const std::string netService = keys::kNetServiceClass;
    for (const std::string& sub : p.m().Subkeys(RegRoot::kLocalMachine, netService)) {
        auto id = p.Text(Below(Below(netService, sub), "Ndi"), "DeviceID");
        if (id && hvx::EqualNoCase(*id, agent.b)) p.Tree(Below(netService, sub));
    }

    Plan(p, parts[1]);
    const std::string network = agent.a;
    for (const std::string& x : p.m().Subkeys(RegRoot::kLocalMachine, network)) {
        if (hvx::EqualNoCase(x, agent.b)) continue;  // its whole tree goes just before
        std::string xKey = Below(network, x);
        for (const std::string& y : p.m().Subkeys(RegRoot::kLocalMachine, xKey)) {
            std::string bindings = Below(Below(xKey, y), "Bindings");
            for (const std::string& value : p.m().ValueNames(RegRoot::kLocalMachine, bindings))
                if (hvx::FindNoCase(value, agent.b) != std::string_view::npos) p.DropValue(bindings, value);
        }
    }
}

void RemoveUninstallScript(Planner& p, const Parts&) {
    const std::string key = keys::kNexMgmtUninstall;
    if (!p.m().KeyExists(RegRoot::kLocalMachine, key)) return;
    std::optional<std::string> file;
    if (auto command = p.Text(key, "UninstallString")) file = ScriptFileAfterSwitch(*command);
    if (!file)
        if (auto script = p.Text(key, "ScriptFile")) file = ScriptFileAfterSwitch(*script);
    // Only a full path names the script; a relative one would resolve
    // against the installer's own folder.
    if (file && !file->empty() && IsAbsoluteFolderPath(*file, p.m().LeadByte())) p.File(*file);
}

// The rows of the step that prunes them, after the step's own.
void PruneDmiSettings(Planner& p, const Parts&) {
    const StepEntry& prune = kSteps[static_cast<size_t>(Step::kPruneDmiSettings)];
    Plan(p, Rows(prune.rows, prune.count));
}

void RestoreAutoexec(Planner& p, const Parts&) {
    if (Is9x(p.m())) p.RestoreAutoexec();
}

void ForceIrqSharing(Planner& p, const Parts&) {
    const std::string hdc = keys::kHdcClass;
    for (const std::string& sub : p.m().Subkeys(RegRoot::kLocalMachine, hdc))
        p.Write(Below(hdc, sub), "ForceIrqSharing", RegData{kRegBinary, std::string(1, '\x01')});
}

void ResetDeskMgmtInf(Planner& p, const Parts&) {
    if (!Is9x(p.m())) return;
    if (!p.m().KeyExists(RegRoot::kLocalMachine, keys::kDeskMgmt)) return;
    // A value that already names the file (in any case) stays as it is.
    auto inf = p.Text(keys::kDeskMgmt, "INF");
    if (!inf || !hvx::EqualNoCase(*inf, "DeskMgmt.inf")) p.WriteText(keys::kDeskMgmt, "INF", "DeskMgmt.inf", true);
}

namespace {

// A SharedDLLs count below 2 of a file in the system directory goes.
void DropLowCount(Planner& p, const std::string& path) {
    auto count = p.SharedCount(path);
    if (count && *count < 2) p.DropValue(kSharedDlls, path);
}

}  // namespace

void ReleaseInt15Count(Planner& p, const Parts& parts) {
    std::string sys = p.m().SystemDir();
    if (p.m().Silent() && !sys.empty()) DropLowCount(p, sys + parts[1][0].a);
}

void ProtectIdeDriverCounts(Planner& p, const Parts& parts) {
    std::string sys = p.m().SystemDir();
    if (sys.empty()) return;
    if (p.m().MajorVersion() == 3) {
        for (const Row& driver : parts[1]) {
            std::string path = sys + driver.a;
            auto count = p.SharedCount(path);
            if (count && *count < 2) p.Write(kSharedDlls, path, DwordData(2));
        }
    }
    if (p.m().Silent()) DropLowCount(p, sys + parts[2][0].a);
}

void RemoveDmiPathAndClientDriver(Planner& p, const Parts& parts) {
    if (!IsNt(p.m())) return;
    const Row& dmiPath = parts[1][0];
    const std::string env = dmiPath.a;
    if (auto dmi = p.Text(env, dmiPath.b)) {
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
        // Only after the Path: a crash in between leaves the value that
        // the next call takes out of the Path again.
        Plan(p, parts[1]);
    }
    std::string sys = p.m().SystemDir();
    if (sys.empty()) return;
    // The exported count rule: no SharedDLLs key counts 1, no value 0.
    if (!p.m().KeyExists(RegRoot::kLocalMachine, kSharedDlls)) return;
    auto count = p.m().Value(RegRoot::kLocalMachine, kSharedDlls, sys + parts[2][0].a);
    bool zero = !count || count->bytes.size() != 4 || DwordOf(RegData{kRegDword, count->bytes}) == 0u;
    if (zero) Plan(p, parts[3]);
}

}  // namespace steps

namespace {

using steps::Planner;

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
    if (!IsPlainGroupName(group, p.m().LeadByte())) group = "Halvex Information Center";
    std::string folder = base + "\\" + group;
    // A start-menu value that leads to a protected folder (or above one)
    // leaves that folder and everything in it alone.
    if (p.Refused(folder)) return;
    // The item is one name inside the group folder (the file delete checks
    // that it stays there as the system resolves it).
    if (IsPlainName(item, p.m().LeadByte())) p.File(folder, std::string(item));
    p.Folder(folder);
}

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
    if (!v) return std::nullopt;
    std::optional<std::string> text = hvx::RegText(v->type, v->bytes);
    if (text && expand && v->type == kRegExpandSz) *text = machine.Expand(*text);
    return text;
}

std::optional<uint32_t> DwordOf(const std::optional<RegData>& value) {
    if (!value || value->bytes.size() != 4 || (value->type != kRegDword && value->type != kRegBinary))
        return std::nullopt;
    return hvx::ByteView(value->bytes.data(), value->bytes.size()).le32(0);
}

RemovalPlan PlanStep(Step step, const MachineView& machine) {
    Planner p(machine);
    const auto index = static_cast<size_t>(step);
    if (index < steps::kStepCount) {
        const steps::StepEntry& entry = steps::kSteps[index];
        const steps::Parts parts = steps::PartsOf(steps::Rows(entry.rows, entry.count));
        if (steps::Plan(p, parts[0]) && entry.then) entry.then(p, parts);
    }
    return p.Take();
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

}  // namespace agtsetup
