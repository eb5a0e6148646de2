// A process that ends with ExitProcess while agtsetup.dll is loaded and
// another thread runs: the library's detach then makes no service manager
// call. On Windows NT the setup driver's service, installed at load, is
// still registered afterwards; an unload by FreeLibrary before the end
// removes it. Under both personalities the process ends with its own exit
// code. (How long the end takes is measured by bench/agtexit.)
#include <string>

#include "cleanup_stage.h"
#include "wine_support.h"

using agtsetup::test::IsWin9xPersonality;

namespace {

constexpr char kChild[] = "agtsetup_exit_child.exe";
constexpr char kDriverService[] = "HVXSETUP.SYS";

// Runs the child with this test's personality; its exit code.
DWORD RunChild(const std::string& args) {
    const std::string key = std::string("Software\\Wine\\AppDefaults\\") + kChild;
    HKEY k;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) == 0) {
        const char* os = IsWin9xPersonality() ? "win98" : "nt40";
        RegSetValueExA(k, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(os), 6);
        RegCloseKey(k);
    }
    std::string exe = agtsetup::test::ExeDir() + "\\" + kChild;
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
    agtsetup::test::Library lib;
    ASSERT_TRUE(lib.Stage());
    const std::string dll = "\"" + lib.folder() + "\\agtsetup.dll\"";
    const bool nt = !IsWin9xPersonality();
    if (nt) stage::DropService(kDriverService);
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
        if (nt) {
            EXPECT_EQ(stage::ServiceThere(kDriverService), r.registered) << r.mode;
        }
    }
    if (nt) stage::DropService(kDriverService);
}

}  // namespace
