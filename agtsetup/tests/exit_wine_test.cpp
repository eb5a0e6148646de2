// A process that ends with ExitProcess while agtsetup.dll is loaded and
// another thread runs: the library's detach then makes no service manager
// call. On Windows NT the setup driver's service, installed at load, is
// still registered afterwards; an unload by FreeLibrary before the end
// removes it. Under both personalities the process ends with its own exit
// code. (How long the end takes is measured by bench/agtexit.)
#include <string>

#include "wine_support.h"

using agtest::IsWin9xPersonality;

namespace {

constexpr char kChild[] = "agtsetup_exit_child.exe";
constexpr char kDriverService[] = "HVXSETUP.SYS";

bool ServiceThere(const char* name) {
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE s = scm ? OpenServiceA(scm, name, SERVICE_QUERY_STATUS) : nullptr;
    if (s) CloseServiceHandle(s);
    if (scm) CloseServiceHandle(scm);
    return s != nullptr;
}

// Stops and deletes the service and waits until it is gone.
void DropService(const char* name) {
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!scm) return;
    if (SC_HANDLE s = OpenServiceA(scm, name, SERVICE_ALL_ACCESS)) {
        SERVICE_STATUS st;
        ControlService(s, SERVICE_CONTROL_STOP, &st);
        DeleteService(s);
        CloseServiceHandle(s);
    }
    CloseServiceHandle(scm);
    for (int i = 0; i < 100 && ServiceThere(name); ++i) Sleep(100);
}

// Runs the child with this test's personality; its exit code.
DWORD RunChild(const std::string& args) {
    const std::string key = std::string("Software\\Wine\\AppDefaults\\") + kChild;
    HKEY k;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) == 0) {
        const char* os = IsWin9xPersonality() ? "win98" : "nt40";
        RegSetValueExA(k, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(os), 6);
        RegCloseKey(k);
    }
    std::string exe = agtest::ExeDir() + "\\" + kChild;
    std::string line = "\"" + exe + "\" " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    DWORD code = 0xdeadbeef;
    if (CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        // Not a measure: only that the end comes at all.
        if (WaitForSingleObject(pi.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 0xdead);
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, key.c_str());
    return code;
}

TEST(ProcessEnd, NoServiceWorkWhenTheProcessEnds) {
    agtest::Library lib;
    ASSERT_TRUE(lib.Stage());
    const std::string dll = "\"" + lib.folder() + "\\agtsetup.dll\"";
    const bool nt = !IsWin9xPersonality();
    if (nt) DropService(kDriverService);
    // mode, the driver's service registered afterwards (NT)
    struct Row {
        const char* mode;
        bool registered;
    } rows[] = {
        {"bare", false},
        {"free", false},  // the unload stops and deletes the service
        {"exit", true},   // the end of the process leaves it
    };
    for (const Row& r : rows) {
        std::string args = std::string(r.mode) + (std::string(r.mode) == "bare" ? "" : " " + dll);
        EXPECT_EQ(RunChild(args), 7u) << r.mode;
        if (nt) EXPECT_EQ(ServiceThere(kDriverService), r.registered) << r.mode;
    }
    if (nt) DropService(kDriverService);
}

}  // namespace
