// The exports of agtsetup.dll's fault-injecting twin (build/ship/fault, the
// shipped runtime with hvx_fault_arm) under Wine, with the setup driver
// stand-in serving a desktop image. Each call runs once on a freshly staged
// machine to count its allocations and to record what it returns and leaves
// (files, registry, services, environment); then, for every allocation in
// turn, on a machine staged anew with that allocation failing. A failed call
// must return its failure value (an export with a fixed result that
// result), hold no file or folder open, and leave nothing that changes the
// next call: the same call made again with nothing failing must return and
// leave what the clean call did. The library's pauses (after a service
// control, between the hooks' steps) are skipped.
//
// HVX_SWEEP names the calls of this run (comma-separated; "attach" is the
// library's load); CTest runs one process per call.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cleanup_stage.h"
#include "fixtures.h"
#include "import_hook.h"
#include "probe_exports.h"
#include "wine_support.h"
#include "wine_sweep.h"

namespace {

using Arm = void(WINAPI*)(LONG);
using Count = LONG(WINAPI*)();
using Probe = WORD(WINAPI*)();
using Named = WORD(WINAPI*)(const char*);
using InstallAdvanced = WORD(WINAPI*)(const char*, const char*, const char*, const char*, DWORD, DWORD,
                                      DWORD, DWORD, const char*, DWORD*, const char*, const char*);
using InstallEx = WORD(WINAPI*)(const char*, const char*, const char*, const char*, DWORD, DWORD);
using Install = WORD(WINAPI*)(const char*, const char*, DWORD);
using Register = WORD(WINAPI*)(const char*, const char*);
using DeleteValue = WORD(WINAPI*)(HKEY, const char*, const char*);
using Uninst = LONG(WINAPI*)(HWND, HINSTANCE, LONG);

constexpr WORD kStatusFail = 5;
constexpr DWORD kMinusOne16 = 0xFFFF;
constexpr DWORD kRefused = 0xFFFFFFFF;  // -1 of the 32-bit hooks

const HKEY HKLM = HKEY_LOCAL_MACHINE;
const std::string kRoot = "C:\\HvxSweepTest";
const std::string kCv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const std::string kSvc = "SYSTEM\\CurrentControlSet\\Services";
const std::string kSession = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const std::string kEnv = kSession + "\\Environment";
const std::string kRegTest = "Software\\HalvexTest";

// Keys the sweep writes or the exports create, removed at the end when they
// were not there before.
const std::string kOwned[] = {
    "SOFTWARE\\Halvex",
    kSvc + "\\hvxWebMgmt",
    kSvc + "\\hvxWebDmi",
    kSvc + "\\HVXALERT",
    kSvc + "\\Class\\NetService",
    kSvc + "\\SNMP",
    kSvc + "\\EventLog\\Application\\win32slService",
    kCv + "\\Uninstall\\NexMgmt",
    kCv + "\\App Paths\\Win32Sl.exe",
    kCv + "\\App Paths\\HvxAlert.exe",
    kCv + "\\App Paths\\iDmi.exe",
    "SOFTWARE\\IBM",
    "SOFTWARE\\Intel",
};
const char* const kServices[] = {"HvxSweepSvc", "HvxSweepDrv", "WIN32SL", "hvxdmi"};

struct Call {
    std::string name;
    DWORD failure;  // what the export returns when its work failed
    bool fixed;     // the export documents this result for every call
    bool services;  // the call makes or removes services of kServices
    std::function<void()> stage;
    std::function<DWORD(const agtsetup::test::Library&)> run;
};

DWORD CallProbe(const agtsetup::test::Library& lib, const char* name) { return lib.Get<Probe>(name)(); }

void WINAPI NoPause(DWORD) {}

// A machine with something for every step of the hooks to find: the
// values the steps read and the files they name.
void StageMachine() {
    stage::SetString(HKLM, "SOFTWARE\\Halvex\\HVXALERT\\Sweep", "Level", "1");
    stage::SetString(HKLM, kSvc + "\\hvxWebMgmt", "ImagePath", kRoot + "\\Web\\hvxwebm.exe", REG_EXPAND_SZ);
    stage::SetString(HKLM, kSvc + "\\hvxWebDmi", "ImagePath", "\"" + kRoot + "\\WebDmi\\hvxwebd.exe\" -s");
    stage::SetString(HKLM, kSvc + "\\HVXALERT\\Parameters", "HideTaskbarIcon", "1");
    stage::SetString(HKLM, kSvc + "\\Class\\NetService\\0000\\Ndi", "DeviceID", "HVXPVMA");
    stage::SetDword(HKLM, "SOFTWARE\\Halvex\\HVXISA.DLL\\1.00", "WinRTBase", 5);
    stage::SetString(HKLM, kCv + "\\Uninstall\\NexMgmt", "UninstallString",
                     "C:\\WINDOWS\\IsUninst.exe -f\"" + kRoot + "\\Uninst\\DeIsL1.isu\"");
    stage::SetString(HKLM, kCv + "\\App Paths\\Win32Sl.exe", "Path", kRoot + "\\DmiRoot\\bin");
    stage::SetString(HKLM, kCv + "\\App Paths\\Win32Sl.exe", "", kRoot + "\\DmiRoot\\bin\\win32sl.exe");
    stage::SetString(HKLM, "SOFTWARE\\IBM\\SVA\\Parameters", "DMIPATH", kRoot + "\\NetView\\SVA\\DMI\\");
    stage::SetString(HKLM, kEnv, "WIN32DMIPATH", kRoot + "\\DmiRoot\\");
    stage::SetString(HKLM, kEnv, "Path", "%SystemRoot%\\system32;" + kRoot + "\\DmiRoot;%SystemRoot%",
                     REG_EXPAND_SZ);
    for (const char* f : {"\\Web\\hvxwebm.exe", "\\WebDmi\\hvxwebd.exe", "\\Web\\cache\\page.htm",
                          "\\Uninst\\DeIsL1.isu", "\\DmiRoot\\bin\\win32sl.exe", "\\NetView\\SVA\\DMI\\sva.mif"})
        stage::MakeFile(kRoot + f);
}

std::string FindProgramsFolder() {
    auto folder = stage::GetString(HKLM, kCv + "\\Explorer\\User Shell Folders", "Common Programs");
    char path[MAX_PATH] = {};
    if (folder) ExpandEnvironmentStringsA(folder->c_str(), path, sizeof path);
    return *path ? path : stage::WinDir() + "\\Profiles\\All Users\\Start Menu\\Programs";
}

const std::string& ProgramsFolder() {
    static const std::string folder = FindProgramsFolder();
    return folder;
}

// The program group of CmdDeleteProgramFolder with one item in it.
void StageProgramFolder() {
    stage::MakeFile(ProgramsFolder() + "\\Halvex Information Center\\Sweep.lnk");
}

void DropServices() {
    for (const char* s : kServices) stage::DropService(s);
}

const std::string kAutoexec = "c:\\Autoexec.bat";
const std::string kAutoexecBackup = "c:\\Autoexec.bak";
// An AUTOEXEC.BAT the uninstall rewrites (Windows 95/98).
const char kAutoexecText[] =
    "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\HvxSweepTest\\DmiRoot\\\r\n"
    "SET PATH=C:\\WINDOWS;C:\\HvxSweepTest\\DmiRoot;C:\\DOS\r\nC:\\HVX\\HVXSNTSR.EXE\r\nREM end\r\n";

// What the machine held before the sweep, given back by Reset and at the end.
struct Baseline {
    std::vector<bool> existed;
    std::optional<stage::Value> envPath, pending;
    std::optional<std::string> autoexec, backup, wininit;
    std::string processPath;

    void Take() {
        for (const std::string& k : kOwned) existed.push_back(stage::KeyThere(HKLM, k));
        envPath = stage::GetValue(HKLM, kEnv, "Path");
        pending = stage::GetValue(HKLM, kSession, "PendingFileRenameOperations");
        for (auto [file, saved] : {std::pair{&kAutoexec, &autoexec}, std::pair{&kAutoexecBackup, &backup}})
            if (stage::Exists(*file)) *saved = stage::ReadFile(*file);
        if (stage::Exists(Wininit())) wininit = stage::ReadFile(Wininit());
        char path[32768];
        const DWORD n = GetEnvironmentVariableA("PATH", path, sizeof path);
        processPath.assign(path, n < sizeof path ? n : 0);
    }
    static std::string Wininit() { return stage::WinDir() + "\\wininit.ini"; }
    static void PutValue(const std::string& key, const char* name, const std::optional<stage::Value>& value) {
        stage::DeleteValue(HKLM, key, name);
        if (!value) return;
        HKEY k;
        if (RegOpenKeyExA(HKLM, key.c_str(), 0, KEY_ALL_ACCESS, &k) == 0) {
            RegSetValueExA(k, name, 0, value->type, reinterpret_cast<const BYTE*>(value->data.data()),
                           static_cast<DWORD>(value->data.size()));
            RegCloseKey(k);
        }
    }
    static void PutFile(const std::string& path, const std::optional<std::string>& text) {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
        if (text) stage::MakeFile(path, *text);
    }
    // The machine as it was, without what the calls made (the services of
    // the calls that make them too).
    void Reset(bool services) const {
        if (services) DropServices();
        SetEnvironmentVariableA("PATH", processPath.c_str());
        SetEnvironmentVariableA("WIN32DMIPATH", nullptr);
        stage::RemoveTree(kRoot);
        stage::RemoveTree(ProgramsFolder() + "\\Halvex Information Center");
        stage::DeleteValue(HKLM, kEnv, "WIN32DMIPATH");
        PutValue(kEnv, "Path", envPath);
        PutValue(kSession, "PendingFileRenameOperations", pending);
        PutFile(kAutoexec, autoexec);
        PutFile(kAutoexecBackup, backup);
        PutFile(Wininit(), wininit);
        for (size_t i = std::size(kOwned); i-- > 0;)
            if (!existed[i]) stage::DeleteTree(HKLM, kOwned[i]);
        stage::DeleteTree(HKEY_CURRENT_USER, kRegTest);
    }
};

// The files and folders the calls read or write.
std::vector<std::string> Touched() {
    std::vector<std::string> files;
    stage::ListTree(kRoot, files);
    stage::ListTree(ProgramsFolder() + "\\Halvex Information Center", files);
    for (const std::string& f : {kAutoexec, kAutoexecBackup, Baseline::Wininit()})
        if (stage::Exists(f)) files.push_back(f);
    return files;
}

// What a call can change, as text: the registry keys and values, the files
// and folders, the services and the environment the exports touch, and any
// temporary file of a replacement left in the folders they write.
std::string Effects(bool services) {
    std::vector<std::string> lines;
    for (const std::string& k : kOwned) stage::DumpKey(HKLM, k, lines);
    stage::DumpKey(HKEY_CURRENT_USER, kRegTest, lines);
    for (const auto& [key, name] : {std::pair{kEnv, "Path"}, std::pair{kEnv, "WIN32DMIPATH"},
                                    std::pair{kSession, "PendingFileRenameOperations"}}) {
        const auto v = stage::GetValue(HKLM, key, name);
        lines.push_back(std::string(name) + (v ? "=" + std::to_string(v->type) + ":" + v->data : " none"));
    }
    std::vector<std::string> files = Touched();
    static const std::string winDir = stage::WinDir();
    for (const std::string& dir : {std::string("c:"), winDir})
        for (const char* pattern : {"\\~hv*", "\\*.~h?"}) {
            WIN32_FIND_DATAA fd;
            HANDLE h = FindFirstFileA((dir + pattern).c_str(), &fd);
            if (h == INVALID_HANDLE_VALUE) continue;
            do files.push_back(dir + "\\" + fd.cFileName + " (a replacement's temporary file)");
            while (FindNextFileA(h, &fd));
            FindClose(h);
        }
    for (const std::string& f : files) {
        const DWORD a = GetFileAttributesA(f.c_str());
        lines.push_back(f + ((a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))
                                 ? std::string(" <folder>")
                                 : " = " + stage::ReadFile(f)));
    }
    if (services)
        for (const char* svc : kServices)
            if (stage::ServiceThere(svc)) lines.push_back(std::string("service ") + svc);
    for (const char* var : {"PATH", "WIN32DMIPATH"}) {
        char value[32768];
        const DWORD n = GetEnvironmentVariableA(var, value, sizeof value);
        lines.push_back(std::string("env ") + var + "=" + std::string(value, n < sizeof value ? n : 0));
    }
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The files and folders that a handle of this process still holds open: a
// second open without sharing fails on them (Wine's GetProcessHandleCount
// counts nothing).
std::string HeldOpen() {
    std::string held;
    for (const std::string& f : Touched()) {
        HANDLE h = CreateFileA(f.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                               nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            CloseHandle(h);
        } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
            held += " " + f;
        }
    }
    return held;
}

// The first line where two effect texts differ, for the failure message.
std::string FirstDifference(const std::string& want, const std::string& got) {
    size_t at = 0;
    while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
    const size_t from = want.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t start = from == std::string::npos ? 0 : from + 1;
    auto line = [&](const std::string& t) { return t.substr(start, t.find('\n', start) - start); };
    return "clean: \"" + line(want) + "\"\n  repeat: \"" + line(got) + "\"";
}

// The calls of this run: HVX_SWEEP's comma-separated names.
bool Selected(const std::string& name) {
    const char* list = getenv("HVX_SWEEP");
    if (!list || !*list) return true;
    const std::string all = std::string(",") + list + ",";
    return all.find("," + name + ",") != std::string::npos;
}

TEST(AllocationFailure, AgtsetupExports) {
    Baseline base;
    base.Take();

    // The attach (the setup driver bound, on NT its service installed): a
    // failure there fails LoadLibrary, and the next load is a clean one.
    if (Selected("attach")) {
        agtsetup::test::Library* probe = agtsetup::test::LoadServingImage(hvximg::BuildImage("desktop"));
        ASSERT_NE(probe, nullptr) << GetLastError();
        const LONG total = probe->Get<Count>("hvx_fault_count")();
        agtsetup::test::ReleaseServingImage(probe);
        const std::string path = agtsetup::test::DistDir() + "\\agtsetup.dll";
        const std::string clean = Effects(true);
        const bool driverThere = stage::ServiceThere("HVXSETUP.SYS");
        ASSERT_TRUE(agtsetup::test::WriteFileBytes(agtsetup::test::ImageFile(), hvximg::BuildImage("desktop")));
        int tried = 0;
        for (long n = 1; n <= total; ++n, ++tried) {
            SetEnvironmentVariableA("HVX_FAIL_ALLOC", std::to_string(n).c_str());
            HMODULE m = LoadLibraryA(path.c_str());
            SetEnvironmentVariableA("HVX_FAIL_ALLOC", nullptr);
            EXPECT_EQ(m, nullptr) << "attach: allocation " << n << " of " << total << " failed";
            if (m) FreeLibrary(m);
            EXPECT_EQ(HeldOpen(), "") << "attach: allocation " << n << " of " << total << ": still open";
            m = LoadLibraryA(path.c_str());
            EXPECT_NE(m, nullptr) << "attach after allocation " << n << " of " << total << " failed";
            if (m) FreeLibrary(m);
            // The setup driver's service goes with the library that made it.
            EXPECT_EQ(stage::ServiceThere("HVXSETUP.SYS"), driverThere) << "attach after allocation " << n;
            const std::string again = Effects(true);
            EXPECT_EQ(again, clean) << "attach after allocation " << n << ": " << FirstDifference(clean, again);
        }
        DeleteFileA(agtsetup::test::ImageFile().c_str());
        allocfail::WineReport(agtsetup::test::IsWin9xPersonality() ? "agtsetup attach (win98)" : "agtsetup attach (nt40)",
                              total, tried);
    }

    agtsetup::test::Library* lib = agtsetup::test::LoadServingImage(hvximg::BuildImage("desktop"));
    ASSERT_NE(lib, nullptr) << GetLastError();
    auto arm = lib->Get<Arm>("hvx_fault_arm");
    auto count = lib->Get<Count>("hvx_fault_count");
    ASSERT_TRUE(arm && count) << "not the fault-injecting twin: " << agtsetup::test::DistDir();
    auto noPause = std::make_unique<agtsetup::test::ImportHook>(lib->module(), "kernel32.dll", "Sleep",
                                                        reinterpret_cast<void*>(&NoPause));
    ASSERT_NE(noPause->slot, nullptr) << "agtsetup imports no Sleep";

    const std::string ini = kRoot + "\\site.ini";
    const std::string regDir = agtsetup::test::ExeDir();
    const std::string driver = agtsetup::test::ExeDir() + "\\HVXSETUP.SYS";
    const std::string image = "\"" + agtsetup::test::ExeDir() + "\\hvxsvctest.exe\"";
    const bool win9x = agtsetup::test::IsWin9xPersonality();
    // The hooks' machine, with an AUTOEXEC.BAT to rewrite on Windows 95/98.
    auto stageHooks = [&] {
        StageMachine();
        if (win9x) stage::MakeFile(kAutoexec, kAutoexecText);
    };
    std::vector<Call> calls;
    // The probes: IsHalvex, IsPortableFormFactor and the supported-feature
    // probes fail with 5, GetMachineId and IsWorkstation with 0.
    for (const auto& p : agtsetup::test::kProbeExports) {
        const bool zero = std::strcmp(p.name, "GetMachineId") == 0 || std::strcmp(p.name, "IsWorkstation") == 0;
        calls.push_back({p.name, zero ? 0u : kStatusFail, false, false, nullptr,
                         [name = p.name](const agtsetup::test::Library& l) { return CallProbe(l, name); }});
    }
    calls.push_back({"GetHalvexKRVId", kStatusFail, false, false, nullptr, [](const agtsetup::test::Library& l) -> DWORD {
                         BYTE krv[16];
                         return l.Get<WORD(WINAPI*)(BYTE*)>("GetHalvexKRVId")(krv);
                     }});
    calls.push_back({"IsAdministrator", kStatusFail, false, false, nullptr,
                     [](const agtsetup::test::Library& l) { return CallProbe(l, "IsAdministrator"); }});
    calls.push_back({"Hvx32GetOsBuildNumber", 0, false, false, nullptr, [](const agtsetup::test::Library& l) -> DWORD {
                         return l.Get<DWORD(WINAPI*)()>("Hvx32GetOsBuildNumber")();
                     }});

    // The service commands; each install creates its service anew.
    calls.push_back({"CmdInstallServiceAdvanced", kStatusFail, false, true, nullptr,
                     [&](const agtsetup::test::Library& l) -> DWORD {
                         DWORD tag = 0;
                         return l.Get<InstallAdvanced>("CmdInstallServiceAdvanced")(
                             "HvxSweepSvc", "Halvex sweep service", image.c_str(), "RPCSS;EventLog",
                             SERVICE_DEMAND_START, SERVICE_WIN32_OWN_PROCESS, SERVICE_ALL_ACCESS,
                             SERVICE_ERROR_NORMAL, "Extended base", &tag, "", "");
                     }});
    calls.push_back({"CmdInstallServiceEx", kStatusFail, false, true, nullptr,
                     [&](const agtsetup::test::Library& l) -> DWORD {
                         return l.Get<InstallEx>("CmdInstallServiceEx")("HvxSweepSvc", "Halvex sweep service",
                                                                        image.c_str(), "RPCSS", SERVICE_DEMAND_START,
                                                                        SERVICE_WIN32_OWN_PROCESS);
                     }});
    calls.push_back({"CmdInstallService", kStatusFail, false, true, nullptr, [&](const agtsetup::test::Library& l) -> DWORD {
                         return l.Get<Install>("CmdInstallService")("HvxSweepDrv", driver.c_str(),
                                                                    SERVICE_DEMAND_START);
                     }});
    for (const char* name : {"CmdStartService", "CmdStopService", "CmdDeleteService"}) {
        calls.push_back({name, kStatusFail, false, false, nullptr, [name](const agtsetup::test::Library& l) -> DWORD {
                             return l.Get<Named>(name)("HvxNoSuchService");
                         }});
    }
    calls.push_back({"CmdOpenService", reinterpret_cast<DWORD>(INVALID_HANDLE_VALUE), false, false, nullptr,
                     [](const agtsetup::test::Library& l) -> DWORD {
                         HANDLE h = l.Get<HANDLE(WINAPI*)(const char*)>("CmdOpenService")(HVX_CTL_DEVICE);
                         if (h != INVALID_HANDLE_VALUE && h) CloseHandle(h);
                         return reinterpret_cast<DWORD>(h);
                     }});
    calls.push_back({"CmdCloseService", reinterpret_cast<DWORD>(INVALID_HANDLE_VALUE), true, false, nullptr,
                     [](const agtsetup::test::Library& l) -> DWORD {
                         return reinterpret_cast<DWORD>(
                             l.Get<HANDLE(WINAPI*)(HANDLE)>("CmdCloseService")(INVALID_HANDLE_VALUE));
                     }});
    for (const char* name : {"CmdDllRegisterServer", "CmdDllUnregisterServer"}) {
        calls.push_back({name, kMinusOne16, false, false, nullptr, [name, &regDir](const agtsetup::test::Library& l) -> DWORD {
                             return l.Get<Register>(name)("hvxregtest.dll", regDir.c_str());
                         }});
    }
    calls.push_back({"RegDBDeleteKeyValue", kMinusOne16, false, false,
                     [] { stage::SetString(HKEY_CURRENT_USER, kRegTest + "\\Sweep", "Value", "x"); },
                     [](const agtsetup::test::Library& l) -> DWORD {
                         return l.Get<DeleteValue>("RegDBDeleteKeyValue")(HKEY_CURRENT_USER,
                                                                          (kRegTest + "\\Sweep").c_str(), "Value");
                     }});

    // The hooks, each on a freshly staged machine.
    calls.push_back({"InstInitialize(0,1)", kRefused, false, false, stageHooks, [](const agtsetup::test::Library& l) -> DWORD {
                         return static_cast<DWORD>(l.Get<LONG(WINAPI*)(LONG, LONG)>("InstInitialize")(0, 1));
                     }});
    calls.push_back({"InstInitialize(1,0)", kRefused, false, false, stageHooks, [](const agtsetup::test::Library& l) -> DWORD {
                         return static_cast<DWORD>(l.Get<LONG(WINAPI*)(LONG, LONG)>("InstInitialize")(1, 0));
                     }});
    for (const char* name : {"UninstInitialize", "UninstUnInitialize"}) {
        calls.push_back({name, kRefused, false, false, stageHooks, [name](const agtsetup::test::Library& l) -> DWORD {
                             return static_cast<DWORD>(l.Get<Uninst>(name)(nullptr, nullptr, 0));
                         }});
    }

    // Registration, default settings, program folder, INF date.
    calls.push_back({"InstallIntelDmiSP", kStatusFail, false, true,
                     [&] { stage::SetString(HKLM, kCv + "\\App Paths\\HvxAlert.exe", "Path", kRoot + "\\Alert"); },
                     [&](const agtsetup::test::Library& l) -> DWORD {
                         return l.Get<Named>("InstallIntelDmiSP")((kRoot + "\\DMI").c_str());
                     }});
    calls.push_back({"InstallIntelDmiBrowser", kStatusFail, false, false, nullptr, [&](const agtsetup::test::Library& l) -> DWORD {
                         return l.Get<Named>("InstallIntelDmiBrowser")((kRoot + "\\Browser").c_str());
                     }});
    calls.push_back({"InstallDefaultIni", 0, true, false,
                     [&] {
                         stage::MakeFile(ini,
                                         "[SYSTEM]\r\nPrimaryUserName=Help Desk\r\nLocation=Building 2\r\n"
                                         "HideTaskbarIcon=TRUE\r\n[ALERTS]\r\nPoll=REG_DWORD,3c\r\n"
                                         "Message=SECTION,Text\r\nPlain=text\r\n[Text]\r\nFirst\r\n;\r\nLast\r\n"
                                         "[SNMP.Community]\r\n1=public\r\n[SNMP.public]\r\n1=mgmt.example\r\n");
                     },
                     [&](const agtsetup::test::Library& l) -> DWORD { return l.Get<Named>("InstallDefaultIni")(ini.c_str()); }});
    calls.push_back({"CmdDeleteProgramFolder", 1, true, false, StageProgramFolder, [](const agtsetup::test::Library& l) -> DWORD {
                         return l.Get<Named>("CmdDeleteProgramFolder")("Sweep.lnk");
                     }});
    calls.push_back({"DoNet2HVXInfUpdate", 1, true, false, nullptr, [](const agtsetup::test::Library& l) -> DWORD {
                         return l.Get<Probe>("DoNet2HVXInfUpdate")();
                     }});

    for (const Call& c : calls) {
        if (!Selected(c.name)) continue;
        // A staged call on the machine as it was, then staged for it; the
        // others from where the last one left it.
        auto stageCall = [&] {
            if (!c.stage && !c.services) return;
            base.Reset(c.services);
            if (c.stage) c.stage();
        };
        stageCall();
        arm(0);
        const DWORD unfailed = c.run(*lib);
        const LONG total = count();
        const std::string clean = Effects(c.services);
        if (c.fixed) {
            EXPECT_EQ(unfailed, c.failure) << c.name << ": no allocation failed";
        }
        int tried = 0;
        for (long n = 1; n <= total; ++n) {
            stageCall();
            arm(n);
            const DWORD got = c.run(*lib);
            const LONG made = count();
            arm(0);
            if (made < n) continue;  // this time the call made fewer allocations
            ++tried;
            const std::string at = c.name + ": allocation " + std::to_string(n) + " of " + std::to_string(total);
            EXPECT_EQ(got, c.failure) << at << " failed";
            EXPECT_EQ(HeldOpen(), "") << at << " failed: still open";
            // The same call again, nothing failing: as if the failed one had
            // never been made.
            EXPECT_EQ(c.run(*lib), unfailed) << at << " failed, then the call was made again";
            const std::string again = Effects(c.services);
            EXPECT_EQ(again, clean) << at << " failed, then the call was made again: "
                                    << FirstDifference(clean, again);
        }
        allocfail::WineReport((c.name + (win9x ? " (win98)" : " (nt40)")).c_str(), total, tried);
    }
    noPause.reset();
    agtsetup::test::ReleaseServingImage(lib);

    // Leave the machine as it was.
    base.Reset(true);
}

// The restart delete of a file in use: a DLL of the group's folder that
// this process has loaded cannot be deleted but can be renamed (to a "~De"
// name that goes at the restart; its folder, not empty then, too). At every
// failing allocation the file keeps its name, or every temporary name it
// (or its folder) took is deleted at the restart: nothing is left under a
// name that nothing will remove.
TEST(AllocationFailure, FileInUseKeepsItsNameOrIsScheduled) {
    if (!Selected("CmdDeleteProgramFolder(in use)")) GTEST_SKIP() << "not in HVX_SWEEP";
    Baseline base;
    base.Take();
    agtsetup::test::Library* lib = agtsetup::test::LoadServingImage(hvximg::BuildImage("desktop"));
    ASSERT_NE(lib, nullptr) << GetLastError();
    auto arm = lib->Get<Arm>("hvx_fault_arm");
    auto count = lib->Get<Count>("hvx_fault_count");
    ASSERT_TRUE(arm && count) << "not the fault-injecting twin: " << agtsetup::test::DistDir();
    // Windows 95/98 keep the group in the default user's start menu.
    const auto shell98 = stage::GetString(HKEY_USERS, ".Default\\" + kCv + "\\Explorer\\Shell Folders", "Programs");
    const std::string programs =
        !agtsetup::test::IsWin9xPersonality() ? ProgramsFolder() : shell98 ? *shell98 : stage::WinDir() + "\\Start Menu\\Programs";
    const std::string group = programs + "\\Halvex Information Center";
    const std::string item = group + "\\Held.dll";
    // The "~De" names in `dir` (and one folder level below) with no restart
    // delete, and every such name into `all`.
    std::function<std::string(const std::string&, const std::string&, std::vector<std::string>*, int)> unscheduled =
        [&](const std::string& dir, const std::string& schedule, std::vector<std::string>* all, int depth) {
            std::string left;
            WIN32_FIND_DATAA fd;
            HANDLE h = FindFirstFileA((dir + "\\~De*").c_str(), &fd);
            if (h == INVALID_HANDLE_VALUE) return left;
            do {
                const std::string path = dir + "\\" + fd.cFileName;
                if (all) all->push_back(path);
                std::string name = fd.cFileName;
                for (char& ch : name) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
                if (schedule.find(name) == std::string::npos) left += " " + path;
                if (depth > 0 && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    left += unscheduled(path, schedule, nullptr, depth - 1);
            } while (FindNextFileA(h, &fd));
            FindClose(h);
            return left;
        };
    auto check = [&](std::vector<std::string>* all) {
        std::string schedule = stage::PendingRenames();
        if (stage::Exists(Baseline::Wininit())) schedule += stage::ReadFile(Baseline::Wininit());
        for (char& ch : schedule) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
        return unscheduled(programs, schedule, all, 1) + unscheduled(group, schedule, all, 0);
    };
    std::vector<std::string> before;
    check(&before);
    HMODULE held = nullptr;
    auto reset = [&] {
        if (held) FreeLibrary(held);
        held = nullptr;
        stage::RemoveTree(group);
        std::vector<std::string> names;
        check(&names);
        for (const std::string& n : names)
            if (std::find(before.begin(), before.end(), n) == before.end()) {
                stage::RemoveTree(n);
                SetFileAttributesA(n.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(n.c_str());
            }
        base.Reset(false);
    };
    auto run = [&](long n) {
        reset();
        stage::MakeDirs(group);
        CopyFileA((stage::SysDir() + "\\version.dll").c_str(), item.c_str(), FALSE);
        held = LoadLibraryA(item.c_str());
        arm(n);
        lib->Get<Named>("CmdDeleteProgramFolder")("Held.dll");
        const LONG made = count();
        arm(0);
        return made;
    };
    const LONG total = run(0);
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(stage::Exists(item)) << "the clean call renames the DLL in use";
    EXPECT_EQ(check(nullptr), "") << "clean call";
    int tried = 0;
    for (long n = 1; n <= total; ++n) {
        if (run(n) < n) continue;
        ++tried;
        EXPECT_EQ(check(nullptr), "") << "allocation " << n << " of " << total << " failed: not scheduled";
    }
    reset();
    agtsetup::test::ReleaseServingImage(lib);
    allocfail::WineReport(agtsetup::test::IsWin9xPersonality() ? "CmdDeleteProgramFolder(in use) (win98)"
                                                       : "CmdDeleteProgramFolder(in use) (nt40)",
                          total, tried);
}

}  // namespace
