// A crash at any file or registry operation of InstInitialize, of
// CmdDeleteProgramFolder over a shortcut in use and of InstallDefaultIni,
// and then the same call again: AUTOEXEC.BAT, wininit.ini (with another
// program's pending lines), the pending file operations of Windows NT, the
// registry and the staged folders are exactly as one call without a crash
// leaves them, and no temporary file of a replacement is left. The calls
// run in agtsetup_crash_child, which ends itself just before the chosen
// operation; the crash points tried are every distinct state.
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>

#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "cleanup_stage.h"

namespace {

using stage::IsNt;

const HKEY HKLM = HKEY_LOCAL_MACHINE;
const std::string kTest = "C:\\HvxCrashTest";
const std::string kCv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const std::string kSession = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const std::string kRun = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUN";
const std::string kRunSvc = "SOFTWARE\\MICROSOFT\\WINDOWS\\CurrentVersion\\RUNSERVICES";
const std::string kShared = kCv + "\\SharedDLLs";
const std::string kDmi = "Software\\Halvex\\Desktop Management\\DMI\\4.20";
const std::string kAlerter = "System\\CurrentControlSet\\Services\\HVXALERT";
const std::string kSnmp = "System\\CurrentControlSet\\Services\\SNMP\\Parameters";
const std::string kOtherLines = "[rename]\r\nNUL=C:\\OTHERAPP\\OLD.DLL\r\nNEWLIB.DLL=NEWLIB.TMP\r\n";
const std::string kAutoexec =
    "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\nC:\\HVX\\HVXSNTSR.EXE\r\nSET PATH=C:\\WINDOWS;C:\\DMI;C:\\HVX\r\n";
const char* const kChild = "agtsetup_crash_child.exe";

// The start-menu folders CmdDeleteProgramFolder reads, per family.
struct MenuValue { HKEY root; std::string key; const char* name; std::string folder; };
std::vector<MenuValue> MenuValues() {
    if (IsNt())
        return {{HKLM, kCv + "\\Explorer\\User Shell Folders", "Common Programs", kTest + "\\Programs"},
                {HKLM, kCv + "\\Explorer\\User Shell Folders", "Common Start Menu", kTest + "\\Start Menu"}};
    const std::string sf = ".Default\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    return {{HKEY_USERS, sf, "Programs", kTest + "\\Programs"}, {HKEY_USERS, sf, "Start Menu", kTest + "\\Start Menu"}};
}

// Names a crash could leave behind in a folder: the replacement's fixed
// names, the temporary names of files in use, the old temporary names.
bool IsLeftover(const std::string& n) {
    auto starts = [&](const char* p) { return n.size() > 3 && _strnicmp(n.c_str(), p, 3) == 0; };
    const size_t dot = n.rfind('.');
    return starts("~De") || starts("~hv") || (dot != std::string::npos && n.compare(dot, 3, ".~h") == 0);
}

class Crash : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string& f : SystemFiles()) saved_.push_back({stage::Exists(f), stage::ReadFile(f)});
        savedPending_ = stage::GetValue(HKLM, kSession, "PendingFileRenameOperations");
        savedProgramFiles_ = stage::GetValue(HKLM, kCv, "ProgramFilesPath");
        for (const MenuValue& v : MenuValues()) savedMenu_.push_back(stage::GetValue(v.root, v.key, v.name));
        for (const std::string& k : {kDmi, kAlerter, kSnmp}) existed_.push_back(stage::KeyThere(HKLM, k));
        for (const std::string& d : Folders()) before_.push_back(stage::List(d));
        stage::SetString(HKEY_CURRENT_USER, std::string("Software\\Wine\\AppDefaults\\") + kChild, "Version",
                         IsNt() ? "nt40" : "win98");
    }
    void TearDown() override {
        Unlock();
        Reset();
        stage::RemoveTree(kTest);
        std::vector<std::string> files = SystemFiles();
        for (size_t i = 0; i < files.size(); ++i) {
            DeleteFileA(files[i].c_str());
            if (saved_[i].first) stage::MakeFile(files[i], saved_[i].second);
        }
        stage::RestoreValue(HKLM, kSession, "PendingFileRenameOperations", savedPending_);
        stage::RestoreValue(HKLM, kCv, "ProgramFilesPath", savedProgramFiles_);
        std::vector<MenuValue> menu = MenuValues();
        for (size_t i = 0; i < menu.size(); ++i)
            stage::RestoreValue(menu[i].root, menu[i].key, menu[i].name, savedMenu_[i]);
        const std::string keys[] = {kDmi, kAlerter, kSnmp};
        for (size_t i = 0; i < 3; ++i)
            if (!existed_[i]) stage::DeleteTree(HKLM, keys[i]);
        stage::DeleteTree(HKLM, "SOFTWARE\\Halvex");
        stage::DeleteTree(HKEY_CURRENT_USER, std::string("Software\\Wine\\AppDefaults\\") + kChild);
    }

    static std::vector<std::string> SystemFiles() {
        return {"c:\\Autoexec.bat", "c:\\Autoexec.bak", stage::WinDir() + "\\wininit.ini"};
    }
    static std::vector<std::string> Folders() { return {"C:", stage::WinDir(), stage::SysDir()}; }

    // The machine every run starts from: what the calls change put back,
    // new temporary names removed, files in use held by this process.
    void Reset() {
        Unlock();
        std::vector<std::string> folders = Folders();
        for (size_t i = 0; i < folders.size(); ++i)
            for (const std::string& n : stage::List(folders[i]))
                if (IsLeftover(n) && !std::binary_search(before_[i].begin(), before_[i].end(), n))
                    DeleteFileA((folders[i] + "\\" + n).c_str());
        stage::RemoveTree(kTest);
        stage::MakeFile(stage::WinDir() + "\\wininit.ini", kOtherLines);
        stage::MakeFile("c:\\Autoexec.bat", kAutoexec);
        DeleteFileA("c:\\Autoexec.bak");
        stage::RestoreValue(HKLM, kSession, "PendingFileRenameOperations", savedPending_);
        stage::DeleteTree(HKLM, "SOFTWARE\\Halvex");
        for (const std::string& k : {kDmi, kAlerter, kSnmp + "\\ValidCommunities", kSnmp + "\\TrapConfiguration"})
            stage::DeleteTree(HKLM, k);
    }
    void Lock(const std::string& path) {
        stage::MakeDirs(path.substr(0, path.rfind('\\')));
        ASSERT_TRUE(CopyFileA((stage::SysDir() + "\\version.dll").c_str(), path.c_str(), FALSE));
        HMODULE m = LoadLibraryA(path.c_str());
        ASSERT_NE(m, nullptr) << path;
        locked_.push_back(m);
    }
    void Unlock() {
        for (HMODULE m : locked_) FreeLibrary(m);
        locked_.clear();
    }

    // Runs the child; `log` gets the crash points of a whole run.
    static DWORD RunChild(const std::string& call, long crashAt, const std::string& log, const std::string& arg) {
        std::string exe = stage::ExeDir() + "\\" + kChild;
        std::string line = "\"" + exe + "\" \"" + stage::DistDir() + "\\agtsetup.dll\" " + call + " " +
                           std::to_string(crashAt) + " \"" + log + "\" \"" + arg + "\"";
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        DWORD code = 0xdeadbeef;
        if (CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            WaitForSingleObject(pi.hProcess, 120000);
            GetExitCodeProcess(pi.hProcess, &code);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
        }
        return code;
    }

    // What the calls may change, as text.
    std::string Snapshot(const std::vector<std::string>& keys) {
        std::vector<std::string> lines;
        for (const std::string& f : SystemFiles())
            lines.push_back(f + (stage::Exists(f) ? " = " + stage::ReadFile(f) : " none"));
        auto pending = stage::GetValue(HKLM, kSession, "PendingFileRenameOperations");
        lines.push_back("pending " + (pending ? pending->data : std::string("none")));
        for (const std::string& d : Folders())
            for (const std::string& n : stage::List(d))
                if (IsLeftover(n)) lines.push_back(d + "\\" + n);
        stage::ListTree(kTest, lines);
        for (const std::string& k : keys) stage::DumpKey(HKLM, k, lines);
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        return text;
    }

    // Stages, runs the call once whole, then once per crash point followed
    // by the same call again, and compares each with the whole run.
    void Sweep(const std::string& call, const std::string& arg, const std::function<void()>& stageMore,
               const std::vector<std::string>& keys, const char* mustHold) {
        const std::string log = kTest + "-points.txt";
        // A first whole call takes away what the machine had of its own
        // that the call removes (left by other programs or tests), so that
        // every run below starts from the same machine.
        for (int run = 0; run < 2; ++run) {
            Reset();
            stageMore();
            ASSERT_EQ(RunChild(call, 0, log, arg), 0u) << call;
        }
        const std::string clean = Snapshot(keys);
        // Registry value names hold their first spelling ("PATH" or "Path"
        // by the prefix's history): the search ignores case.
        auto upper = [](std::string t) {
            for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return t;
        };
        EXPECT_NE(upper(clean).find(upper(mustHold)), std::string::npos) << clean;
        for (const std::string& f : {std::string("c:"), stage::WinDir()})
            for (const std::string& n : stage::List(f))
                EXPECT_FALSE(IsLeftover(n) && _strnicmp(n.c_str(), "~De", 3) != 0)
                    << "a call without a crash left " << f << "\\" << n;
        std::vector<long> points;
        {
            std::ifstream in(log);
            for (long p; in >> p;) points.push_back(p);
        }
        DeleteFileA(log.c_str());
        ASSERT_GT(points.size(), 3u);
        const long ops = points.back();
        points.pop_back();
        int tried = 0;
        for (long k : points) {
            if (k > ops) continue;
            Reset();
            stageMore();
            ASSERT_EQ(RunChild(call, k, log, arg), 3u) << call << ": not ended before operation " << k;
            ASSERT_EQ(RunChild(call, 0, log, arg), 0u) << call << " after a crash before operation " << k;
            EXPECT_EQ(Snapshot(keys), clean) << call << ": crash before operation " << k << " of " << ops;
            ++tried;
            if (HasFatalFailure()) return;
        }
        DeleteFileA(log.c_str());
        std::cout << call << ": " << tried << " crash points of " << ops << " operations tried\n";
    }

    std::vector<std::pair<bool, std::string>> saved_;
    std::optional<stage::Value> savedPending_, savedProgramFiles_;
    std::vector<std::optional<stage::Value>> savedMenu_;
    std::vector<bool> existed_;
    std::vector<std::vector<std::string>> before_;
    std::vector<HMODULE> locked_;
};

TEST_F(Crash, InstInitialize) {
    const std::string sys = stage::SysDir(), win = stage::WinDir();
    Sweep("inst", "",
          [&] {
              Lock(sys + "\\HVXHCI.DLL");
              stage::MakeFile(sys + "\\HVXDSRC.DLL", "x", FILE_ATTRIBUTE_READONLY);
              stage::MakeFile(win + "\\HVXI2C.DLL");
              stage::MakeFile(win + "\\HVXWEBU.DLL");
              stage::SetString(HKLM, kCv, "ProgramFilesPath", kTest);
              const std::string old = kTest + "\\Halvex\\Halvex Management Agents for Windows " +
                                      (IsNt() ? "NT" : "95");
              stage::MakeFile(old + "\\readme.txt");
              Lock(old + "\\bin\\agent.dll");
              stage::SetString(HKLM, kRun, "RightsWatch", "x");
              stage::SetString(HKLM, kRunSvc, "HalvexHwCompManager", "x");
              stage::SetString(HKLM, "SOFTWARE\\Halvex\\hvxWebMgmt\\1.0", "x", "y");
              stage::SetDword(HKLM, kShared, (sys + "\\HVXHCI.DLL").c_str(), 1);
          },
          {"SOFTWARE\\Halvex", kRun, kRunSvc, kShared}, "\\bin\\~De");
    stage::DeleteValue(HKLM, kRun, "RightsWatch");
    stage::DeleteValue(HKLM, kRunSvc, "HalvexHwCompManager");
    stage::DeleteValue(HKLM, kShared, (sys + "\\HVXHCI.DLL").c_str());
}

// The uninstall: the AUTOEXEC.BAT rewrite (Windows 95/98), the monitor
// instrumentation library in use and the agents' keys and files.
TEST_F(Crash, Uninstall) {
    const std::string sys = stage::SysDir();
    const std::string env = "SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
    const auto savedPath = stage::GetValue(HKLM, env, "Path");
    const auto savedDmi = stage::GetValue(HKLM, env, "WIN32DMIPATH");
    Sweep("uninst", "",
          [&] {
              stage::SetString(HKLM, env, "WIN32DMIPATH", "C:\\DMI\\");
              stage::SetString(HKLM, env, "Path", "%SystemRoot%\\system32;C:\\DMI;%SystemRoot%", REG_EXPAND_SZ);
              Lock(sys + "\\MONCI.DLL");
              stage::MakeFile(sys + "\\HVXCI.DLL");
              stage::SetString(HKLM, "SOFTWARE\\Halvex\\HvxDMIWebMgmt", "x", "y");
          },
          {"SOFTWARE\\Halvex", env}, (sys + "\\~De").c_str());
    // The end of the uninstall: on NT the DMI folder leaves the system's
    // Path and WIN32DMIPATH goes.
    Sweep("uninst2", "",
          [&] {
              stage::SetString(HKLM, env, "WIN32DMIPATH", "C:\\DMI");
              stage::SetString(HKLM, env, "Path", "%SystemRoot%\\system32;C:\\DMI;%SystemRoot%", REG_EXPAND_SZ);
              stage::SetString(HKLM, "SOFTWARE\\Halvex\\Halvex Web SnapIn\\x", "x", "y");
              stage::SetString(HKLM, kRun, "RightsWatch", "x");
          },
          {"SOFTWARE\\Halvex", env}, IsNt() ? "Path=2:%SystemRoot%\\system32;%SystemRoot%" : "[SOFTWARE\\Halvex]");
    stage::RestoreValue(HKLM, env, "Path", savedPath);
    stage::RestoreValue(HKLM, env, "WIN32DMIPATH", savedDmi);
    stage::DeleteValue(HKLM, kRun, "RightsWatch");
}

TEST_F(Crash, DeleteProgramFolderOverAShortcutInUse) {
    Sweep("folder", "Halvex Help.lnk",
          [&] {
              std::vector<MenuValue> menu = MenuValues();
              for (const MenuValue& v : menu) stage::SetString(v.root, v.key, v.name, v.folder);
              stage::SetString(HKLM, "SOFTWARE\\Halvex", "HIC", "Crash Group");
              Lock(menu[0].folder + "\\Crash Group\\Halvex Help.lnk");
              stage::MakeFile(menu[0].folder + "\\Crash Group\\Readme.lnk");
              stage::MakeFile(menu[1].folder + "\\Crash Group\\Halvex Help.lnk");
              stage::MakeFile(menu[1].folder + "\\Keep.lnk");
          },
          {}, "Keep.lnk");
}

TEST_F(Crash, InstallDefaultIni) {
    const std::string ini = kTest + "\\site.ini";
    Sweep("ini", ini,
          [&] {
              stage::MakeFile(ini,
                              "[SYSTEM]\r\nPrimaryUserName=Ann Smith\r\nLocation=Room 12\r\nHideTaskbarIcon=TRUE\r\n"
                              "[ALERTS]\r\nPlain=just text\r\nCount=REG_DWORD,1e\r\nMessage=SECTION,Text\r\n"
                              "[Text]\r\nFirst\r\n;\r\nThird\r\n"
                              "[SNMP.Community]\r\n1=public\r\n2=admins\r\n"
                              "[SNMP.public]\r\n1=10.0.0.1\r\n2=10.0.0.2\r\n[SNMP.admins]\r\n1=mgmt.example\r\n");
          },
          {kDmi, kAlerter, kSnmp}, "mgmt.example");
}

}  // namespace
