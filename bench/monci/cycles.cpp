// Load cycles of monci.dll as a service provider drives them: load, one get
// command through the command window thread (its answer awaited), unload,
// until the library and its thread are gone. After a warm-up, prints the
// process's handles, private memory and threads every 100 cycles and what
// each cycle left on average; beside it the same number of cycles of a bare
// load and unload (no command, so no thread and no HVXHCI), for the time a
// cycle costs above that floor.
//
//   monci_cycles_bench [cycles]
//
// Exit code 1 when the cycles end more than 1 handle or 256 KB of private
// memory above their start (or a command goes unanswered), 2 when the
// library does not load.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "provider.h"

using namespace dmisp;

namespace {

struct Usage {
    long handles = -1;
    long long private_bytes = 0;
    int threads = 0;
};

// Open handles of the process: GetProcessHandleCount where the system
// counts them (Wine answers 0), else the handle values probed one by one.
long handle_count() {
    using Fn = BOOL(WINAPI*)(HANDLE, PDWORD);
    static const Fn fn = reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetProcessHandleCount"));
    DWORD n = 0;
    if (fn && fn(GetCurrentProcess(), &n) && n > 0) return static_cast<long>(n);
    long count = 0;
    DWORD flags = 0;
    for (uintptr_t h = 4, misses = 0; misses < 4096; h += 4) {
        if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) {
            ++count;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return count;
}

// Committed private memory (heaps, stacks, VirtualAlloc), region by region.
long long private_bytes() {
    long long total = 0;
    MEMORY_BASIC_INFORMATION mbi;
    for (const char* p = nullptr; VirtualQuery(p, &mbi, sizeof mbi) == sizeof mbi;) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) total += static_cast<long long>(mbi.RegionSize);
        const char* next = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize;
        if (next <= p) break;
        p = next;
    }
    return total;
}

Usage usage() { return Usage{handle_count(), private_bytes(), thread_count()}; }

// The command window thread ends a moment after the unload: waits (at most
// two seconds) until the threads are down to want.
void settle(int want) {
    for (int i = 0; i < 200 && thread_count() > want; ++i) Sleep(10);
}

// One cycle; false when the command went unanswered or the library did not
// load.
bool cycle(bool command, const std::string& file) {
    Library lib;
    if (!lib.load()) return false;
    bool ok = true;
    if (command) {
        Provider sp(lib);
        Command c(0x300, 1);
        c.attribute(3, 2, {1});
        const Outcome o = sp.run(c);
        ok = o.answered && o.confirm.status == 0;
    }
    lib.unload();
    // Until the library is gone (its last reference is the command's,
    // dropped by the window thread).
    for (int i = 0; i < 2000 && GetModuleHandleA(file.c_str()); ++i) Sleep(1);
    return ok && !GetModuleHandleA(file.c_str());
}

double now_ms() {
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int warm = 20;
    const std::string file = default_library_path();
    // The library's trace lines go to a scratch file.
    char trace[MAX_PATH];
    GetTempPathA(sizeof trace, trace);
    lstrcatA(trace, "monci_cycles_trace.txt");
    std::freopen(trace, "w", stdout);

    for (int i = 0; i < warm; ++i) {
        if (!cycle(true, file) || !cycle(false, file)) {
            std::fprintf(stderr, "monci_cycles_bench: a warm-up cycle failed (%s)\n", file.c_str());
            return 2;
        }
    }
    const int base_threads = thread_count();
    settle(base_threads);
    const Usage start = usage();
    std::fprintf(stderr, "%-8s %8s %12s %8s\n", "cycle", "handles", "private KB", "threads");
    std::fprintf(stderr, "%-8d %8ld %12lld %8d\n", 0, start.handles, start.private_bytes / 1024, start.threads);
    const double t0 = now_ms();
    int failed = 0;
    for (int i = 1; i <= n; ++i) {
        if (!cycle(true, file)) ++failed;
        if (i % 100 == 0 || i == n) {
            settle(base_threads);
            const Usage u = usage();
            std::fprintf(stderr, "%-8d %8ld %12lld %8d\n", i, u.handles, u.private_bytes / 1024, u.threads);
        }
    }
    const double t1 = now_ms();
    for (int i = 1; i <= n; ++i)
        if (!cycle(false, file)) ++failed;
    const double t2 = now_ms();
    settle(base_threads);
    const Usage end = usage();

    const long dh = end.handles - start.handles;
    const long long dm = end.private_bytes - start.private_bytes;
    std::fprintf(stderr, "cycles                      %d (after %d of warm-up), %d failed\n", n, warm, failed);
    std::fprintf(stderr, "handles at start, at end    %ld, %ld (%+ld; %+.4f per cycle)\n", start.handles, end.handles,
                 dh, static_cast<double>(dh) / n);
    std::fprintf(stderr, "private memory start, end   %lld KB, %lld KB (%+lld bytes; %+.1f per cycle)\n",
                 start.private_bytes / 1024, end.private_bytes / 1024, dm, static_cast<double>(dm) / n);
    std::fprintf(stderr, "threads at start, at end    %d, %d\n", start.threads, end.threads);
    std::fprintf(stderr, "cycle with a command        %.3f ms\n", (t1 - t0) / n);
    std::fprintf(stderr, "bare load and unload        %.3f ms\n", (t2 - t1) / n);
    std::printf("%s", "");
    std::fclose(stdout);
    DeleteFileA(trace);
    const bool within = failed == 0 && start.handles >= 0 && dh <= 1 && dm <= 256 * 1024;
    std::fprintf(stderr, "RESULT monci_cycle_handles %.3f handles at the end / at the start, %d cycles\n",
                 start.handles > 0 ? static_cast<double>(end.handles) / start.handles : 0.0, n);
    std::fprintf(stderr, "RESULT monci_cycle_private %.3f private memory at the end / at the start, %d cycles\n",
                 start.private_bytes > 0 ? static_cast<double>(end.private_bytes) / start.private_bytes : 0.0, n);
    std::fprintf(stderr, "RESULT monci_cycle_time %.2f a cycle with one command / a bare load and unload (Wine)\n",
                 (t2 - t1) > 0 ? (t1 - t0) / (t2 - t1) : 0.0);
    if (!within) std::fprintf(stderr, "monci_cycles_bench: the cycles left more than 1 handle or 256 KB behind\n");
    return within ? 0 : 1;
}
