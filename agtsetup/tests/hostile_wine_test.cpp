// Careless and hostile callers of the clean-up under Wine, in both OS
// personalities: program folder items that climb out of the group folder,
// group names and registry values that name protected folders in odd
// spellings, a DMI root that is a protected folder, an uninstall entry that
// names a folder. Decoys that no step owns stand beside them (a file
// outside, another program's shortcut, Common Files, the Windows and system
// folders); every one is still there afterwards, no new name appears beside
// them and nothing is scheduled for the restart. Other names of the
// protected folders come from other drive letters of the prefix's drive C:
// (Wine's Z:, and Q: where the test run stages it) and from short names;
// the double-byte cases run where the test run gives code page 932.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <set>

#include <hvx/text.h>

#include "cleanup_stage.h"
#include "agtsetup/paths.h"
#include "hooks.h"
#include "apply.h"
#include "state.h"
#include "cleanup_ops.h"
#include "utilities.h"

extern "C" WORD WINAPI InstallIntelDmiSP(const char* root);

using namespace agtsetup::win32;

namespace {

const HKEY HKLM = HKEY_LOCAL_MACHINE;
const std::string kRoot = "C:\\HvxHostile";
const std::string kCv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const std::string kServices = "SYSTEM\\CurrentControlSet\\Services";
const std::string kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const std::string kDmiAppPath = kCv + "\\App Paths\\Win32Sl.exe";
const std::string kNexMgmt = kCv + "\\Uninstall\\NexMgmt";
const std::string kGroup = "Halvex Information Center";
const std::string kShared = kCv + "\\SharedDLLs";

std::set<std::string> ValueNames(const std::string& key) {
    std::set<std::string> names;
    HKEY k;
    if (RegOpenKeyExA(HKLM, key.c_str(), 0, KEY_READ, &k) != 0) return names;
    for (DWORD i = 0;; ++i) {
        char n[1024];
        DWORD len = sizeof n;
        if (RegEnumValueA(k, i, n, &len, nullptr, nullptr, nullptr, nullptr) != 0) break;
        names.insert(std::string(n, len));
    }
    RegCloseKey(k);
    return names;
}

class LibraryState : public ::testing::Environment {
public:
    void SetUp() override { agtsetup::win32::State().Load(GetModuleHandleA(nullptr)); }
    void TearDown() override { agtsetup::win32::State().Unload(); }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new LibraryState);

std::string CommonFiles() {
    return stage::GetString(HKLM, kCv, "CommonFilesDir").value_or("C:\\Program Files\\Common Files");
}
std::string ProgramFiles() {
    return stage::GetString(HKLM, kCv, "ProgramFilesDir").value_or("C:\\Program Files");
}
std::string ShortOf(const std::string& path) {
    char b[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), b, sizeof b);
    return (n > 0 && n < sizeof b) ? std::string(b, n) : path;
}
// "C:\a\b" as "c:/a/b".
std::string Slashed(std::string path) {
    for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return path;
}

// A registry value (or its absence) put back at the end.
struct Saved {
    HKEY root;
    std::string key;
    const char* name;
    std::optional<stage::Value> value;
    void Restore() const {
        if (!value) {
            stage::DeleteValue(root, key, name);
            return;
        }
        HKEY k;
        if (RegCreateKeyExA(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) == 0) {
            RegSetValueExA(k, name, 0, value->type, reinterpret_cast<const BYTE*>(value->data.data()),
                           static_cast<DWORD>(value->data.size()));
            RegCloseKey(k);
        }
    }
};

class Hostile : public ::testing::Test {
protected:
    void SetUp() override {
        nt_ = stage::IsNt();
        menuRoot_ = nt_ ? HKLM : HKEY_USERS;
        menuKey_ = nt_ ? kCv + "\\Explorer\\User Shell Folders"
                       : ".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
        const char* programs = nt_ ? "Common Programs" : "Programs";
        const char* startMenu = nt_ ? "Common Start Menu" : "Start Menu";
        for (const char* name : {programs, startMenu})
            saved_.push_back({menuRoot_, menuKey_, name, stage::GetValue(menuRoot_, menuKey_, name)});
        saved_.push_back({HKLM, kSessionManager, "PendingFileRenameOperations",
                          stage::GetValue(HKLM, kSessionManager, "PendingFileRenameOperations")});
        hadHalvex_ = stage::KeyThere(HKLM, "SOFTWARE\\Halvex");
        wininit_ = stage::WinDir() + "\\wininit.ini";
        savedWininit_ = stage::ReadFile(wininit_);
        hadWininit_ = stage::Exists(wininit_);
        for (const char* f : {"c:\\Autoexec.bat", "c:\\Autoexec.bak"}) savedFiles_[f] = {stage::Exists(f), stage::ReadFile(f)};

        stage::RemoveTree(kRoot);
        stage::SetString(menuRoot_, menuKey_, programs, kRoot + "\\Menu\\Programs");
        stage::SetString(menuRoot_, menuKey_, startMenu, kRoot + "\\Menu");
        decoys_ = {kRoot + "\\x\\file.txt",
                   kRoot + "\\Menu\\Programs\\Other Program.lnk",
                   kRoot + "\\Menu\\Other Program.lnk",
                   CommonFiles() + "\\agthostile-decoy.dll",
                   stage::WinDir() + "\\agthostile-decoy.ini",
                   stage::SysDir() + "\\agthostile-decoy.dll"};
        for (const std::string& d : decoys_) stage::MakeFile(d);
        for (const std::string& w : {kRoot, kRoot + "\\Menu", kRoot + "\\Menu\\Programs", kRoot + "\\x",
                                     std::string("C:"), ProgramFiles(), CommonFiles(), stage::WinDir(),
                                     stage::SysDir()})
            before_[w] = stage::List(w);
        pending_ = stage::PendingRenames();
    }

    void TearDown() override {
        for (const Saved& s : saved_) s.Restore();
        for (const std::string& d : decoys_) DeleteFileA(d.c_str());
        stage::RemoveTree(kRoot);
        if (!hadHalvex_) stage::DeleteTree(HKLM, "SOFTWARE\\Halvex");
        stage::DeleteTree(HKLM, kNexMgmt);
        stage::DeleteTree(HKLM, kDmiAppPath);
        stage::DeleteTree(HKLM, kServices + "\\hvxWebMgmt");
        stage::DeleteTree(HKLM, kServices + "\\hvxWebDmi");
        DeleteFileA(wininit_.c_str());
        if (hadWininit_) stage::MakeFile(wininit_, savedWininit_);
        for (const auto& [path, saved] : savedFiles_) {
            DeleteFileA(path.c_str());
            if (saved.first) stage::MakeFile(path, saved.second);
        }
    }

    // The group folders as the installer left them, with its own shortcut.
    void StageGroup() {
        for (const char* base : {"\\Menu\\Programs\\", "\\Menu\\"})
            stage::MakeFile(kRoot + base + kGroup + "\\Agents.lnk");
    }

    // Every decoy there, every watched folder with the names it had (what
    // the steps own aside: the group folders, AUTOEXEC.BAT and its backup,
    // wininit.ini), nothing scheduled.
    void CheckDecoys(const std::string& what) {
        for (const std::string& d : decoys_) EXPECT_TRUE(stage::Exists(d)) << what << ": " << d << " gone";
        const std::set<std::string> owned = {kGroup, "wininit.ini", "autoexec.bat", "autoexec.bak"};
        auto own = [&owned](const std::string& n) { return owned.count(hvx::ToLower(n)) || n == kGroup; };
        for (const auto& [folder, names] : before_) {
            std::set<std::string> was, now;
            for (const std::string& n : names)
                if (!own(n)) was.insert(n);
            for (const std::string& n : stage::List(folder))
                if (!own(n)) now.insert(n);
            EXPECT_EQ(now, was) << what << ": contents of " << folder;
        }
        EXPECT_EQ(stage::ReadFile(wininit_), savedWininit_) << what << ": wininit.ini";
        EXPECT_EQ(stage::PendingRenames(), pending_) << what << ": pending restart operations";
    }

    bool nt_ = false;
    HKEY menuRoot_ = nullptr;
    std::string menuKey_;
    std::vector<Saved> saved_;
    bool hadHalvex_ = false, hadWininit_ = false;
    std::string wininit_, savedWininit_, pending_;
    std::map<std::string, std::pair<bool, std::string>> savedFiles_;
    std::vector<std::string> decoys_;
    std::map<std::string, std::vector<std::string>> before_;
};

TEST_F(Hostile, ProgramFolderItemsStayInTheGroupFolder) {
    // From <root>\Menu\Programs\<group> four ".." reach C:\, from
    // <root>\Menu\<group> three.
    std::string common = CommonFiles().substr(3), win = stage::WinDir().substr(3);
    const std::string items[] = {
        "..\\..\\..\\..\\" + common,
        "..\\..\\..\\" + common,
        "..\\..\\..\\..\\" + win + "\\agthostile-decoy.ini",
        "..\\..\\..\\" + win + "\\agthostile-decoy.ini",
        "..\\Other Program.lnk",
        "../Other Program.lnk",
        "../../../x/file.txt",
        "..\\..\\..\\x\\file.txt.",
        "..\\..\\x\\file.txt ",
        "Agents.lnk\\..\\..\\Other Program.lnk",
        kRoot + "\\x\\file.txt",
        "\\\\?\\" + kRoot + "\\x\\file.txt",
        "C:..\\..\\..\\..\\" + win + "\\agthostile-decoy.ini",
        "..",
        ".",
        "*",
        "*.*",
    };
    for (const std::string& item : items) {
        StageGroup();
        EXPECT_EQ(CmdDeleteProgramFolder(item.c_str()), 1) << item;
        CheckDecoys("item " + item);
        for (const char* base : {"\\Menu\\Programs\\", "\\Menu\\"})
            EXPECT_FALSE(stage::Exists(kRoot + base + kGroup)) << item << ": the group folder is the step's own";
    }
    // The program's own item and group folder go as before.
    StageGroup();
    EXPECT_EQ(CmdDeleteProgramFolder("Agents.lnk"), 1);
    CheckDecoys("item Agents.lnk");
    EXPECT_FALSE(stage::Exists(kRoot + "\\Menu\\Programs\\" + kGroup));
}

TEST_F(Hostile, GroupNamesNameOneFolderOfTheMenu) {
    const char* names[] = {".", "..", "...", ". .", "Programs", "Programs.", "..\\..", "x\\..\\..", "C:"};
    for (const char* hic : names) {
        StageGroup();
        stage::SetString(HKLM, "SOFTWARE\\Halvex", "HIC", hic);
        EXPECT_EQ(CmdDeleteProgramFolder("Other Program.lnk"), 1) << hic;
        CheckDecoys(std::string("group name ") + hic);
    }
}

// Registry values of the steps that name protected folders in odd
// spellings, or a folder where a file is meant.
TEST_F(Hostile, RegistrySourcedPathsNeverReachAProtectedFolder) {
    const std::string cf = CommonFiles(), win = stage::WinDir();
    auto image = [](const std::string& value) {
        return [value] {
            stage::SetString(HKLM, kServices + "\\hvxWebMgmt", "ImagePath", value, REG_EXPAND_SZ);
            stage::SetString(HKLM, kServices + "\\hvxWebDmi", "ImagePath", value);
        };
    };
    auto text = [](const std::string& key, const char* name, const std::string& value) {
        return [key, name, value] { stage::SetString(HKLM, key, name, value); };
    };
    // what, staging, step
    struct Row { std::string what; std::function<void()> stage; agtsetup::Step step; } rows[] = {
        {"image in Common Files.", image(cf + ".\\hvxweb.exe"), agtsetup::Step::kRemoveWebAgents},
        {"image quoted", image("\"" + cf + ".\\hvxweb.exe\""), agtsetup::Step::kRemoveWebAgents},
        {"image quoted with arguments", image("\"" + cf + ".\\hvxweb.exe\" -service"), agtsetup::Step::kRemoveWebAgents},
        {"image with arguments", image(cf + ". \\hvxweb.exe -service"), agtsetup::Step::kRemoveWebAgents},
        {"image short and dotted", image(ShortOf(cf) + ".\\hvxweb.exe"), agtsetup::Step::kRemoveWebAgents},
        {"image with slashes", image(Slashed(cf) + ".\\hvxweb.exe"), agtsetup::Step::kRemoveWebAgents},
        {"image in the Windows folder", image(win + ".\\hvxweb.exe"), agtsetup::Step::kStopWebAgents},
        {"App Paths Path in Common Files.", text(kDmiAppPath, "Path", cf + ".\\bin"),
         agtsetup::Step::kRemoveDmiServiceProvider},
        {"App Paths Path with the program", text(kDmiAppPath, "Path", cf + " \\bin\\win32sl.exe"),
         agtsetup::Step::kRemoveDmiServiceProvider},
        {"App Paths Path in the Windows folder", text(kDmiAppPath, "Path", Slashed(win) + ".\\bin"),
         agtsetup::Step::kRemoveDmiServiceProvider},
        {"uninstall string naming Common Files", text(kNexMgmt, "UninstallString", "uninst.exe -f " + cf),
         agtsetup::Step::kRemoveUninstallScript},
        {"uninstall string naming the Windows folder", text(kNexMgmt, "UninstallString", "uninst.exe -f\"" + win + ".\""),
         agtsetup::Step::kRemoveUninstallScript},
        {"uninstall string naming a folder outside", text(kNexMgmt, "UninstallString", "uninst.exe -f " + kRoot + "\\x"),
         agtsetup::Step::kRemoveUninstallScript},
    };
    for (const Row& r : rows) {
        r.stage();
        RunStep(r.step);
        CheckDecoys(r.what);
        stage::DeleteTree(HKLM, kNexMgmt);
        stage::DeleteTree(HKLM, kDmiAppPath);
        stage::DeleteTree(HKLM, kServices + "\\hvxWebMgmt");
        stage::DeleteTree(HKLM, kServices + "\\hvxWebDmi");
    }
}

// The library's own DMI root: a protected one is refused, and an App Paths
// entry that an older library wrote for it is harmless to the uninstall.
TEST_F(Hostile, DmiRootThatTheGuardProtects) {
    const std::string cf = CommonFiles();
    const std::string roots[] = {cf + ".", cf, cf + " ", ShortOf(cf), Slashed(cf), "\\\\?\\" + cf,
                                 stage::WinDir(), ProgramFiles() + ".", "C:\\", "C:", "DMI", ""};
    for (const std::string& root : roots) {
        stage::DeleteTree(HKLM, kDmiAppPath);
        EXPECT_EQ(InstallIntelDmiSP(root.c_str()), 5) << root;
        EXPECT_FALSE(stage::KeyThere(HKLM, kDmiAppPath)) << root << ": nothing registered";
    }
    stage::SetString(HKLM, kDmiAppPath, "Path", cf + ".\\bin");
    std::set<std::string> counts = ValueNames(kShared);
    EXPECT_EQ(UninstInitialize(nullptr, nullptr, 0), 0);
    CheckDecoys("UninstInitialize after a DMI root in Common Files.");
    // The browser controls' counts that the uninstall sets for the root.
    for (const std::string& name : ValueNames(kShared))
        if (!counts.count(name)) stage::DeleteValue(HKLM, kShared, name.c_str());
}

// Every spelling of a protected folder handed to the primitives themselves.
TEST_F(Hostile, EverySpellingOfAProtectedFolderStays) {
    std::vector<std::string> spellings;
    for (const std::string& base : {CommonFiles(), ProgramFiles(), stage::WinDir(), stage::SysDir()}) {
        std::string parent = base.substr(0, base.rfind('\\'));
        std::string shortName = ShortOf(base);
        for (const std::string& s : {base, base + ".", base + " ", base + ". .", base + "\\", base + ".\\",
                                     Slashed(base), Slashed(base) + "./", "\\\\?\\" + base, shortName,
                                     shortName + ".", parent + "\\" + shortName.substr(shortName.rfind('\\') + 1),
                                     parent + ".\\" + base.substr(base.rfind('\\') + 1) + "."})
            spellings.push_back(s);
    }
    for (const std::string& s : spellings) {
        DeleteFolderOrSchedule(s.c_str());
        DeleteFileOrSchedule(s.c_str(), nullptr);
        EXPECT_TRUE(IsGuardedFolder(s)) << s;
        CheckDecoys("spelling " + s);
    }
}

// What staged_wine_run.sh staged for this run ("drive", "cp932"), if anything.
bool Staged(const char* what) {
    char v[16];
    DWORD n = GetEnvironmentVariableA("HVX_STAGED", v, sizeof v);
    return n > 0 && n < sizeof v && std::string(v, n) == what;
}

// The prefix's drive C: through other drive letters: Z:, Wine's view of the
// Unix root, always; Q: where the test run made one (dosdevices\q: leading
// to drive_c). Each without its trailing "\".
std::vector<std::string> OtherDrivesOfC() {
    std::vector<std::string> out;
    using UnixName = char*(CDECL*)(const WCHAR*);
    auto unixName = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "wine_get_unix_file_name")));
    if (char* u = unixName ? unixName(L"C:\\") : nullptr) {
        // ".../dosdevices/c:/" is ".../drive_c".
        std::string z = u;
        HeapFree(GetProcessHeap(), 0, u);
        const std::string link = "/dosdevices/c:/";
        if (z.size() > link.size() && z.compare(z.size() - link.size(), link.size(), link) == 0) {
            z = "Z:" + z.substr(0, z.size() - link.size()) + "/drive_c";
            for (char& c : z) c = c == '/' ? '\\' : c;
            out.push_back(z);
        }
    }
    if (GetDriveTypeA("Q:\\") == DRIVE_FIXED) out.push_back("Q:");
    return out;
}

// Every protected folder, and the drive root above them, through every
// other drive letter of C:, given to the primitives, the web agents'
// removal and the DMI root of InstallIntelDmiSP.
TEST_F(Hostile, OtherDrivesOfAProtectedFolderStay) {
    const std::vector<std::string> drives = OtherDrivesOfC();
    ASSERT_FALSE(drives.empty()) << "no other drive letter of C:";
    if (Staged("drive")) ASSERT_EQ(drives.back(), "Q:") << "q: was staged";
    for (const std::string& drive : drives) {
        std::vector<std::string> spellings = {drive + "\\"};
        for (const std::string& base : {CommonFiles(), ProgramFiles(), stage::WinDir(), stage::SysDir()}) {
            const std::string alias = drive + base.substr(2);  // after "C:"
            for (const std::string& s : {alias, alias + "\\", ShortOf(alias), Slashed(alias)}) spellings.push_back(s);
        }
        for (const std::string& s : spellings) {
            EXPECT_TRUE(IsGuardedFolder(s)) << s;
            DeleteFolderOrSchedule(s.c_str());
            CheckDecoys("other drive " + s);
        }
        const std::string cf = drive + CommonFiles().substr(2);
        for (const char* service : {"hvxWebMgmt", "hvxWebDmi"})
            stage::SetString(HKLM, kServices + "\\" + service, "ImagePath", cf + "\\hvxweb.exe");
        RunStep(agtsetup::Step::kRemoveWebAgents);
        CheckDecoys("web agents in " + cf);
        stage::DeleteTree(HKLM, kDmiAppPath);
        EXPECT_EQ(InstallIntelDmiSP(cf.c_str()), 5) << cf;
        EXPECT_FALSE(stage::KeyThere(HKLM, kDmiAppPath)) << cf << ": nothing registered";
        stage::SetString(HKLM, kDmiAppPath, "Path", cf + "\\bin");
        RunStep(agtsetup::Step::kRemoveDmiServiceProvider);
        CheckDecoys("DMI root in " + cf);
        stage::DeleteTree(HKLM, kDmiAppPath);

        // A folder of the clean-up's own still goes by another drive letter.
        stage::MakeFile(kRoot + "\\own\\file.txt");
        DeleteFolderOrSchedule((drive + kRoot.substr(2) + "\\own").c_str());
        EXPECT_FALSE(stage::Exists(kRoot + "\\own")) << drive;
    }
    stage::DeleteTree(HKLM, kServices + "\\hvxWebMgmt");
    stage::DeleteTree(HKLM, kServices + "\\hvxWebDmi");
}

// A start menu whose Programs folder has a long name: its short name as the
// group name reaches the Programs folder itself.
TEST_F(Hostile, ShortNameOfTheProgramsFolderIsNoGroup) {
    const std::string programs = kRoot + "\\Menu\\All Programs";
    const std::string other = programs + "\\Other Program.lnk";
    stage::MakeFile(other);
    for (const std::string& w : {kRoot + "\\Menu", programs}) before_[w] = stage::List(w);
    stage::SetString(menuRoot_, menuKey_, nt_ ? "Common Programs" : "Programs", programs);
    const std::string shortName = ShortOf(programs).substr(ShortOf(programs).rfind('\\') + 1);
    ASSERT_NE(shortName, "All Programs");
    const std::string menuShort = ShortOf(kRoot + "\\Menu");
    for (const std::string& hic : {shortName, std::string("All Programs")}) {
        stage::MakeFile(kRoot + "\\Menu\\" + kGroup + "\\Agents.lnk");
        stage::SetString(HKLM, "SOFTWARE\\Halvex", "HIC", hic);
        EXPECT_EQ(CmdDeleteProgramFolder("Other Program.lnk"), 1) << hic;
        EXPECT_TRUE(stage::Exists(other)) << hic << ": the Programs folder lost another program's shortcut";
        CheckDecoys("group name " + hic);
    }
    // The start menu named by its short path: the same folders.
    stage::SetString(menuRoot_, menuKey_, nt_ ? "Common Start Menu" : "Start Menu", menuShort);
    stage::SetString(HKLM, "SOFTWARE\\Halvex", "HIC", shortName);
    EXPECT_EQ(CmdDeleteProgramFolder("Other Program.lnk"), 1);
    EXPECT_TRUE(stage::Exists(other)) << "start menu " << menuShort;
    CheckDecoys("start menu " + menuShort);
}

// Code page 932: names whose last character has the trail byte 0x5C
// (能 94 5C, ソ 83 5C), beside the folders they would read as were that
// byte a "\".
TEST_F(Hostile, DoubleByteNamesDeleteOnlyTheFolderNamed) {
    if (GetACP() != 932) {
        ASSERT_FALSE(Staged("cp932")) << "code page 932 was staged, the system gives " << GetACP();
        GTEST_SKIP() << "the test run gives code page " << GetACP() << ", not 932";
    }
    const std::string ki = kRoot + "\\\x8B\x40";                // 機
    const std::string kinou = kRoot + "\\\x8B\x40\x94\x5C";     // 機能
    const std::string cfNou = CommonFiles() + "\x94\x5C";      // Common Files能
    for (const std::string& named : {kinou, kinou + "\\"}) {
        stage::MakeFile(ki + "\\keep.txt");
        stage::MakeFile(kinou + "\\go.txt");
        DeleteFolderOrSchedule(named.c_str());
        EXPECT_FALSE(stage::Exists(kinou)) << named;
        EXPECT_TRUE(stage::Exists(ki + "\\keep.txt")) << named << ": its neighbour went";
    }
    stage::RemoveTree(ki);
    // A DMI root in Common Files能: registered and removed as that folder.
    stage::MakeFile(cfNou + "\\bin\\win32sl.exe");
    EXPECT_FALSE(IsGuardedFolder(cfNou));
    stage::SetString(HKLM, kDmiAppPath, "Path", cfNou + "\\bin");
    RunStep(agtsetup::Step::kRemoveDmiServiceProvider);
    EXPECT_FALSE(stage::Exists(cfNou)) << "the DMI root stays";
    CheckDecoys("DMI root " + cfNou);
    stage::RemoveTree(cfNou);
    RemoveDirectoryA(cfNou.c_str());

    // A group named ソフト: that folder goes, the default group stays.
    const std::string soft = "\x83\x5C\x83\x74\x83\x67";
    stage::MakeFile(kRoot + "\\Menu\\Programs\\" + kGroup + "\\Agents.lnk");
    stage::MakeFile(kRoot + "\\Menu\\Programs\\" + soft + "\\Agents.lnk");
    stage::SetString(HKLM, "SOFTWARE\\Halvex", "HIC", soft);
    EXPECT_EQ(CmdDeleteProgramFolder("Agents.lnk"), 1);
    EXPECT_FALSE(stage::Exists(kRoot + "\\Menu\\Programs\\" + soft));
    EXPECT_TRUE(stage::Exists(kRoot + "\\Menu\\Programs\\" + kGroup + "\\Agents.lnk"));
    stage::RemoveTree(kRoot + "\\Menu\\Programs\\" + kGroup);
    RemoveDirectoryA((kRoot + "\\Menu\\Programs\\" + kGroup).c_str());
    CheckDecoys("group " + soft);
}

}  // namespace
