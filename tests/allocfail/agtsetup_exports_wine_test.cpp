// The exports of agtsetup.dll's fault-injecting twin (build/ship/fault, the
// shipped runtime with hvx_fault_arm) under Wine, with the setup driver
// stand-in serving a desktop image: each call once to count its
// allocations, then with the 1st, the 2nd, ... allocation failing (every
// one up to the 40th, then about 20 spread over the rest). A call whose
// allocation failed must return its failure value; an export with a fixed
// result must return that and leave the process running. What a call
// changes on the machine is staged anew before each call. The library's
// pauses (after a service control, between the hooks' steps) are skipped.
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>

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
    const char* name;
    DWORD failure;  // what the export returns when its work failed
    bool fixed;     // the export documents this result for every call
    std::function<void()> stage;
    std::function<DWORD(const agtest::Library&)> run;
};

DWORD CallProbe(const agtest::Library& lib, const char* name) { return lib.Get<Probe>(name)(); }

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

// The program group of CmdDeleteProgramFolder with one item in it.
void StageProgramFolder() {
    auto folder = stage::GetString(HKLM, kCv + "\\Explorer\\User Shell Folders", "Common Programs");
    char path[MAX_PATH] = {};
    if (folder) ExpandEnvironmentStringsA(folder->c_str(), path, sizeof path);
    std::string programs = *path ? path : stage::WinDir() + "\\Profiles\\All Users\\Start Menu\\Programs";
    stage::MakeFile(programs + "\\Halvex Information Center\\Sweep.lnk");
}

void DropServices() {
    for (const char* s : kServices) stage::DropService(s);
}

TEST(AllocationFailure, AgtsetupExports) {
    std::vector<bool> existed;
    for (const std::string& k : kOwned) existed.push_back(stage::KeyThere(HKLM, k));
    const auto envPath = stage::GetValue(HKLM, kEnv, "Path");
    const auto pending = stage::GetValue(HKLM, kSession, "PendingFileRenameOperations");
    char processPath[32768];
    const DWORD processPathLength = GetEnvironmentVariableA("PATH", processPath, sizeof processPath);
    ASSERT_LT(processPathLength, sizeof processPath);

    // The attach (the setup driver bound, on NT its service installed): a
    // failure there fails LoadLibrary.
    {
        agtest::Library* probe = agtest::LoadServingImage(hvximg::BuildImage("desktop"));
        ASSERT_NE(probe, nullptr) << GetLastError();
        const LONG total = probe->Get<Count>("hvx_fault_count")();
        agtest::ReleaseServingImage(probe);
        const std::vector<long> points = allocfail::WinePoints(total);
        const std::string path = agtest::DistDir() + "\\agtsetup.dll";
        for (long n : points) {
            ASSERT_TRUE(agtest::WriteFileBytes(agtest::ImageFile(), hvximg::BuildImage("desktop")));
            SetEnvironmentVariableA("HVX_FAIL_ALLOC", std::to_string(n).c_str());
            HMODULE m = LoadLibraryA(path.c_str());
            SetEnvironmentVariableA("HVX_FAIL_ALLOC", nullptr);
            EXPECT_EQ(m, nullptr) << "attach: allocation " << n << " of " << total << " failed";
            if (m) FreeLibrary(m);
        }
        DeleteFileA(agtest::ImageFile().c_str());
        allocfail::WineReport("agtsetup attach", total, static_cast<int>(points.size()));
    }

    agtest::Library* lib = agtest::LoadServingImage(hvximg::BuildImage("desktop"));
    ASSERT_NE(lib, nullptr) << GetLastError();
    auto arm = lib->Get<Arm>("hvx_fault_arm");
    auto count = lib->Get<Count>("hvx_fault_count");
    ASSERT_TRUE(arm && count) << "not the fault-injecting twin: " << agtest::DistDir();
    auto noPause = std::make_unique<agtest::ImportHook>(lib->module(), "kernel32.dll", "Sleep",
                                                        reinterpret_cast<void*>(&NoPause));
    ASSERT_NE(noPause->slot, nullptr) << "agtsetup imports no Sleep";

    const std::string ini = kRoot + "\\site.ini";
    const std::string regDir = agtest::ExeDir();
    const std::string driver = agtest::ExeDir() + "\\HVXSETUP.SYS";
    const std::string image = "\"" + agtest::ExeDir() + "\\hvxsvctest.exe\"";
    // InstallIntelDmiSP sets both in this process's environment.
    auto restoreEnvironment = [&] {
        SetEnvironmentVariableA("PATH", processPath);
        SetEnvironmentVariableA("WIN32DMIPATH", nullptr);
    };

    std::vector<Call> calls;
    // The probes: IsHalvex, IsPortableFormFactor and the supported-feature
    // probes fail with 5, GetMachineId and IsWorkstation with 0.
    for (const auto& p : agtest::kProbeExports) {
        const bool zero = std::strcmp(p.name, "GetMachineId") == 0 || std::strcmp(p.name, "IsWorkstation") == 0;
        calls.push_back({p.name, zero ? 0u : kStatusFail, false, nullptr,
                         [name = p.name](const agtest::Library& l) { return CallProbe(l, name); }});
    }
    calls.push_back({"GetHalvexKRVId", kStatusFail, false, nullptr, [](const agtest::Library& l) -> DWORD {
                         BYTE krv[16];
                         return l.Get<WORD(WINAPI*)(BYTE*)>("GetHalvexKRVId")(krv);
                     }});
    calls.push_back({"IsAdministrator", kStatusFail, false, nullptr,
                     [](const agtest::Library& l) { return CallProbe(l, "IsAdministrator"); }});
    calls.push_back({"Hvx32GetOsBuildNumber", 0, false, nullptr, [](const agtest::Library& l) -> DWORD {
                         return l.Get<DWORD(WINAPI*)()>("Hvx32GetOsBuildNumber")();
                     }});

    // The service commands; each install creates its service anew.
    calls.push_back({"CmdInstallServiceAdvanced", kStatusFail, false, DropServices,
                     [&](const agtest::Library& l) -> DWORD {
                         DWORD tag = 0;
                         return l.Get<InstallAdvanced>("CmdInstallServiceAdvanced")(
                             "HvxSweepSvc", "Halvex sweep service", image.c_str(), "RPCSS;EventLog",
                             SERVICE_DEMAND_START, SERVICE_WIN32_OWN_PROCESS, SERVICE_ALL_ACCESS,
                             SERVICE_ERROR_NORMAL, "Extended base", &tag, "", "");
                     }});
    calls.push_back({"CmdInstallServiceEx", kStatusFail, false, DropServices,
                     [&](const agtest::Library& l) -> DWORD {
                         return l.Get<InstallEx>("CmdInstallServiceEx")("HvxSweepSvc", "Halvex sweep service",
                                                                        image.c_str(), "RPCSS", SERVICE_DEMAND_START,
                                                                        SERVICE_WIN32_OWN_PROCESS);
                     }});
    calls.push_back({"CmdInstallService", kStatusFail, false, DropServices, [&](const agtest::Library& l) -> DWORD {
                         return l.Get<Install>("CmdInstallService")("HvxSweepDrv", driver.c_str(),
                                                                    SERVICE_DEMAND_START);
                     }});
    for (const char* name : {"CmdStartService", "CmdStopService", "CmdDeleteService"}) {
        calls.push_back({name, kStatusFail, false, nullptr, [name](const agtest::Library& l) -> DWORD {
                             return l.Get<Named>(name)("HvxNoSuchService");
                         }});
    }
    calls.push_back({"CmdOpenService", reinterpret_cast<DWORD>(INVALID_HANDLE_VALUE), false, nullptr,
                     [](const agtest::Library& l) -> DWORD {
                         HANDLE h = l.Get<HANDLE(WINAPI*)(const char*)>("CmdOpenService")(HVX_CTL_DEVICE);
                         if (h != INVALID_HANDLE_VALUE && h) CloseHandle(h);
                         return reinterpret_cast<DWORD>(h);
                     }});
    calls.push_back({"CmdCloseService", reinterpret_cast<DWORD>(INVALID_HANDLE_VALUE), true, nullptr,
                     [](const agtest::Library& l) -> DWORD {
                         return reinterpret_cast<DWORD>(
                             l.Get<HANDLE(WINAPI*)(HANDLE)>("CmdCloseService")(INVALID_HANDLE_VALUE));
                     }});
    for (const char* name : {"CmdDllRegisterServer", "CmdDllUnregisterServer"}) {
        calls.push_back({name, kMinusOne16, false, nullptr, [name, &regDir](const agtest::Library& l) -> DWORD {
                             return l.Get<Register>(name)("hvxregtest.dll", regDir.c_str());
                         }});
    }
    calls.push_back({"RegDBDeleteKeyValue", kMinusOne16, false,
                     [] { stage::SetString(HKEY_CURRENT_USER, kRegTest + "\\Sweep", "Value", "x"); },
                     [](const agtest::Library& l) -> DWORD {
                         return l.Get<DeleteValue>("RegDBDeleteKeyValue")(HKEY_CURRENT_USER,
                                                                          (kRegTest + "\\Sweep").c_str(), "Value");
                     }});

    // The hooks, each on a freshly staged machine.
    calls.push_back({"InstInitialize(0, 1)", kRefused, false, StageMachine, [](const agtest::Library& l) -> DWORD {
                         return static_cast<DWORD>(l.Get<LONG(WINAPI*)(LONG, LONG)>("InstInitialize")(0, 1));
                     }});
    calls.push_back({"InstInitialize(1, 0)", kRefused, false, StageMachine, [](const agtest::Library& l) -> DWORD {
                         return static_cast<DWORD>(l.Get<LONG(WINAPI*)(LONG, LONG)>("InstInitialize")(1, 0));
                     }});
    for (const char* name : {"UninstInitialize", "UninstUnInitialize"}) {
        calls.push_back({name, kRefused, false, StageMachine, [name](const agtest::Library& l) -> DWORD {
                             return static_cast<DWORD>(l.Get<Uninst>(name)(nullptr, nullptr, 0));
                         }});
    }

    // Registration, default settings, program folder, INF date.
    calls.push_back({"InstallIntelDmiSP", kStatusFail, false,
                     [&] {
                         DropServices();
                         restoreEnvironment();
                         stage::SetString(HKLM, kCv + "\\App Paths\\HvxAlert.exe", "Path", kRoot + "\\Alert");
                     },
                     [&](const agtest::Library& l) -> DWORD {
                         return l.Get<Named>("InstallIntelDmiSP")((kRoot + "\\DMI").c_str());
                     }});
    calls.push_back({"InstallIntelDmiBrowser", kStatusFail, false, nullptr, [&](const agtest::Library& l) -> DWORD {
                         return l.Get<Named>("InstallIntelDmiBrowser")((kRoot + "\\Browser").c_str());
                     }});
    calls.push_back({"InstallDefaultIni", 0, true,
                     [&] {
                         stage::MakeFile(ini,
                                         "[SYSTEM]\r\nPrimaryUserName=Help Desk\r\nLocation=Building 2\r\n"
                                         "HideTaskbarIcon=TRUE\r\n[ALERTS]\r\nPoll=REG_DWORD,3c\r\n"
                                         "Message=SECTION,Text\r\nPlain=text\r\n[Text]\r\nFirst\r\n;\r\nLast\r\n"
                                         "[SNMP.Community]\r\n1=public\r\n[SNMP.public]\r\n1=mgmt.example\r\n");
                     },
                     [&](const agtest::Library& l) -> DWORD { return l.Get<Named>("InstallDefaultIni")(ini.c_str()); }});
    calls.push_back({"CmdDeleteProgramFolder", 1, true, StageProgramFolder, [](const agtest::Library& l) -> DWORD {
                         return l.Get<Named>("CmdDeleteProgramFolder")("Sweep.lnk");
                     }});
    calls.push_back({"DoNet2HVXInfUpdate", 1, true, nullptr, [](const agtest::Library& l) -> DWORD {
                         return l.Get<Probe>("DoNet2HVXInfUpdate")();
                     }});

    for (const Call& c : calls) {
        if (c.stage) c.stage();
        arm(0);
        const DWORD unfailed = c.run(*lib);
        const LONG total = count();
        if (c.fixed) {
            EXPECT_EQ(unfailed, c.failure) << c.name << ": no allocation failed";
        }
        int tried = 0;
        for (long n : allocfail::WinePoints(total)) {
            if (c.stage) c.stage();
            arm(n);
            const DWORD got = c.run(*lib);
            const LONG made = count();
            arm(0);
            if (made < n) continue;  // this time the call made fewer allocations
            ++tried;
            EXPECT_EQ(got, c.failure) << c.name << ": allocation " << n << " of " << total << " failed";
        }
        allocfail::WineReport(c.name, total, tried);
    }
    noPause.reset();
    agtest::ReleaseServingImage(lib);

    // Leave the machine as it was.
    DropServices();
    restoreEnvironment();
    stage::RemoveTree(kRoot);
    stage::DeleteValue(HKLM, kEnv, "WIN32DMIPATH");
    for (const auto& [key, name, value] : {std::tuple{kEnv, "Path", envPath},
                                           std::tuple{kSession, "PendingFileRenameOperations", pending}}) {
        stage::DeleteValue(HKLM, key, name);
        if (value) {
            HKEY k;
            if (RegOpenKeyExA(HKLM, key.c_str(), 0, KEY_ALL_ACCESS, &k) == 0) {
                RegSetValueExA(k, name, 0, value->type, reinterpret_cast<const BYTE*>(value->data.data()),
                               static_cast<DWORD>(value->data.size()));
                RegCloseKey(k);
            }
        }
    }
    for (size_t i = std::size(kOwned); i-- > 0;)
        if (!existed[i]) stage::DeleteTree(HKLM, kOwned[i]);
    stage::DeleteTree(HKEY_CURRENT_USER, kRegTest);
}

}  // namespace
