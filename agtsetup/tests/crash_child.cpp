// agtsetup_crash_child <agtsetup.dll> <call> <crashAt> <log> [argument]:
// runs one export of the library with its file and registry operations
// counted through its import table, and ends the process with
// TerminateProcess just before operation number `crashAt`, as a crash or
// a power cut ends an installer. With `crashAt` 0 the call runs whole and
// `log` gets, one a line, the operations a crash before which leaves a
// state of its own: the first, and each one after an operation that
// changed something; its last line is the number of operations. Calls: "inst" (InstInitialize(1, 0)), "folder"
// (CmdDeleteProgramFolder(argument)), "ini" (InstallDefaultIni(argument)).
// Waits and programs are stood in for: Sleep returns at once and no
// program starts, so that a run takes no time of its own.
// Exit code: 3 ended, 0 the call ran whole, 100 the library or the call
// cannot be used.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>
#include <type_traits>
#include <vector>

#include "import_hook.h"

namespace {

long g_ops = 0;
long g_crashAt = 0;
std::string g_points;

// Before each counted operation: the end of the process at the chosen one.
void Before() {
    if (++g_ops == g_crashAt) TerminateProcess(GetCurrentProcess(), 3);
}
// After it: a crash before the next operation finds another state when
// this one changed something.
void After(bool changed) {
    if (changed) g_points += std::to_string(g_ops + 1) + "\n";
}

template <int Id, typename F> struct Counted;
template <int Id, typename R, typename... A> struct Counted<Id, R(WINAPI*)(A...)> {
    static inline R(WINAPI* original)(A...) = nullptr;
    static R WINAPI Call(A... a) {
        Before();
        R r = original(a...);
        After(Changed(r));
        return r;
    }
    static bool Changed(R r) {
        if constexpr (std::is_same_v<R, LONG>) return r == ERROR_SUCCESS;
        else if constexpr (std::is_same_v<R, HANDLE>) return r != INVALID_HANDLE_VALUE;
        else return r != 0;
    }
};

// The hooks stay in place for the life of the process.
std::vector<std::unique_ptr<agtsetup::test::ImportHook>> g_hooks;

void Replace(HMODULE lib, const char* dll, const char* name, void* with) {
    g_hooks.push_back(std::make_unique<agtsetup::test::ImportHook>(lib, dll, name, with));
}

template <int Id, typename F> void Count(HMODULE lib, const char* dll, const char* name, F) {
    Replace(lib, dll, name, reinterpret_cast<void*>(&Counted<Id, F>::Call));
    Counted<Id, F>::original = reinterpret_cast<F>(g_hooks.back()->saved);
}

// Reading a file changes nothing.
HANDLE WINAPI CountedCreateFile(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD how,
                                DWORD flags, HANDLE tmpl) {
    Before();
    HANDLE h = CreateFileA(path, access, share, sa, how, flags, tmpl);
    After(h != INVALID_HANDLE_VALUE && ((access & GENERIC_WRITE) || how != OPEN_EXISTING));
    return h;
}

void WINAPI NoSleep(DWORD) {}

BOOL WINAPI NoProgram(LPCSTR, LPSTR, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID, LPCSTR,
                      LPSTARTUPINFOA, LPPROCESS_INFORMATION) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return 100;
    HMODULE lib = LoadLibraryA(argv[1]);
    if (!lib) return 100;
    const std::string call = argv[2];
    g_crashAt = std::atol(argv[3]);
    const char* k32 = "KERNEL32.dll";
    const char* adv = "ADVAPI32.dll";
    Replace(lib, k32, "CreateFileA", reinterpret_cast<void*>(&CountedCreateFile));
    Count<1>(lib, k32, "WriteFile", &WriteFile);
    Count<2>(lib, k32, "FlushFileBuffers", &FlushFileBuffers);
    Count<3>(lib, k32, "DeleteFileA", &DeleteFileA);
    Count<4>(lib, k32, "MoveFileA", &MoveFileA);
    Count<5>(lib, k32, "MoveFileExA", &MoveFileExA);
    Count<6>(lib, k32, "SetFileAttributesA", &SetFileAttributesA);
    Count<7>(lib, k32, "RemoveDirectoryA", &RemoveDirectoryA);
    Count<9>(lib, adv, "RegCreateKeyExA", &RegCreateKeyExA);
    Count<10>(lib, adv, "RegSetValueExA", &RegSetValueExA);
    Count<11>(lib, adv, "RegDeleteKeyA", &RegDeleteKeyA);
    Count<12>(lib, adv, "RegDeleteValueA", &RegDeleteValueA);
    Replace(lib, k32, "Sleep", reinterpret_cast<void*>(&NoSleep));
    Replace(lib, k32, "CreateProcessA", reinterpret_cast<void*>(&NoProgram));

    g_points = "1\n";
    const char* argument = argc > 5 ? argv[5] : "";
    if (call == "inst") {
        auto fn = reinterpret_cast<LONG(WINAPI*)(LONG, LONG)>(
            reinterpret_cast<void*>(GetProcAddress(lib, "InstInitialize")));
        if (!fn) return 100;
        fn(1, 0);
    } else if (call == "uninst" || call == "uninst2") {
        auto fn = reinterpret_cast<LONG(WINAPI*)(HWND, HINSTANCE, LONG)>(reinterpret_cast<void*>(
            GetProcAddress(lib, call == "uninst" ? "UninstInitialize" : "UninstUnInitialize")));
        if (!fn) return 100;
        fn(nullptr, nullptr, 0);
    } else if (call == "folder" || call == "ini") {
        auto fn = reinterpret_cast<WORD(WINAPI*)(const char*)>(reinterpret_cast<void*>(
            GetProcAddress(lib, call == "folder" ? "CmdDeleteProgramFolder" : "InstallDefaultIni")));
        if (!fn) return 100;
        fn(argument);
    } else {
        return 100;
    }
    if (g_crashAt == 0) {
        FILE* log = std::fopen(argv[4], "wb");
        if (!log) return 100;
        // The crash points, then the number of operations.
        std::fputs((g_points + std::to_string(g_ops) + "\n").c_str(), log);
        std::fclose(log);
    }
    return 0;
}
