// The command window and its thread, DmiCiInvoke and DmiCiCancel, and the
// library's start and end.
//
// The thread is started by the first DmiCiInvoke, outside the loader lock,
// and DmiCiInvoke waits until its window exists (or could not be made), so
// the thread never sits in its start-up when the library is unloaded. At
// unload the thread is told to quit with a thread message its loop
// retrieves, and the unload waits until the thread has left this library's
// code for good: its last act jumps into SetEvent with ExitThread as the
// return address, so nothing of this image runs after the event is set.
#include <windows.h>

#include <hvx/guard.h>

#include <atomic>
#include <cstdio>

#include "edge.h"
#include "hvx/edge/handles.h"

namespace monci::win {
namespace {

constexpr char kClassName[] = "HvxDmiCmdWin";
constexpr UINT kCommandMessage = WM_USER + 100;  // 0x464, lParam = command block

HINSTANCE g_instance = nullptr;
ATOM g_class = 0;
CRITICAL_SECTION g_start_lock;
bool g_start_tried = false;
HANDLE g_thread = nullptr;
DWORD g_thread_id = 0;
HANDLE g_ready = nullptr;  // set once the window exists or cannot be made
HANDLE g_done = nullptr;   // set by the thread as it leaves for good
std::atomic<HWND> g_window{nullptr};
std::atomic<bool> g_closing{false};

uint32_t run_command(LPARAM block) noexcept {
    return hvx::Guarded<uint32_t>(kBadCommand, [&] {
        return context().processor.process(static_cast<uint32_t>(block));
    });
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case kCommandMessage:
        // Commands still queued when the library is being unloaded are
        // dropped: the provider that queued them is unloading us.
        if (!g_closing.load()) run_command(lp);
        return 0;
    case WM_QUIT:
        return static_cast<LRESULT>(wp);
    default:
        return DefWindowProcA(hwnd, msg, wp, lp);
    }
}

// Sets done and ends the thread without returning into this image: SetEvent
// returns straight into ExitThread(code).
[[noreturn]] void leave(HANDLE done, DWORD code) {
    void* set_event = reinterpret_cast<void*>(&SetEvent);
    void* exit_thread = reinterpret_cast<void*>(&ExitThread);
    asm volatile(
        "pushl %0\n\t"  // ExitThread's argument
        "pushl $0\n\t"  // ExitThread's return address, never used
        "pushl %1\n\t"  // SetEvent's argument
        "pushl %2\n\t"  // SetEvent's return address
        "jmp *%3\n\t"
        :
        : "r"(code), "r"(done), "r"(exit_thread), "r"(set_event)
        : "memory");
    __builtin_unreachable();
}

DWORD WINAPI window_thread(LPVOID) {
    HWND hwnd = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, g_instance, nullptr);
    if (!hwnd) {
        SetEvent(g_ready);
        leave(g_done, 2);
    }
    g_window.store(hwnd);
    SetEvent(g_ready);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    g_window.store(nullptr);
    DestroyWindow(hwnd);
    leave(g_done, 0);
}

// Starts the command window thread once and waits until it is ready.
void start_window_thread() {
    if (g_window.load()) return;
    HANDLE ready = nullptr;
    {
        hvx::edge::ScopedLock hold(g_start_lock);
        if (!g_start_tried) {
            g_start_tried = true;
            g_ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            g_done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            if (g_ready && g_done)
                g_thread = CreateThread(nullptr, 0, window_thread, nullptr, 0, &g_thread_id);
        }
        if (g_thread) ready = g_ready;
    }
    if (ready) WaitForSingleObject(ready, INFINITE);
}

void stop_window_thread() {
    g_closing.store(true);
    if (g_thread) {
        // The thread is past its start-up (DmiCiInvoke waited for that): it
        // is either in its loop, which retrieves every message of the
        // thread, this quit included, or it has already left.
        if (g_window.load()) {
            for (int tries = 0; !PostThreadMessageA(g_thread_id, WM_QUIT, 0, 0) && tries < 1000; ++tries)
                Sleep(10);  // queue full: let the loop drain it
        }
        WaitForSingleObject(g_done, INFINITE);
        CloseHandle(g_thread);
        g_thread = nullptr;
    }
    if (g_ready) CloseHandle(g_ready);
    if (g_done) CloseHandle(g_done);
    g_ready = g_done = nullptr;
}

bool attach(HINSTANCE instance) {
    g_instance = instance;
    InitializeCriticalSection(&g_start_lock);
    if (!context().init()) return false;
    g_start_tried = false;
    g_closing.store(false);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    g_class = RegisterClassA(&wc);
    return g_class != 0;
}

// Also runs after an attach that failed.
void detach(bool process_ending) {
    if (process_ending) return;  // the other threads are gone already
    stop_window_thread();
    if (g_class) UnregisterClassA(kClassName, g_instance);
    g_class = 0;
    context().term();
    DeleteCriticalSection(&g_start_lock);
}

}  // namespace
}  // namespace monci::win

using namespace monci::win;

extern "C" {

DWORD WINAPI DmiCiInvoke(void* block) noexcept {
    if (!block) return monci::kBadCommand;  // nothing to run and no one to answer
    return hvx::Guarded<DWORD>(monci::kBadCommand, [&]() -> DWORD {
        // A block naming memory that is not there is refused here, with
        // its status and without a callback, before it can fail later on
        // the window thread.
        const uint32_t admitted = monci::admit(context().memory, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block)));
        if (admitted != monci::kOk) return admitted;
        start_window_thread();
        context().hci.bind();
        if (HWND hwnd = g_window.load()) {
            if (PostMessageA(hwnd, kCommandMessage, 0, reinterpret_cast<LPARAM>(block))) return 0;
        }
        return run_command(reinterpret_cast<LPARAM>(block));
    });
}

DWORD WINAPI DmiCiCancel() noexcept {
    context().processor.cancel();
    return 0;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return attach(instance) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        detach(reserved != nullptr);
        return TRUE;
    case DLL_THREAD_DETACH:
        // The thread's answers of CiGetAttribute1x and CiGetNextAttribute1x.
        context().answers.thread_ends();
        return TRUE;
    default:
        return TRUE;
    }
}

}  // extern "C"
