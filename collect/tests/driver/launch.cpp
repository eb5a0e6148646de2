// launch <program> <command line> <stdout file> <stderr file>
//
// Starts <program> the way schedulers and remote-execution tools do:
// CreateProcessA with the program as the application name and a command
// line of the arguments alone (not led by the program's name), so the
// program's argv[0] is its first argument. Its standard output and error go
// to the two files; launch waits and exits with the program's exit code
// (255 when it cannot be started).
#include <windows.h>

#include <string>

namespace {

HANDLE Inheritable(const char* path) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return 255;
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
    if (!CreateProcessA(argv[1], line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
        return 255;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 255;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(out);
    CloseHandle(err);
    return static_cast<int>(code);
}
