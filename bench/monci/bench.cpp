// Round trip of a get command through the command window thread (DmiCiInvoke,
// window message, processing, response callback) against the bare round
// trip it is built on (a message posted to a window thread of this program
// whose window procedure signals the waiting thread), and against a direct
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

// The bare window thread: its window answers message kPing by signalling
// the waiting thread, as a response callback does.
constexpr UINT kPing = WM_USER + 100;
LRESULT CALLBACK bare_window(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == kPing) {
        SetEvent(g_answered);
        return 0;
    }
    return DefWindowProcA(w, m, wp, lp);
}

struct Bare {
    HANDLE ready;
    HWND window;
};

DWORD WINAPI bare_thread(LPVOID p) {
    auto* b = static_cast<Bare*>(p);
    b->window = CreateWindowExA(0, "HvxBenchBare", "", 0, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleA(nullptr),
                                nullptr);
    SetEvent(b->ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    return 0;
}

// Starts the bare window thread; its window, or null.
HWND start_bare() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = bare_window;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HvxBenchBare";
    if (!RegisterClassA(&wc)) return nullptr;
    static Bare b{CreateEventA(nullptr, TRUE, FALSE, nullptr), nullptr};
    HANDLE t = CreateThread(nullptr, 0, bare_thread, &b, 0, nullptr);
    if (!t) return nullptr;
    CloseHandle(t);
    WaitForSingleObject(b.ready, INFINITE);
    return b.window;
}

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
    const HWND bare = start_bare();
    if (!bare) {
        std::fprintf(stderr, "monci_bench: cannot make the bare window\n");
        return 2;
    }

    Command c(0x300, 1);
    c.attribute(3, 2, {1});
    c.block()->callback = on_response;
    DWORD key = 1;
    struct {
        DWORD id, type;
        const void* value;
    } k{1, 5, &key};

    // Warm up every path (window threads, mode table, HVXHCI binding).
    for (int i = 0; i < 100; ++i) {
        lib.invoke(c.block());
        WaitForSingleObject(g_answered, INFINITE);
        PostMessageA(bare, kPing, 0, 0);
        WaitForSingleObject(g_answered, INFINITE);
        lib.get(1, 3, 2, 1, &k);
    }

    // The get and the bare round trip in turns of 1,000, so that both see
    // the same machine.
    LARGE_INTEGER f, a, b;
    QueryPerformanceFrequency(&f);
    double window = 0, plain = 0;
    for (int done = 0; done < n;) {
        const int turn = n - done < 1000 ? n - done : 1000;
        QueryPerformanceCounter(&a);
        for (int i = 0; i < turn; ++i) {
            lib.invoke(c.block());
            WaitForSingleObject(g_answered, INFINITE);
        }
        QueryPerformanceCounter(&b);
        window += seconds(a, b, f);
        QueryPerformanceCounter(&a);
        for (int i = 0; i < turn; ++i) {
            PostMessageA(bare, kPing, 0, 0);
            WaitForSingleObject(g_answered, INFINITE);
        }
        QueryPerformanceCounter(&b);
        plain += seconds(a, b, f);
        done += turn;
    }
    QueryPerformanceCounter(&a);
    unsigned long sink = 0;
    for (int i = 0; i < n; ++i) sink += reinterpret_cast<uintptr_t>(lib.get(1, 3, 2, 1, &k)) & 1;
    QueryPerformanceCounter(&b);

    window = window / n * 1e6;
    plain = plain / n * 1e6;
    const double direct = seconds(a, b, f) / n * 1e6;
    std::fprintf(stderr, "iterations            %d\n", n);
    std::fprintf(stderr, "get round trip        %.3f us\n", window);
    std::fprintf(stderr, "bare window trip      %.3f us\n", plain);
    std::fprintf(stderr, "direct get            %.3f us\n", direct);
    std::fprintf(stderr, "ratio get/bare        %.2f\n", plain > 0 ? window / plain : 0.0);
    std::fprintf(stderr, "ratio window/direct   %.1f%s\n", direct > 0 ? window / direct : 0.0, sink > 1u << 30 ? " " : "");
    lib.unload();
    std::fclose(stdout);
    DeleteFileA(trace);
    return 0;
}
