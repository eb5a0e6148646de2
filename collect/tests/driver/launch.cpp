// launch <program> <command line> <stdout file> <stderr file> [kill after]
//
// Starts <program> the way schedulers and remote-execution tools do:
// CreateProcessA with the program as the application name and a command
// line of the arguments alone (not led by the program's name), so the
// program's argv[0] is its first argument. Its standard output and error go
// to the two files; "-" gives it a NULL handle instead (a service, a
// detached process). launch waits and exits with the program's exit code
// (255 when it cannot be started).
//
// With [kill after] (microseconds from the start) the program is ended with
// TerminateProcess at that moment if it still runs: launch then exits with
// 254. It prints the microseconds the program ran on standard output.
//
// The program runs under the era check (eracheck.dll beside launch.exe):
// a call NT 4.0 or 95 refuses is printed as "era check: ..." on launch's
// standard error, and launch exits with 125.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eracheck.h"

namespace {

HANDLE Inheritable(const char* path) {
    if (std::string(path) == "-") return nullptr;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

long long Now() {
    LARGE_INTEGER t, f;
    QueryPerformanceCounter(&t);
    QueryPerformanceFrequency(&f);
    return t.QuadPart * 1000000 / f.QuadPart;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) return 255;
    HANDLE out = Inheritable(argv[3]);
    HANDLE err = Inheritable(argv[4]);
    if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) return 255;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = out;
    si.hStdError = err;
    std::string line = argv[2];   // CreateProcessA may write into it
    PROCESS_INFORMATION pi = {};
    char dll[MAX_PATH], tmp[MAX_PATH], log[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, dll, sizeof dll);
    std::string check(dll, n);
    check = check.substr(0, check.find_last_of('\\') + 1) + "eracheck.dll";
    GetTempPathA(sizeof tmp, tmp);
    if (!GetTempFileNameA(tmp, "era", 0, log)) return 255;
    const long long start = Now();
    if (!hvx::eracheck::StartChecked(argv[1], line.data(), TRUE, 0, &si, &pi, check.c_str(), log)) {
        DeleteFileA(log);
        return 255;
    }
    bool killed = false;
    if (argc == 6) {
        const long long at = start + std::atoll(argv[5]);
        // Wait most of the way, then spin to the moment.
        for (long long left; (left = at - Now()) > 0;) {
            if (WaitForSingleObject(pi.hProcess, left > 2000 ? static_cast<DWORD>(left / 1000 - 1) : 0) ==
                WAIT_OBJECT_0)
                break;
        }
        if (WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) killed = TerminateProcess(pi.hProcess, 254);
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    const long long ran = Now() - start;
    DWORD code = 255;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (out) CloseHandle(out);
    if (err) CloseHandle(err);
    if (argc == 6) std::printf("%lld\n", ran);
    bool installed = false;
    const std::vector<std::string> breaches = hvx::eracheck::ReadLog(log, &installed);
    for (const std::string& b : breaches) std::fprintf(stderr, "era check: %s\n", b.c_str());
    if (!breaches.empty() || (!installed && !killed)) return 125;
    return killed ? 254 : static_cast<int>(code);
}
