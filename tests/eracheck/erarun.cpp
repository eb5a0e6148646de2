// erarun <command line>
//
// Runs the command line that follows its own name, as given, under the era
// check (eracheck.dll beside erarun.exe, see eracheck.h): same program,
// arguments, standard handles and environment. Exits with the program's
// exit code; when the check found a breach, or could not be put in place,
// it prints each as "era check: ..." on standard error and exits 125.
#include <windows.h>

#include <string>

#include "eracheck.h"

namespace {

// The rest of the command line after its first word (the Microsoft C
// rules for the program name: quoted, or up to the first blank).
char* AfterProgramName(char* line) {
    if (*line == '"') {
        ++line;
        while (*line && *line != '"') ++line;
        if (*line) ++line;
    } else {
        while (*line && *line != ' ' && *line != '\t') ++line;
    }
    while (*line == ' ' || *line == '\t') ++line;
    return line;
}

void Say(const std::string& text) {
    std::string line = "era check: " + text + "\r\n";
    DWORD put = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &put, nullptr);
}

}  // namespace

int main() {
    std::string line = AfterProgramName(GetCommandLineA());
    if (line.empty()) {
        Say("usage: erarun <program> [arguments...]");
        return 125;
    }
    char self[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, self, sizeof self);
    std::string dll(self, n);
    dll = dll.substr(0, dll.find_last_of('\\') + 1) + "eracheck.dll";
    char tmp[MAX_PATH], log[MAX_PATH];
    GetTempPathA(sizeof tmp, tmp);
    if (!GetTempFileNameA(tmp, "era", 0, log)) {
        Say("no temporary file for the log");
        return 125;
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!hvx::eracheck::StartChecked(nullptr, line.data(), TRUE, 0, &si, &pi, dll.c_str(), log)) {
        Say("could not start " + line + " under the check");
        DeleteFileA(log);
        return 125;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 125;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    std::string text;
    HANDLE f = CreateFileA(log, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        char buf[4096];
        DWORD got = 0;
        while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got) text.append(buf, got);
        CloseHandle(f);
    }
    DeleteFileA(log);
    bool installed = false, breach = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string one = text.substr(at, end - at);
        at = end + 1;
        if (one == "#installed") {
            installed = true;
        } else if (!one.empty()) {
            breach = true;
            Say(one);
        }
    }
    if (!installed) Say("not installed in " + line);
    return installed && !breach ? static_cast<int>(code) : 125;
}
