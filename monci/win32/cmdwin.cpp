// The command window and its thread, DmiCiInvoke and DmiCiCancel, and the
// library's start and end.
//
// The command window thread holds a reference to the library for as long as
// it exists: the DmiCiInvoke that starts it (on a provider's thread, where
// the library is surely loaded) takes it with LoadLibraryA of the library's
// own file, and the thread gives it back as its last act, by
// FreeLibraryAndExitThread. So this image is there whenever the thread runs
// its code, and the library's end (DLL_PROCESS_DETACH, under the loader
// lock) has no thread to wait for or to tell anything: it runs on a
// provider's thread once no window thread is alive, or on the window thread
// itself inside FreeLibraryAndExitThread, after the thread's last code of
// this image.
//
// The thread serves a burst of commands with one reference: it ends once a
// tick of its idle timer (every kIdleMs) finds that no command came since
// the tick before and none is queued, after destroying its window (and
// unregistering the class when it is the last thread of the class). A provider that frees
// the library meanwhile only drops its own reference: commands still queued
// are answered, and the library goes when the thread ends.
//
// Commands run one at a time, also those that run on a provider's thread
// (when the window could not be made): a command handed over while a
// command runs on the same thread (a DmiCiInvoke from its response
// callback, or a message loop inside the callback that dispatches the
// window's next command) waits until that one is done, never nested.
#include <windows.h>

#include <hvx/guard.h>

#include <atomic>

#include "edge.h"
#include "hvx/edge/era.h"
#include "hvx/edge/handles.h"

namespace monci::win32 {
namespace {

constexpr char kClassName[] = "HvxDmiCmdWin";
constexpr UINT kCommandMessage = WM_USER + 100;  // 0x464, lParam = command block
static_assert(kCommandMessage == 0x464);
// The window thread ends when no command came for a whole tick of this
// length (so 100 to 200 ms after the last one).
constexpr DWORD kIdleMs = 100;
constexpr UINT_PTR kIdleTimer = 1;

HINSTANCE g_instance = nullptr;
// The window thread's state; every post to the window is made under it, so
// a thread that finds its queue empty under it and ends gets none later.
CRITICAL_SECTION g_lock;
HWND g_window = nullptr;     // the live thread's window; null while none
int g_threads = 0;           // threads with a window of the class, ending ones included
bool g_start_failed = false; // the window could not be made: commands run on the caller's thread

// --- One command at a time on each thread -------------------------------

// The thread running a command (under the commands lock), 0 when none.
std::atomic<DWORD> g_running{0};
// Commands handed over on that thread while its command runs, in order.
struct Waiting {
    LPARAM block;
    Waiting* later;
};
Waiting* g_first_waiting = nullptr;  // touched by the running thread only
Waiting* g_last_waiting = nullptr;

uint32_t RunCommand(LPARAM block) noexcept {
    return hvx::Guarded<uint32_t>(kBadCommand, [&] {
        return ProcessContext().processor.Process(static_cast<uint32_t>(block));
    });
}

// Runs the block, then whatever waits behind it; the block's status. A
// block handed over by the thread whose command is running waits (0, its
// answer comes through its callback).
uint32_t Serve(LPARAM block) {
    const DWORD me = GetCurrentThreadId();
    if (g_running.load() == me) {
        auto* w = new Waiting{block, nullptr};
        if (g_last_waiting) g_last_waiting->later = w; else g_first_waiting = w;
        g_last_waiting = w;
        return kOk;
    }
    ProcessContext().commands.Enter();
    g_running.store(me);
    const uint32_t status = RunCommand(block);
    while (Waiting* w = g_first_waiting) {
        g_first_waiting = w->later;
        if (!g_first_waiting) g_last_waiting = nullptr;
        const LPARAM next = w->block;
        delete w;
        RunCommand(next);
    }
    g_running.store(0);
    ProcessContext().commands.Leave();
    return status;
}

// --- The window thread ---------------------------------------------------

LRESULT CALLBACK CommandWindow(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kCommandMessage) {
        hvx::Guarded<uint32_t>(kBadCommand, [&] { return Serve(lparam); });
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

// Under g_lock: true when nothing waits in the thread's queue, and then no
// more commands are posted to its window.
bool Retire() {
    hvx::edge::ScopedLock hold(g_lock);
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) return false;
    g_window = nullptr;
    return true;
}

bool IsTick(const MSG& msg, HWND window) {
    return msg.message == WM_TIMER && msg.hwnd == window && msg.wParam == kIdleTimer;
}

// Without a timer: waits for messages with the wake mask of the era, at
// most until the idle end. A wait that fails is not the end: the thread
// looks again a moment later.
void ServeWithoutTimer(HWND window) {
    DWORD idle_since = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            idle_since = GetTickCount();
            DispatchMessageA(&msg);
        }
        const DWORD idle = GetTickCount() - idle_since;
        if (idle >= kIdleMs) {
            if (Retire()) return;
            idle_since = GetTickCount();
            continue;
        }
        if (MsgWaitForMultipleObjects(0, nullptr, FALSE, kIdleMs - idle, hvx::era::kQsAllInput) == WAIT_FAILED)
            Sleep(10);
    }
}

// Dispatches the thread's messages until it has been idle for a whole tick
// of its timer (every kIdleMs) and retires. A failed GetMessageA, or a quit
// message someone else posted, is not the end.
void ServeUntilIdle(HWND window) {
    if (!SetTimer(window, kIdleTimer, kIdleMs, nullptr)) return ServeWithoutTimer(window);
    bool busy = true;  // a command came since the last tick
    for (;;) {
        MSG msg;
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1) {
            Sleep(10);
            continue;
        }
        if (got == 0) continue;
        if (IsTick(msg, window)) {
            if (!busy && Retire()) break;
            busy = false;
            continue;
        }
        if (msg.message == kCommandMessage) busy = true;
        DispatchMessageA(&msg);
    }
    KillTimer(window, kIdleTimer);
}

// What the starting DmiCiInvoke hands to the thread; its own until ready is
// set.
struct Start {
    HANDLE ready;
    HWND window;
};

// The thread has destroyed its window: the class goes with the last one.
void ThreadEnds() {
    hvx::edge::ScopedLock hold(g_lock);
    if (--g_threads == 0) UnregisterClassA(kClassName, g_instance);
}

DWORD WINAPI WindowThread(LPVOID param) {
    auto* start = static_cast<Start*>(param);
    const HWND window = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, g_instance, nullptr);
    start->window = window;
    SetEvent(start->ready);  // start is the starter's again
    if (window) {
        ServeUntilIdle(window);
        DestroyWindow(window);
    }
    ThreadEnds();
    // The reference its starter took: the library may go here, its detach
    // running on this thread, which then ends without returning into it.
    FreeLibraryAndExitThread(g_instance, 0);
}

bool RegisterCommandClass() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CommandWindow;
    wc.hInstance = g_instance;
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
}

// Under g_lock: starts a window thread, with its reference to the library;
// true when its window exists.
bool StartLocked() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(g_instance, path, sizeof path);
    if (n == 0 || n >= sizeof path) return false;
    if (g_threads == 0 && !RegisterCommandClass()) return false;
    ++g_threads;
    HMODULE reference = LoadLibraryA(path);
    Start start{reference ? CreateEventA(nullptr, TRUE, FALSE, nullptr) : nullptr, nullptr};
    DWORD id = 0;
    HANDLE thread = start.ready ? CreateThread(nullptr, 0, WindowThread, &start, 0, &id) : nullptr;
    if (!thread) {
        if (start.ready) CloseHandle(start.ready);
        if (reference) FreeLibrary(reference);  // the provider's own reference remains
        if (--g_threads == 0) UnregisterClassA(kClassName, g_instance);
        return false;
    }
    CloseHandle(thread);
    WaitForSingleObject(start.ready, INFINITE);
    CloseHandle(start.ready);
    // Without a window the thread ends at once, giving back the class and
    // the reference.
    g_window = start.window;
    return g_window != nullptr;
}

// Posts the block to the window thread, starting one when none is alive;
// false when it runs on the caller's thread.
bool Post(void* block) {
    hvx::edge::ScopedLock hold(g_lock);
    if (!g_window && !g_start_failed && !StartLocked()) g_start_failed = true;
    return g_window && PostMessageA(g_window, kCommandMessage, 0, reinterpret_cast<LPARAM>(block));
}

bool Attach(HINSTANCE instance) {
    g_instance = instance;
    InitializeCriticalSection(&g_lock);
    if (ProcessContext().Init()) return true;
    DeleteCriticalSection(&g_lock);
    return false;
}

void Detach(bool process_ending) {
    // The process is ending: the other threads are gone, possibly holding
    // locks (the heap's, the loader's own bookkeeping); nothing is released
    // that the system does not release itself.
    if (process_ending) return;
    // No window thread is alive (each holds a reference), or the one that
    // runs this is past its last use of the library.
    ProcessContext().Term();
    DeleteCriticalSection(&g_lock);
}

}  // namespace
}  // namespace monci::win32

using namespace monci::win32;

extern "C" {

DWORD WINAPI DmiCiInvoke(void* block) noexcept {
    if (!block) return monci::kBadCommand;  // nothing to run and no one to answer
    return hvx::Guarded<DWORD>(monci::kBadCommand, [&]() -> DWORD {
        // A block naming memory that is not there is refused here, with
        // its status and without a callback, before it can fail later on
        // the window thread.
        const uint32_t admitted = monci::Admit(ProcessContext().memory, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)));
        if (admitted != monci::kOk) return admitted;
        ProcessContext().hci.Bind();
        if (Post(block)) return 0;
        return Serve(reinterpret_cast<LPARAM>(block));
    });
}

DWORD WINAPI DmiCiCancel() noexcept {
    ProcessContext().processor.Cancel();
    return 0;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return Attach(instance) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        Detach(reserved != nullptr);
        return TRUE;
    case DLL_THREAD_DETACH:
        // The thread's answers of CiGetAttribute1x and CiGetNextAttribute1x.
        ProcessContext().answers.ThreadEnds();
        return TRUE;
    default:
        return TRUE;
    }
}

}  // extern "C"
