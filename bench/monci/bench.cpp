// Round trip of a get command through the command window thread (DmiCiInvoke,
// window message, processing, response callback) against a direct
// CiGetAttribute1x call for the same attribute, side by side in one run.
//
//   monci_bench [iterations]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "provider.h"

using namespace dmisp;

namespace {

HANDLE g_answered = nullptr;
void WINAPI on_response(void*) { SetEvent(g_answered); }

double seconds(LARGE_INTEGER a, LARGE_INTEGER b, LARGE_INTEGER f) {
    return static_cast<double>(b.QuadPart - a.QuadPart) / static_cast<double>(f.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
    Library lib;
    if (!lib.load()) {
        std::fprintf(stderr, "monci_bench: cannot load monci.dll\n");
        return 2;
    }
    // The library's trace lines go to a scratch file, not to the console
    // (nor to NUL, which under Wine costs about a millisecond a line).
    char trace[MAX_PATH];
    GetTempPathA(sizeof trace, trace);
    lstrcatA(trace, "monci_bench_trace.txt");
    std::freopen(trace, "w", stdout);
    g_answered = CreateEventA(nullptr, FALSE, FALSE, nullptr);

    Command c(0x300, 1);
    c.attribute(3, 2, {1});
    c.block()->callback = on_response;
    DWORD key = 1;
    struct {
        DWORD id, type;
        const void* value;
    } k{1, 5, &key};

    // Warm up both paths (window thread, mode table, HVXHCI binding).
    for (int i = 0; i < 100; ++i) {
        lib.invoke(c.block());
        WaitForSingleObject(g_answered, INFINITE);
        lib.get(1, 3, 2, 1, &k);
    }

    LARGE_INTEGER f, t0, t1, t2;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    for (int i = 0; i < n; ++i) {
        lib.invoke(c.block());
        WaitForSingleObject(g_answered, INFINITE);
    }
    QueryPerformanceCounter(&t1);
    unsigned long sink = 0;
    for (int i = 0; i < n; ++i) sink += reinterpret_cast<uintptr_t>(lib.get(1, 3, 2, 1, &k)) & 1;
    QueryPerformanceCounter(&t2);

    const double window = seconds(t0, t1, f) / n * 1e6;
    const double direct = seconds(t1, t2, f) / n * 1e6;
    std::fprintf(stderr, "iterations            %d\n", n);
    std::fprintf(stderr, "window round trip     %.3f us\n", window);
    std::fprintf(stderr, "direct get            %.3f us\n", direct);
    std::fprintf(stderr, "ratio window/direct   %.1f%s\n", direct > 0 ? window / direct : 0.0, sink > 1u << 30 ? " " : "");
    lib.unload();
    std::fclose(stdout);
    DeleteFileA(trace);
    return 0;
}
