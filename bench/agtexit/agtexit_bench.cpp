// The end of an installer process under Wine: agtsetup_exit_child loads
// agtsetup.dll (from %HVX_DIST%, staged with the setup driver stand-in),
// starts a thread that keeps running and calls ExitProcess; the time from
// just before ExitProcess (an event the child sets) until its process
// handle is signalled is compared with the same child that loaded no
// library. For scale, the child that unloads the library with FreeLibrary
// before it ends is timed too (the unload stops and deletes the setup
// driver's service on Windows NT, with its pauses).
//   agtexit_bench [runs]      (run it with wine-run --os nt40|win98)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cleanup_stage.h"

namespace {

using stage::DistDir;
using stage::ExeDir;

double Ms(LONGLONG ticks) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(f.QuadPart);
}

// Milliseconds from the child's event to the end of its process; < 0 when
// the run failed.
double TimeEnd(const std::string& exe, const std::string& args) {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "HvxAgtExitBenchReady");
    std::string line = "\"" + exe + "\" " + args + " HvxAgtExitBenchReady";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    double ms = -1;
    if (ready && CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        HANDLE both[2] = {ready, pi.hProcess};
        if (WaitForMultipleObjects(2, both, FALSE, 120000) == WAIT_OBJECT_0) {
            LARGE_INTEGER t0, t1;
            QueryPerformanceCounter(&t0);
            if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0) {
                QueryPerformanceCounter(&t1);
                DWORD code = 0;
                GetExitCodeProcess(pi.hProcess, &code);
                if (code == 7) ms = Ms(t1.QuadPart - t0.QuadPart);
            }
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
    if (ready) CloseHandle(ready);
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const bool nt = stage::IsNt();
    const char* os = nt ? "nt40" : "win98";

    // The library with the driver stand-in in a folder of its own.
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    std::string stage = std::string(temp) + "hvx-agtexit";
    CreateDirectoryA(stage.c_str(), nullptr);
    std::string dll = stage + "\\agtsetup.dll";
    if (!CopyFileA((DistDir() + "\\agtsetup.dll").c_str(), dll.c_str(), FALSE)) {
        std::printf("agtexit_bench: no %s\\agtsetup.dll\n", DistDir().c_str());
        return 1;
    }
    CopyFileA((ExeDir() + "\\HVXSETUP.SYS").c_str(), (stage + "\\HVXSETUP.SYS").c_str(), FALSE);

    // The child runs with this program's personality.
    const char* key = "Software\\Wine\\AppDefaults\\agtsetup_exit_child.exe";
    HKEY k;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) == 0) {
        RegSetValueExA(k, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(os), 6);
        RegCloseKey(k);
    }
    const std::string child = ExeDir() + "\\agtsetup_exit_child.exe";
    const std::string lib = "\"" + dll + "\"";

    std::vector<double> bare, loaded, unloaded;
    TimeEnd(child, "bare");  // warm-up of both sides
    TimeEnd(child, "exit " + lib);
    bool failed = false;
    for (int i = 0; i < runs; ++i) {
        // In turn, so both sides see the same load on the machine.
        double b = TimeEnd(child, "bare"), l = TimeEnd(child, "exit " + lib);
        failed = failed || b < 0 || l < 0;
        bare.push_back(b);
        loaded.push_back(l);
    }
    for (int i = 0; i < 2; ++i) unloaded.push_back(TimeEnd(child, "free " + lib));
    RegDeleteKeyA(HKEY_CURRENT_USER, key);
    if (nt) stage::DropService("HVXSETUP.SYS");
    DeleteFileA(dll.c_str());
    DeleteFileA((stage + "\\HVXSETUP.SYS").c_str());
    RemoveDirectoryA(stage.c_str());
    if (failed) {
        std::printf("agtexit_bench: a child run failed\n");
        return 1;
    }

    double b = Median(bare), l = Median(loaded), u = Median(unloaded);
    std::printf("%s: end of the process after ExitProcess, another thread running (median of %d runs)\n", os, runs);
    std::printf("  no library                 %9.1f ms\n", b);
    std::printf("  agtsetup loaded            %9.1f ms\n", l);
    std::printf("  agtsetup unloaded first    %9.1f ms (FreeLibrary, then ExitProcess: the unload's work)\n", u);
    std::printf("  difference                 %9.1f ms\n", l - b);
    std::printf("RESULT agtexit_%s %.2f end of a process with agtsetup loaded and a thread running / with no library "
                "(Wine, %s; %.1f ms against %.1f ms)\n",
                os, b > 0 ? l / b : 0.0, os, l, b);
    return 0;
}
