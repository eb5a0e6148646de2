// Stand-in for an installer that ends while agtsetup is loaded and another
// of its threads runs:
//   agtsetup_exit_child bare|exit|free [library] [event]
// bare loads no library; exit loads the library and ends the process with
// ExitProcess; free unloads the library first. The other thread computes
// without end. With an event name the event is set just before the end
// (with free: before the unload); the exit benchmark times the end of the
// process from there. Exit code 7; 2 when the library does not load; 100
// for bad arguments; 125 on a breach of the era check before the end.
#include <windows.h>

#include <cstring>

#include "eracheck.h"

namespace {

volatile unsigned long g_spins = 0;

DWORD WINAPI Spin(LPVOID) {
    for (;;) ++g_spins;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 100;
    const bool bare = std::strcmp(argv[1], "bare") == 0, unload = std::strcmp(argv[1], "free") == 0;
    if (!bare && !unload && std::strcmp(argv[1], "exit") != 0) return 100;
    int next = 2;
    HMODULE lib = nullptr;
    if (!bare) {
        if (argc < 3) return 100;
        lib = LoadLibraryA(argv[2]);
        if (!lib) return 2;
        hvx::eracheck::Install(lib);
        next = 3;
    }
    HANDLE ready = argc > next ? OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[next]) : nullptr;
    if (!CreateThread(nullptr, 0, Spin, nullptr, 0, nullptr)) return 3;
    while (g_spins == 0) Sleep(1);  // the other thread runs
    if (ready) SetEvent(ready);
    if (unload) FreeLibrary(lib);
    ExitProcess(hvx::eracheck::Verdict(7));
}
