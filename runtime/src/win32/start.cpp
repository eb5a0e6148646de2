// Static constructors and destructors, atexit, and the thread slot.
#include "runtime.h"

#include <hvx/guard.h>

// The linker's lists of static constructors and destructors (PE): a -1 word,
// the function pointers, a 0 word.
using Fn = void (*)();
extern "C" Fn __CTOR_LIST__[];
extern "C" Fn __DTOR_LIST__[];

namespace hvx::rt {

DWORD g_chainSlot = TLS_OUT_OF_INDEXES;
HANDLE g_heap = nullptr;

namespace {

// The atexit list (static destructors register themselves here): newest first.
struct ExitNode {
    ExitNode* next;
    Fn fn;
};
ExitNode* g_exitList = nullptr;
CRITICAL_SECTION g_exitLock;
bool g_ctorsDone = false;

void RunConstructors(void*) {
    size_t n = 0;
    while (__CTOR_LIST__[n + 1]) ++n;
    // Run last to first, as the toolchain's own start-up does.
    for (size_t i = n; i >= 1; --i) __CTOR_LIST__[i]();
}

}  // namespace

bool Start() {
    g_heap = GetProcessHeap();
    g_chainSlot = TlsAlloc();
    if (g_chainSlot == TLS_OUT_OF_INDEXES || !g_heap) return false;
    InitializeCriticalSection(&g_exitLock);
    g_ctorsDone = hvx_rt_guard(RunConstructors, nullptr) == 0;
    return g_ctorsDone;
}

void Finish() {
    if (g_chainSlot == TLS_OUT_OF_INDEXES) return;
    for (;;) {
        EnterCriticalSection(&g_exitLock);
        ExitNode* node = g_exitList;
        if (node) g_exitList = node->next;
        LeaveCriticalSection(&g_exitLock);
        if (!node) break;
        Fn fn = node->fn;
        HeapFree(g_heap, 0, node);
        hvx_rt_guard([](void* f) { reinterpret_cast<Fn>(f)(); }, reinterpret_cast<void*>(fn));
    }
    for (size_t i = 1; __DTOR_LIST__[i] && __DTOR_LIST__[i] != reinterpret_cast<Fn>(-1); ++i) {
        __DTOR_LIST__[i]();
    }
    DeleteCriticalSection(&g_exitLock);
    TlsFree(g_chainSlot);
    g_chainSlot = TLS_OUT_OF_INDEXES;
}

[[noreturn]] void Fatal() {
    ExitProcess(3);
}

}  // namespace hvx::rt

extern "C" int atexit(void (*fn)()) {
    using namespace hvx::rt;
    auto* node = static_cast<ExitNode*>(HeapAlloc(g_heap ? g_heap : GetProcessHeap(), 0, sizeof(ExitNode)));
    if (!node) return -1;
    node->fn = fn;
    EnterCriticalSection(&g_exitLock);
    node->next = g_exitList;
    g_exitList = node;
    LeaveCriticalSection(&g_exitLock);
    return 0;
}

extern "C" void abort() {
    hvx::rt::Fatal();
}

// A pure virtual function called through a half-built or half-destroyed
// object: the work fails at its boundary.
extern "C" void __cxa_pure_virtual() {
    hvx_rt_fail();
}
