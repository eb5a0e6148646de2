// File, registry and process primitives and single clean-up steps, run
// under Wine against the library's own objects (both OS personalities).
#include <gtest/gtest.h>

#include <windows.h>

#include "cleanup_stage.h"
#include "import_hook.h"
#include "hooks.h"
#include "apply.h"
#include "cleanup_ops.h"
#include "state.h"
#include "system_files.h"
#include "utilities.h"


using namespace agtsetup::win32;

namespace {

const std::string kRoot = "C:\\HvxUtilTest";

class LibraryState : public ::testing::Environment {
public:
    void SetUp() override { agtsetup::win32::State().Load(GetModuleHandleA(nullptr)); }
    void TearDown() override { agtsetup::win32::State().Unload(); }
};
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new LibraryState);

class Utilities : public ::testing::Test {
protected:
    void SetUp() override {
        stage::RemoveTree(kRoot);
        stage::MakeDirs(kRoot);
        wininit_ = stage::WinDir() + "\\wininit.ini";
        hadWininit_ = stage::Exists(wininit_);
        savedWininit_ = stage::ReadFile(wininit_);
        savedPending_ = stage::GetValue(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations");
    }
    void TearDown() override {
        for (HMODULE m : loaded_) FreeLibrary(m);
        stage::RemoveTree(kRoot);
        if (hadWininit_)
            stage::MakeFile(wininit_, savedWininit_);
        else
            DeleteFileA(wininit_.c_str());
        if (savedPending_) {
            HKEY k;
            if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_ALL_ACCESS, &k) == 0) {
                RegSetValueExA(k, "PendingFileRenameOperations", 0, savedPending_->type,
                               reinterpret_cast<const BYTE*>(savedPending_->data.data()),
                               static_cast<DWORD>(savedPending_->data.size()));
                RegCloseKey(k);
            }
        } else {
            stage::DeleteValue(HKEY_LOCAL_MACHINE, kSessionManager, "PendingFileRenameOperations");
        }
    }
    // A DLL loaded by this process: Windows will not delete it, but renames it.
    void Lock(const std::string& path) {
        stage::MakeDirs(path.substr(0, path.rfind('\\')));
        ASSERT_TRUE(CopyFileA((stage::SysDir() + "\\version.dll").c_str(), path.c_str(), FALSE));
        HMODULE m = LoadLibraryA(path.c_str());
        ASSERT_NE(m, nullptr);
        loaded_.push_back(m);
        ASSERT_FALSE(DeleteFileA(path.c_str())) << "the stand-in lock does not hold";
    }

    static constexpr const char* kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    std::string wininit_, savedWininit_;
    bool hadWininit_ = false;
    std::optional<stage::Value> savedPending_;
    std::vector<HMODULE> loaded_;
};

TEST_F(Utilities, ReadOnlyFileIsDeletedAtOnce) {
    stage::MakeFile(kRoot + "\\ro.txt", "x", FILE_ATTRIBUTE_READONLY);
    stage::MakeFile(kRoot + "\\keep.txt");
    DeleteFileOrSchedule(kRoot.c_str(), "ro.txt");
    EXPECT_FALSE(stage::Exists(kRoot + "\\ro.txt"));
    EXPECT_TRUE(stage::Exists(kRoot + "\\keep.txt"));
    EXPECT_TRUE(stage::TempNames(kRoot).empty());
    // Absent files change nothing and schedule nothing.
    DeleteFileOrSchedule(kRoot.c_str(), "absent.txt");
    DeleteFileOrSchedule((kRoot + "\\absent.txt").c_str(), nullptr);
    EXPECT_EQ(stage::List(kRoot), std::vector<std::string>{"keep.txt"});
}

TEST_F(Utilities, FileInUseIsRenamedAndScheduled) {
    DeleteFileA(wininit_.c_str());
    std::string dir = kRoot + "\\locked";
    Lock(dir + "\\inuse.dll");
    std::string before = stage::PendingRenames();
    DeleteFileOrSchedule(dir.c_str(), "inuse.dll");
    EXPECT_FALSE(stage::Exists(dir + "\\inuse.dll"));
    std::vector<std::string> temps = stage::TempNames(dir);
    ASSERT_EQ(temps.size(), 1u) << "one ~De temporary name in the file's own folder";
    std::string temp = dir + "\\" + temps[0];
    if (stage::IsNt()) {
        EXPECT_FALSE(stage::Exists(wininit_));
        std::string pending = stage::PendingRenames();
        EXPECT_NE(pending, before);
        EXPECT_NE(pending.find(temps[0]), std::string::npos) << "restart delete of the temporary name";
    } else {
        char shortName[MAX_PATH];
        DWORD n = GetShortPathNameA(temp.c_str(), shortName, sizeof shortName);
        ASSERT_GT(n, 0u);
        EXPECT_EQ(stage::ReadFile(wininit_), "[rename]\r\nNUL=" + std::string(shortName) + "\r\n");
        EXPECT_EQ(stage::PendingRenames(), before);
    }
}

// Another program holds the file open without delete sharing: Windows NT
// (and Wine) refuse the rename, as Windows 95/98 refuse it for any open
// file. The file stays and nothing is scheduled: the installer copies its
// new file to that path next, and a restart delete would take the new one.
TEST_F(Utilities, FileHeldByAnotherProgramStaysWithNothingScheduled) {
    DeleteFileA(wininit_.c_str());
    std::string dir = kRoot + "\\held";
    std::string file = dir + "\\in use.dat";
    stage::MakeFile(file);
    stage::MakeFile(dir + "\\free.dat");
    HANDLE holder = stage::HoldOpen(file);
    ASSERT_NE(holder, nullptr);
    ASSERT_FALSE(MoveFileA(file.c_str(), (dir + "\\moved.dat").c_str())) << "the hold does not stop a rename";
    std::string before = stage::PendingRenames();

    DeleteFileOrSchedule(dir.c_str(), "in use.dat");
    DeleteFileOrSchedule(dir.c_str(), "free.dat");
    EXPECT_TRUE(stage::Exists(file));
    EXPECT_FALSE(stage::Exists(dir + "\\free.dat"));
    EXPECT_TRUE(stage::TempNames(dir).empty()) << "no temporary name is left behind";
    EXPECT_FALSE(stage::Exists(wininit_));
    EXPECT_EQ(stage::PendingRenames(), before);
    stage::Release(holder);
}

// A folder that still holds such a file is not scheduled either, nor are
// the folders above it; what else it held is gone.
TEST_F(Utilities, FolderWithAHeldFileStaysWithNothingScheduled) {
    DeleteFileA(wininit_.c_str());
    std::string tree = kRoot + "\\held tree";
    std::string file = tree + "\\sub\\in use.dat";
    stage::MakeFile(file);
    stage::MakeFile(tree + "\\free.dat");
    stage::MakeFile(tree + "\\other\\free.dat");
    HANDLE holder = stage::HoldOpen(file);
    ASSERT_NE(holder, nullptr);
    std::string before = stage::PendingRenames();

    DeleteFolderOrSchedule(tree.c_str());
    EXPECT_TRUE(stage::Exists(file));
    EXPECT_FALSE(stage::Exists(tree + "\\free.dat"));
    EXPECT_FALSE(stage::Exists(tree + "\\other"));
    EXPECT_TRUE(stage::TempNames(kRoot).empty());
    EXPECT_TRUE(stage::TempNames(tree).empty());
    EXPECT_TRUE(stage::TempNames(tree + "\\sub").empty());
    EXPECT_FALSE(stage::Exists(wininit_));
    EXPECT_EQ(stage::PendingRenames(), before);
    stage::Release(holder);
}

// A file delete takes files only, and only inside the folder it is given.
TEST_F(Utilities, FileDeleteLeavesFoldersAndNamesOutsideItsFolder) {
    stage::MakeFile(kRoot + "\\sub\\inner.txt");
    stage::MakeFile(kRoot + "\\outside.txt");
    stage::MakeFile(kRoot + "\\dir\\keep.txt");
    DeleteFileOrSchedule(kRoot.c_str(), "sub");
    DeleteFileOrSchedule((kRoot + "\\sub").c_str(), nullptr);
    DeleteFileOrSchedule((kRoot + "\\sub.").c_str(), nullptr);
    for (const char* name : {"..\\outside.txt", "../outside.txt", ".\\..\\outside.txt", "..\\outside.txt.", "."})
        DeleteFileOrSchedule((kRoot + "\\dir").c_str(), name);
    EXPECT_TRUE(stage::Exists(kRoot + "\\sub\\inner.txt"));
    EXPECT_TRUE(stage::Exists(kRoot + "\\outside.txt"));
    EXPECT_TRUE(stage::Exists(kRoot + "\\dir\\keep.txt"));
    EXPECT_TRUE(stage::TempNames(kRoot).empty());
    EXPECT_EQ(stage::ReadFile(wininit_), savedWininit_) << "nothing scheduled";
}

TEST_F(Utilities, WininitLinesGoToTheRenameSection) {
    // existing file, target, source, file afterwards
    struct Row { const char* before; const char* after; } rows[] = {
        {nullptr, "[rename]\r\nNUL=C:\\A.TMP\r\n"},
        {"[rename]\r\nNUL=C:\\X.TMP\r\n", "[rename]\r\nNUL=C:\\X.TMP\r\nNUL=C:\\A.TMP\r\n"},
        {"[Rename]\r\nNUL=C:\\X.TMP", "[Rename]\r\nNUL=C:\\X.TMP\r\nNUL=C:\\A.TMP\r\n"},
        {"[other]\r\nx=y\r\n", "[other]\r\nx=y\r\n[rename]\r\nNUL=C:\\A.TMP\r\n"},
        {"", "[rename]\r\nNUL=C:\\A.TMP\r\n"},
    };
    for (const Row& r : rows) {
        DeleteFileA(wininit_.c_str());
        if (r.before) stage::MakeFile(wininit_, r.before);
        EXPECT_TRUE(ScheduleWininitRename("NUL", "C:\\A.TMP")) << (r.before ? r.before : "(none)");
        EXPECT_EQ(stage::ReadFile(wininit_), r.after) << (r.before ? r.before : "(none)");
    }
}

TEST_F(Utilities, FolderTreeGoesWithReadOnlyAndNestedEntries) {
    std::string tree = kRoot + "\\tree";
    stage::MakeFile(tree + "\\a.txt");
    stage::MakeFile(tree + "\\sub\\b.txt", "x", FILE_ATTRIBUTE_READONLY);
    stage::MakeFile(tree + "\\sub\\deeper\\c.txt", "x", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
    stage::MakeFile(kRoot + "\\tree2\\keep.txt");
    DeleteFolderOrSchedule(tree.c_str());
    EXPECT_FALSE(stage::Exists(tree));
    EXPECT_TRUE(stage::Exists(kRoot + "\\tree2\\keep.txt"));
    EXPECT_TRUE(stage::TempNames(kRoot).empty()) << "nothing was left for the restart";
    DeleteFolderOrSchedule((kRoot + "\\absent").c_str());
}

// A DLL in use inside moves to a temporary name beside itself; the folder
// keeps its name, which that restart delete names, and goes after it. A
// second call changes nothing.
TEST_F(Utilities, FolderInUseIsScheduledAfterItsFileInUse) {
    DeleteFileA(wininit_.c_str());
    std::string tree = kRoot + "\\busy";
    stage::MakeFile(tree + "\\free.txt");
    Lock(tree + "\\held.dll");
    std::string before = stage::PendingRenames();
    DeleteFolderOrSchedule(tree.c_str());
    EXPECT_TRUE(stage::TempNames(kRoot).empty()) << "the folder keeps its name";
    std::vector<std::string> inside = stage::List(tree);
    ASSERT_EQ(inside.size(), 1u);
    EXPECT_EQ(inside[0].substr(0, 3), "~De");
    const std::vector<std::string> order = {tree + "\\" + inside[0], tree};
    const std::string wininit = stage::ReadFile(wininit_), pending = stage::PendingRenames();
    if (stage::IsNt()) {
        size_t at = before.size();
        for (const std::string& p : order) {
            at = pending.find("\\" + p + std::string(1, '\0'), at);
            EXPECT_NE(at, std::string::npos) << p << " scheduled, after what goes before it";
        }
    } else {
        std::string expected = "[rename]\r\n";
        for (const std::string& p : order) {
            char shortName[MAX_PATH];
            DWORD n = GetShortPathNameA(p.c_str(), shortName, sizeof shortName);
            expected += "NUL=" + std::string(shortName, n) + "\r\n";
        }
        EXPECT_EQ(wininit, expected);
    }
    DeleteFolderOrSchedule(tree.c_str());
    EXPECT_EQ(stage::List(tree), inside);
    EXPECT_EQ(stage::ReadFile(wininit_), wininit) << "nothing is scheduled twice";
    EXPECT_EQ(stage::PendingRenames(), pending) << "nothing is scheduled twice";
}

TEST_F(Utilities, GuardedFoldersAreNeverDeleted) {
    std::string win = stage::WinDir(), sys = stage::SysDir();
    std::string pf = stage::GetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                      "ProgramFilesDir").value_or("C:\\Program Files");
    std::string decoy = "agtsetup-decoy.txt";
    for (const std::string& d : {win, sys, pf}) stage::MakeFile(d + "\\" + decoy);
    stage::MakeFile("C:\\" + decoy);
    char cwd[MAX_PATH];
    GetCurrentDirectoryA(sizeof cwd, cwd);
    SetCurrentDirectoryA(kRoot.c_str());
    stage::MakeFile(kRoot + "\\rel\\x.txt");
    char shortPf[MAX_PATH];
    DWORD n = GetShortPathNameA(pf.c_str(), shortPf, sizeof shortPf);
    std::vector<std::string> paths = {"", "C:", "C:\\", "c:/", win, win + "\\", sys, pf,
                                      std::string(shortPf, n), win.substr(0, win.rfind('\\') + 1) + ".",
                                      sys + "\\..", "rel", "rel\\", ".\\rel", kRoot + "\\rel\\.."};
    for (const std::string& p : paths) {
        DeleteFolderOrSchedule(p.c_str());
    }
    SetCurrentDirectoryA(cwd);
    for (const std::string& d : {win, sys, pf, std::string("C:")}) {
        EXPECT_TRUE(stage::Exists(d + "\\" + decoy)) << d;
        DeleteFileA((d + "\\" + decoy).c_str());
    }
    EXPECT_TRUE(stage::Exists(kRoot + "\\rel\\x.txt"));
    EXPECT_TRUE(stage::TempNames("C:\\").empty());
}

TEST_F(Utilities, TreeDeleteRemovesLinksNotTheirTargets) {
    using LinkFn = BOOLEAN(WINAPI*)(LPCSTR, LPCSTR, DWORD);
    auto link = reinterpret_cast<LinkFn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSymbolicLinkA")));
    if (!link) GTEST_SKIP() << "no symbolic links here";
    stage::MakeFile(kRoot + "\\target\\precious.txt");
    stage::MakeDirs(kRoot + "\\tree");
    if (!link((kRoot + "\\tree\\link").c_str(), (kRoot + "\\target").c_str(), 1))
        GTEST_SKIP() << "symbolic link not created";
    ASSERT_TRUE(GetFileAttributesA((kRoot + "\\tree\\link").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);
    DeleteFolderOrSchedule((kRoot + "\\tree").c_str());
    EXPECT_TRUE(stage::Exists(kRoot + "\\target\\precious.txt"));
    // A link named directly is not followed either.
    DeleteFolderOrSchedule((kRoot + "\\tree\\link").c_str());
    EXPECT_TRUE(stage::Exists(kRoot + "\\target\\precious.txt"));
}

TEST_F(Utilities, RegistryTreeDeletes) {
    const std::string base = "SOFTWARE\\HvxUtilTest";
    stage::MakeKey(HKEY_LOCAL_MACHINE, base + "\\a\\b\\c");
    stage::MakeKey(HKEY_LOCAL_MACHINE, base + "\\a\\d");
    stage::MakeKey(HKEY_LOCAL_MACHINE, base + "\\keep");
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, (base + "\\a").c_str());
    EXPECT_FALSE(stage::KeyThere(HKEY_LOCAL_MACHINE, base + "\\a"));
    EXPECT_TRUE(stage::KeyThere(HKEY_LOCAL_MACHINE, base + "\\keep"));
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, (base + "\\absent").c_str());
    HKEY k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, base.c_str(), 0, KEY_ALL_ACCESS, &k), 0);
    DeleteRegistryTree(k, "");  // never the key itself
    DeleteRegistryTree(k, nullptr);
    RegCloseKey(k);
    EXPECT_TRUE(stage::KeyThere(HKEY_LOCAL_MACHINE, base + "\\keep"));
    stage::DeleteTree(HKEY_LOCAL_MACHINE, base);
}

// A single-key delete leaves a key that has subkeys, in both personalities:
// Wine's RegDeleteKeyA takes the subkeys along under win98, as Windows
// 95/98 do, and refuses under nt40, as NT does.
TEST_F(Utilities, SingleKeyDeletesKeepKeysWithSubkeys) {
    const std::string halvex = "SOFTWARE\\HALVEX", hcm = halvex + "\\HVXHCM.DLL";
    ASSERT_FALSE(stage::KeyThere(HKEY_LOCAL_MACHINE, hcm)) << "in use in this prefix";
    const bool hadHalvex = stage::KeyThere(HKEY_LOCAL_MACHINE, halvex);
    // The step deletes the two poll keys, then 1.00, then HVXHCM.DLL, each
    // as one key: a subkey of someone else's below 1.00 keeps both.
    for (bool userData : {false, true}) {
        const char* what = userData ? "with UserData" : "without UserData";
        stage::MakeKey(HKEY_LOCAL_MACHINE, hcm + "\\1.00\\CPUThermalPollFreq");
        stage::MakeKey(HKEY_LOCAL_MACHINE, hcm + "\\1.00\\IDEDFPPollFreq");
        if (userData) stage::MakeKey(HKEY_LOCAL_MACHINE, hcm + "\\1.00\\UserData\\Deep");
        RunStep(agtsetup::Step::kRemoveHwComponentManager);
        EXPECT_FALSE(stage::KeyThere(HKEY_LOCAL_MACHINE, hcm + "\\1.00\\CPUThermalPollFreq")) << what;
        EXPECT_FALSE(stage::KeyThere(HKEY_LOCAL_MACHINE, hcm + "\\1.00\\IDEDFPPollFreq")) << what;
        EXPECT_EQ(stage::KeyThere(HKEY_LOCAL_MACHINE, hcm + "\\1.00\\UserData\\Deep"), userData) << what;
        EXPECT_EQ(stage::KeyThere(HKEY_LOCAL_MACHINE, hcm + "\\1.00"), userData) << what;
        EXPECT_EQ(stage::KeyThere(HKEY_LOCAL_MACHINE, hcm), userData) << what;
        stage::DeleteTree(HKEY_LOCAL_MACHINE, hcm);
    }
    if (!hadHalvex) stage::DeleteTree(HKEY_LOCAL_MACHINE, halvex);

    // The primitive: a leaf goes, a parent stays, the root is never named.
    const std::string base = "SOFTWARE\\HvxUtilTest";
    stage::MakeKey(HKEY_LOCAL_MACHINE, base + "\\parent\\child");
    DeleteSingleKey(HKEY_LOCAL_MACHINE, (base + "\\parent").c_str());
    EXPECT_TRUE(stage::KeyThere(HKEY_LOCAL_MACHINE, base + "\\parent\\child"));
    DeleteSingleKey(HKEY_LOCAL_MACHINE, (base + "\\parent\\child").c_str());
    EXPECT_FALSE(stage::KeyThere(HKEY_LOCAL_MACHINE, base + "\\parent\\child"));
    EXPECT_TRUE(stage::KeyThere(HKEY_LOCAL_MACHINE, base + "\\parent"));
    HKEY k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, (base + "\\parent").c_str(), 0, KEY_ALL_ACCESS, &k), 0);
    DeleteSingleKey(k, "");
    DeleteSingleKey(k, nullptr);
    RegCloseKey(k);
    EXPECT_TRUE(stage::KeyThere(HKEY_LOCAL_MACHINE, base + "\\parent"));
    stage::DeleteTree(HKEY_LOCAL_MACHINE, base);
}

TEST_F(Utilities, RunProgramWaitsAndReportsStartErrors) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string log = std::string(temp) + "agtsetup-ran.log";
    DeleteFileA(log.c_str());
    std::string exe = kRoot + "\\prog\\closer.exe";
    stage::MakeDirs(kRoot + "\\prog");
    ASSERT_TRUE(CopyFileA((stage::ExeDir() + "\\agtsetup_sleeper.exe").c_str(), exe.c_str(), FALSE));
    EXPECT_EQ(RunProgram((exe + " -CLOSE").c_str()), 0u);
    EXPECT_NE(stage::ReadFile(log).find("-CLOSE"), std::string::npos) << "the wait ends when the program ends";
    DeleteFileA(log.c_str());
    EXPECT_EQ(RunProgram((kRoot + "\\prog\\absent.exe").c_str()), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// Waits as other user32s do: one that validates the wake mask (as Windows
// 2000 did) and refuses bits it does not know, and one whose wait fails
// whatever it is given.
DWORD g_maskSeen = 0;
using WaitFn = DWORD(WINAPI*)(DWORD, const HANDLE*, BOOL, DWORD, DWORD);
WaitFn g_realWait = nullptr;  // the system's, saved by the hook
DWORD WINAPI ValidatingWait(DWORD n, const HANDLE* h, BOOL all, DWORD ms, DWORD mask) {
    g_maskSeen = mask;
    if (mask & ~0xFFu) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return g_realWait(n, h, all, ms, mask);
}
DWORD WINAPI FailingWait(DWORD, const HANDLE*, BOOL, DWORD, DWORD) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
}

// Whatever the wait answers, RunProgram returns only when the program has
// ended: a failed wait falls back to a plain wait on the process.
TEST_F(Utilities, RunProgramWaitsWhenTheWaitFails) {
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string log = std::string(temp) + "agtsetup-ran.log";
    std::string exe = kRoot + "\\prog\\closer.exe";
    stage::MakeDirs(kRoot + "\\prog");
    ASSERT_TRUE(CopyFileA((stage::ExeDir() + "\\agtsetup_sleeper.exe").c_str(), exe.c_str(), FALSE));
    struct Case {
        const char* wait;
        void* with;
    } cases[] = {
        {"validating", reinterpret_cast<void*>(&ValidatingWait)},
        {"failing", reinterpret_cast<void*>(&FailingWait)},
    };
    for (const Case& c : cases) {
        DeleteFileA(log.c_str());
        g_maskSeen = 0;
        agtsetup::test::ImportHook hook(GetModuleHandleA(nullptr), "user32.dll", "MsgWaitForMultipleObjects", c.with);
        ASSERT_NE(hook.slot, nullptr);
        g_realWait = reinterpret_cast<WaitFn>(hook.saved);
        EXPECT_EQ(RunProgram((exe + " -CLOSE").c_str()), 0u) << c.wait;
        EXPECT_NE(stage::ReadFile(log).find("-CLOSE"), std::string::npos) << c.wait << ": returned before the end";
        if (c.with == reinterpret_cast<void*>(&ValidatingWait)) EXPECT_EQ(g_maskSeen, 0xFFu) << "QS_ALLINPUT of NT 4.0/95";
    }
    DeleteFileA(log.c_str());
}

int g_sentWhileWaiting = 0;
LRESULT CALLBACK CountingWindow(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_APP + 1) {
        ++g_sentWhileWaiting;
        return static_cast<LRESULT>(wp + 1);
    }
    return DefWindowProcA(window, msg, wp, lp);
}

// While RunProgram waits, the program sends a message to a window of the
// waiting thread and ends only after the reply: the wait dispatches it. A
// quit posted to the thread before is still there after the wait.
TEST_F(Utilities, RunProgramDispatchesMessagesWhileItWaits) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountingWindow;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HvxRunProgramTest";
    RegisterClassA(&wc);
    HWND window = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string log = std::string(temp) + "agtsetup-ran.log";
    DeleteFileA(log.c_str());
    std::string exe = kRoot + "\\prog\\sender.exe";
    stage::MakeDirs(kRoot + "\\prog");
    ASSERT_TRUE(CopyFileA((stage::ExeDir() + "\\agtsetup_sleeper.exe").c_str(), exe.c_str(), FALSE));

    g_sentWhileWaiting = 0;
    PostQuitMessage(7);
    std::string command = exe + " -SEND " + std::to_string(reinterpret_cast<uintptr_t>(window));
    EXPECT_EQ(RunProgram(command.c_str()), 0u);
    EXPECT_EQ(g_sentWhileWaiting, 1);
    EXPECT_NE(stage::ReadFile(log).find("reply=42"), std::string::npos) << stage::ReadFile(log);
    MSG msg = {};
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is lost";
    EXPECT_EQ(msg.wParam, 7u);
    DestroyWindow(window);
    DeleteFileA(log.c_str());
}

TEST_F(Utilities, ProcessesAreFoundByTheEndOfTheirPath) {
    HANDLE p = stage::StartSleeper(kRoot + "\\procs\\xsnmp.exe");
    ASSERT_NE(p, nullptr);
    DWORD pid = GetProcessId(p);
    EXPECT_EQ(FindProcessByName("SNMP.EXE"), pid);
    EXPECT_EQ(FindProcessByName("snmp.exe"), pid);
    EXPECT_EQ(FindProcessByName("NOSUCHPROGRAM.EXE"), 0u);
    EXPECT_TRUE(stage::Running(p));
    EXPECT_EQ(KillProcessByName("SNMP.EXE"), 0);
    EXPECT_EQ(WaitForSingleObject(p, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(KillProcessByName("SNMP.EXE"), 1);
    CloseHandle(p);
}

TEST_F(Utilities, WinRtSharedCount) {
    std::string driver = stage::WinDir() + "\\SYSTEM32\\DRIVERS\\WINRT.SYS";
    const char* svc = "SYSTEM\\CurrentControlSet\\Services\\WinRT";
    const char* evt = "SYSTEM\\CurrentControlSet\\Services\\EventLog\\System\\WinRT";
    bool hadDriver = stage::Exists(driver);
    ASSERT_FALSE(hadDriver) << "a real WINRT.SYS in the prefix";
    // count before (none = no value), count after, file and keys kept
    struct Row { std::optional<DWORD> before; std::optional<DWORD> after; bool kept; } rows[] = {
        {3, 2, true}, {2, 1, true}, {1, std::nullopt, false}, {0, std::nullopt, false},
        {std::nullopt, std::nullopt, true},
    };
    for (const Row& r : rows) {
        std::string what = r.before ? std::to_string(*r.before) : "none";
        stage::MakeFile(driver);
        stage::MakeKey(HKEY_LOCAL_MACHINE, std::string(svc) + "\\Extra");
        stage::MakeKey(HKEY_LOCAL_MACHINE, evt);
        stage::DeleteValue(HKEY_LOCAL_MACHINE, kSharedDlls, driver.c_str());
        if (r.before) stage::SetDword(HKEY_LOCAL_MACHINE, kSharedDlls, driver.c_str(), *r.before);
        RunStep(agtsetup::Step::kRemoveWinRT);
        EXPECT_EQ(stage::GetDword(HKEY_LOCAL_MACHINE, kSharedDlls, driver.c_str()), r.after) << what;
        EXPECT_EQ(stage::Exists(driver), r.kept) << what;
        EXPECT_EQ(stage::KeyThere(HKEY_LOCAL_MACHINE, svc), r.kept) << what;
        EXPECT_EQ(stage::KeyThere(HKEY_LOCAL_MACHINE, evt), r.kept) << what;
    }
    DeleteFileA(driver.c_str());
    stage::DeleteTree(HKEY_LOCAL_MACHINE, svc);
    stage::DeleteTree(HKEY_LOCAL_MACHINE, evt);
    stage::DeleteValue(HKEY_LOCAL_MACHINE, kSharedDlls, driver.c_str());
}

TEST_F(Utilities, SettingsRemovalPrunesEmptyParents) {
    const char* halvex = "SOFTWARE\\Halvex";
    std::vector<std::string> existing;
    stage::DumpKey(HKEY_LOCAL_MACHINE, halvex, existing);
    if (!existing.empty()) GTEST_SKIP() << "SOFTWARE\\Halvex is in use in this prefix";
    // sibling key under SOFTWARE\Halvex, Desktop Management kept, Halvex kept
    struct Row { const char* sibling; bool deskKept; bool halvexKept; } rows[] = {
        {nullptr, false, false},
        {"SOFTWARE\\Halvex\\Other", false, true},
        {"SOFTWARE\\Halvex\\Desktop Management\\Other", true, true},
    };
    for (const Row& r : rows) {
        const char* what = r.sibling ? r.sibling : "(no sibling)";
        stage::MakeKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex\\Desktop Management\\DMI\\Sub");
        if (r.sibling) stage::MakeKey(HKEY_LOCAL_MACHINE, r.sibling);
        RunStep(agtsetup::Step::kPruneDmiSettings);
        EXPECT_FALSE(stage::KeyThere(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex\\Desktop Management\\DMI")) << what;
        EXPECT_EQ(stage::KeyThere(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex\\Desktop Management"), r.deskKept) << what;
        EXPECT_EQ(stage::KeyThere(HKEY_LOCAL_MACHINE, halvex), r.halvexKept) << what;
        EXPECT_TRUE(stage::KeyThere(HKEY_LOCAL_MACHINE, "SOFTWARE")) << what;
        stage::DeleteTree(HKEY_LOCAL_MACHINE, halvex);
    }
}

TEST_F(Utilities, IrqSharingIsForcedOnEveryDiskController) {
    const std::string hdc = "SYSTEM\\CurrentControlSet\\Services\\Class\\hdc";
    bool had = stage::KeyThere(HKEY_LOCAL_MACHINE, hdc);
    if (had) GTEST_SKIP() << "disk controller class present in this prefix";
    for (const char* sub : {"0000", "0001", "0002"}) stage::MakeKey(HKEY_LOCAL_MACHINE, hdc + "\\" + sub);
    RunStep(agtsetup::Step::kForceIrqSharing);
    for (const char* sub : {"0000", "0001", "0002"}) {
        auto v = stage::GetValue(HKEY_LOCAL_MACHINE, hdc + "\\" + sub, "ForceIrqSharing");
        ASSERT_TRUE(v) << sub;
        EXPECT_EQ(v->type, static_cast<DWORD>(REG_BINARY)) << sub;
        EXPECT_EQ(v->data, std::string("\x01", 1)) << sub;
    }
    stage::DeleteTree(HKEY_LOCAL_MACHINE, hdc);
}

TEST_F(Utilities, UninstallScriptNamedAfterTheSwitch) {
    const std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\NexMgmt";
    // UninstallString, ScriptFile, deleted
    struct Row { const char* uninstall; const char* script; bool deleted; } rows[] = {
        {"C:\\WINDOWS\\IsUninst.exe -f\"C:\\HvxUtilTest\\s\\DeIsL1.isu\"", nullptr, true},
        {"C:\\WINDOWS\\IsUninst.exe -a", "-f\"C:\\HvxUtilTest\\s\\DeIsL1.isu\"", true},
        {"C:\\WINDOWS\\IsUninst.exe -a", nullptr, false},
        {"C:\\WINDOWS\\IsUninst.exe -f\"DeIsL1.isu\"", nullptr, false},
    };
    for (const Row& r : rows) {
        stage::MakeFile(kRoot + "\\s\\DeIsL1.isu");
        stage::MakeFile(kRoot + "\\s\\keep.isu");
        stage::DeleteTree(HKEY_LOCAL_MACHINE, key);
        stage::SetString(HKEY_LOCAL_MACHINE, key, "UninstallString", r.uninstall);
        if (r.script) stage::SetString(HKEY_LOCAL_MACHINE, key, "ScriptFile", r.script);
        RunStep(agtsetup::Step::kRemoveUninstallScript);
        EXPECT_EQ(stage::Exists(kRoot + "\\s\\DeIsL1.isu"), !r.deleted) << r.uninstall;
        EXPECT_TRUE(stage::Exists(kRoot + "\\s\\keep.isu")) << r.uninstall;
    }
    stage::DeleteTree(HKEY_LOCAL_MACHINE, key);
}

TEST_F(Utilities, PvmAgentBindingsAndEveryNetServiceEntry) {
    if (stage::IsNt()) GTEST_SKIP() << "the network class walk is Windows 95/98 only";
    const std::string net = "SYSTEM\\CurrentControlSet\\Services\\Class\\NetService";
    const std::string bind = "Enum\\Network\\MSTCP\\0000\\Bindings";
    if (stage::KeyThere(HKEY_LOCAL_MACHINE, net) || stage::KeyThere(HKEY_LOCAL_MACHINE, "Enum\\Network"))
        GTEST_SKIP() << "network classes present in this prefix";
    // subkey, device id (null: no Ndi key), deleted
    struct Row { const char* sub; const char* id; bool deleted; } rows[] = {
        {"0000", "HVXPVMA", true}, {"0001", "HVXPVMA", true}, {"0002", "OTHER", false},
        {"0003", "hvxpvma", true}, {"0004", nullptr, false}, {"0005", "HVXPVMA", true},
    };
    for (const Row& r : rows) {
        stage::MakeKey(HKEY_LOCAL_MACHINE, net + "\\" + r.sub);
        if (r.id) stage::SetString(HKEY_LOCAL_MACHINE, net + "\\" + r.sub + "\\Ndi", "DeviceID", r.id);
    }
    stage::MakeKey(HKEY_LOCAL_MACHINE, "Enum\\Network\\HVXPVMA\\0000");
    for (const char* v : {"HVXPVMA\\0000", "HVXPVMA\\0001", "NETBEUI\\0000", "XHVXPVMA\\0002"})
        stage::SetString(HKEY_LOCAL_MACHINE, bind, v, "");
    RunStep(agtsetup::Step::kRemovePvmAgent);
    for (const Row& r : rows)
        EXPECT_EQ(stage::KeyThere(HKEY_LOCAL_MACHINE, net + "\\" + r.sub), !r.deleted) << r.sub;
    EXPECT_FALSE(stage::KeyThere(HKEY_LOCAL_MACHINE, "Enum\\Network\\HVXPVMA"));
    std::vector<std::string> left;
    stage::DumpKey(HKEY_LOCAL_MACHINE, bind, left);
    EXPECT_EQ(left, (std::vector<std::string>{"[" + bind + "]", "NETBEUI\\0000=1:" + std::string(1, '\0')}));
    stage::DeleteTree(HKEY_LOCAL_MACHINE, net);
    stage::DeleteTree(HKEY_LOCAL_MACHINE, "Enum\\Network");
}

TEST_F(Utilities, SystemPathKeepsItsTypeWhenTheDmiFolderLeaves) {
    if (!stage::IsNt()) GTEST_SKIP() << "Windows NT only";
    const char* env = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
    auto saved = stage::GetValue(HKEY_LOCAL_MACHINE, env, "Path");
    ASSERT_TRUE(saved);
    // type, Path before, Path after
    std::string longPath;
    for (int i = 0; i < 40; ++i) longPath += "C:\\Tools\\Folder" + std::to_string(i) + ";";
    struct Row { DWORD type; std::string before, after; } rows[] = {
        {REG_EXPAND_SZ, "%SystemRoot%\\system32;C:\\DMI;%SystemRoot%", "%SystemRoot%\\system32;%SystemRoot%"},
        {REG_SZ, "C:\\DMI\\;C:\\WINNT", "C:\\WINNT"},
        {REG_EXPAND_SZ, longPath + "C:\\DMI", longPath.substr(0, longPath.size() - 1)},
        {REG_SZ, "C:\\DMI\\BIN;C:\\WINNT", "C:\\DMI\\BIN;C:\\WINNT"},
    };
    for (const Row& r : rows) {
        stage::SetString(HKEY_LOCAL_MACHINE, env, "WIN32DMIPATH", "C:\\DMI\\");
        stage::SetString(HKEY_LOCAL_MACHINE, env, "Path", r.before, r.type);
        RunStep(agtsetup::Step::kRemoveDmiPathAndClientDriver);
        auto v = stage::GetValue(HKEY_LOCAL_MACHINE, env, "Path");
        ASSERT_TRUE(v) << r.before;
        EXPECT_EQ(v->type, r.type) << r.before;
        EXPECT_EQ(stage::GetString(HKEY_LOCAL_MACHINE, env, "Path").value_or("?"), r.after) << r.before;
        EXPECT_FALSE(stage::GetValue(HKEY_LOCAL_MACHINE, env, "WIN32DMIPATH")) << r.before;
    }
    HKEY k;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, env, 0, KEY_ALL_ACCESS, &k), 0);
    RegSetValueExA(k, "Path", 0, saved->type, reinterpret_cast<const BYTE*>(saved->data.data()),
                   static_cast<DWORD>(saved->data.size()));
    RegCloseKey(k);
}

// Hooks refuse a caller that is not an administrator on Windows NT, and
// touch nothing. Wine gives every process an administrator token, so the
// token check is replaced here.
WORD NotAdministrator() { return agtsetup::kStatusFail; }

TEST_F(Utilities, HooksRefuseNonAdministratorsOnNt) {
    if (!stage::IsNt()) GTEST_SKIP() << "no rights check on Windows 95/98";
    const std::string alert = "SOFTWARE\\Halvex\\HVXALERT\\Sub";
    const char* svcKey = "SYSTEM\\CurrentControlSet\\Services\\HVXALERT";
    stage::MakeKey(HKEY_LOCAL_MACHINE, alert);
    stage::SetString(HKEY_LOCAL_MACHINE, svcKey, "EccAlertUserMsg", "x");
    stage::MakeFile(stage::SysDir() + "\\HVXHCI.DLL");
    ASSERT_TRUE(stage::MakeService("HvxAlert", kRoot + "\\alert.exe"));
    std::vector<std::string> before;
    stage::DumpKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex", before);
    stage::DumpKey(HKEY_LOCAL_MACHINE, svcKey, before);

    agtsetup::HookOptions removeDmi;
    removeDmi.removeDmi = true;
    EXPECT_EQ(RunHook(agtsetup::Hook::kInstInitialize, removeDmi, &NotAdministrator), -1);
    EXPECT_EQ(RunHook(agtsetup::Hook::kUninstInitialize, {}, &NotAdministrator), -1);
    EXPECT_EQ(RunHook(agtsetup::Hook::kUninstUnInitialize, {}, &NotAdministrator), -1);

    std::vector<std::string> after;
    stage::DumpKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex", after);
    stage::DumpKey(HKEY_LOCAL_MACHINE, svcKey, after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(stage::Exists(stage::SysDir() + "\\HVXHCI.DLL"));
    EXPECT_TRUE(stage::ServiceThere("HvxAlert"));

    stage::DropService("HvxAlert");
    DeleteFileA((stage::SysDir() + "\\HVXHCI.DLL").c_str());
    stage::DeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex");
    stage::DeleteTree(HKEY_LOCAL_MACHINE, svcKey);
}

TEST_F(Utilities, ProgramFolderWithAForeignGroupNameFallsBack) {
    bool nt = stage::IsNt();
    HKEY root = nt ? HKEY_LOCAL_MACHINE : HKEY_USERS;
    const std::string key = nt ? "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"
                               : ".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    const char* programs = nt ? "Common Programs" : "Programs";
    const char* startMenu = nt ? "Common Start Menu" : "Start Menu";
    auto savedPrograms = stage::GetValue(root, key, programs);
    auto savedStart = stage::GetValue(root, key, startMenu);
    auto savedHic = stage::GetValue(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex", "HIC");

    stage::SetString(root, key, programs, kRoot + "\\Programs");
    stage::SetString(root, key, startMenu, kRoot + "\\Start");
    // HIC value, folder that goes
    struct Row { const char* hic; const char* group; } rows[] = {
        {"My Agents", "My Agents"},
        {"..\\..\\Windows", "Halvex Information Center"},
        {"C:\\", "Halvex Information Center"},
        {"", "Halvex Information Center"},
    };
    for (const Row& r : rows) {
        for (const char* base : {"\\Programs\\", "\\Start\\"}) {
            stage::MakeFile(kRoot + base + r.group + "\\Agents.lnk");
            stage::MakeFile(kRoot + base + r.group + "\\Other.lnk");
            stage::MakeFile(kRoot + base + "Sibling\\Keep.lnk");
        }
        stage::MakeFile(kRoot + "\\Windows\\keep.txt");
        stage::SetString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex", "HIC", r.hic);
        EXPECT_EQ(CmdDeleteProgramFolder("Agents.lnk"), 1) << r.hic;
        for (const char* base : {"\\Programs\\", "\\Start\\"}) {
            EXPECT_FALSE(stage::Exists(kRoot + base + r.group)) << r.hic << base;
            EXPECT_TRUE(stage::Exists(kRoot + base + "Sibling\\Keep.lnk")) << r.hic << base;
        }
        EXPECT_TRUE(stage::Exists(kRoot + "\\Windows\\keep.txt")) << r.hic;
    }
    auto restore = stage::RestoreValue;
    restore(root, key, programs, savedPrograms);
    restore(root, key, startMenu, savedStart);
    restore(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex", "HIC", savedHic);
    if (!savedHic) stage::DeleteTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvex");
}

TEST_F(Utilities, AutoexecRewrittenOnceWithTheOriginalKept) {
    const std::string bat = "c:\\Autoexec.bat", bak = "c:\\Autoexec.bak";
    bool hadBat = stage::Exists(bat), hadBak = stage::Exists(bak);
    std::string savedBat = stage::ReadFile(bat), savedBak = stage::ReadFile(bak);
    DeleteFileA(bat.c_str());
    DeleteFileA(bak.c_str());

    RestoreAutoexecAt(bat.c_str(), bak.c_str());
    EXPECT_TRUE(stage::Exists(bat)) << "an empty AUTOEXEC.BAT is left";
    EXPECT_EQ(stage::ReadFile(bat), "");
    EXPECT_FALSE(stage::Exists(bak));

    const std::string original =
        "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\nC:\\HVX\\HVXSNTSR.EXE /Q\r\nSET PATH=C:\\WINDOWS;C:\\DMI\r\n";
    stage::MakeFile(bat, original);
    stage::MakeFile(bak, "older backup", FILE_ATTRIBUTE_READONLY);
    RestoreAutoexecAt(bat.c_str(), bak.c_str());
    EXPECT_EQ(stage::ReadFile(bat), "@ECHO OFF\r\nSET PATH=C:\\WINDOWS\r\n");
    EXPECT_EQ(stage::ReadFile(bak), original);
    RestoreAutoexecAt(bat.c_str(), bak.c_str());  // nothing left to take out: the backup stays the original
    EXPECT_EQ(stage::ReadFile(bat), "@ECHO OFF\r\nSET PATH=C:\\WINDOWS\r\n");
    EXPECT_EQ(stage::ReadFile(bak), original);

    DeleteFileA(bat.c_str());
    DeleteFileA(bak.c_str());
    if (hadBat) stage::MakeFile(bat, savedBat);
    if (hadBak) stage::MakeFile(bak, savedBak);
}

}  // namespace
