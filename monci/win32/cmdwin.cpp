// The command window and its thread, DmiCiInvoke and DmiCiCancel, and the
// library's start and end.
//
// The library's end never waits: DLL_PROCESS_DETACH runs under the loader
// lock, and the command window thread may need that lock at any moment (a
// global hook of another program is mapped into any thread with windows that
// meets the hook's event, the window's destruction included). So the thread
// runs this image's code only while it holds a reference of its own to the
// library, and only for one command:
//
// - Its loop (create the window, wait for messages, run each command,
//   destroy the window, unregister the class, end) is a piece of code copied
//   into memory of its own, outside the image, that calls the system
//   through pointers kept beside it. The window class's procedure is
//   DefWindowProcA itself.
// - For each command the loop takes a reference to the library
//   (LoadLibraryA of its own file), calls the image's command routine,
//   and drops the reference from outside the image. A provider that frees
//   the library while a command runs (also from inside that command's
//   response callback, on the window thread) thus only drops its own
//   reference; the library goes when the command has returned, and the
//   loop's FreeLibrary then runs the detach on the window thread itself.
// - The detach signals the thread's quit event and returns. The loop drops
//   every command still queued (it checks the event before and after taking
//   the reference: a reference taken after the detach is to a new load of
//   the file, and is given back unused), destroys the window, unregisters
//   the class and frees its own memory by a jump into VirtualFree whose
//   return address is ExitThread.
//
// The thread is started by the first DmiCiInvoke, outside the loader lock,
// which registers the class (waiting briefly while the thread of a previous
// load of the library still holds it) and waits until the window exists.
#include <windows.h>

#include <hvx/guard.h>

#include <atomic>
#include <cstddef>
#include <cstring>

#include "edge.h"
#include "hvx/edge/handles.h"

// The loop outside the image (i486 code, position-independent: it reaches
// everything through %ebx, the Outside block below). Entered as the thread's
// start routine with the block as its argument; never returns.
asm(R"(
    .section .rdata$hvxloop,"dr"
    .balign 4
    .globl _hvx_monci_loop_begin
    .globl _hvx_monci_loop_end
_hvx_monci_loop_begin:
    movl 4(%esp), %ebx
    pushl $0
    pushl 56(%ebx)
    pushl $0
    pushl $0
    pushl $0
    pushl $0
    pushl $0
    pushl $0
    pushl $0
    leal 116(%ebx), %eax
    pushl %eax
    leal 100(%ebx), %eax
    pushl %eax
    pushl $0
    call *0(%ebx)
    movl %eax, 60(%ebx)
    pushl 64(%ebx)
    call *4(%ebx)
1:
    pushl $0x4FF
    pushl $-1
    pushl $0
    leal 68(%ebx), %eax
    pushl %eax
    pushl $1
    call *8(%ebx)
    cmpl $1, %eax
    jne 9f
2:
    pushl $1
    pushl $0
    pushl $0
    pushl $0
    leal 72(%ebx), %eax
    pushl %eax
    call *12(%ebx)
    testl %eax, %eax
    jz 1b
    cmpl $0x464, 76(%ebx)
    jne 4f
    movl 72(%ebx), %eax
    testl %eax, %eax
    jz 4f
    cmpl 60(%ebx), %eax
    jne 4f
    pushl $0
    pushl 68(%ebx)
    call *20(%ebx)
    testl %eax, %eax
    jz 2b
    leal 120(%ebx), %eax
    pushl %eax
    call *24(%ebx)
    testl %eax, %eax
    jz 2b
    pushl %eax
    pushl $0
    pushl 68(%ebx)
    call *20(%ebx)
    testl %eax, %eax
    jz 3f
    pushl 84(%ebx)
    call *32(%ebx)
3:
    call *28(%ebx)
    jmp 2b
4:
    leal 72(%ebx), %eax
    pushl %eax
    call *16(%ebx)
    jmp 2b
9:
    pushl 60(%ebx)
    call *36(%ebx)
    pushl 56(%ebx)
    leal 100(%ebx), %eax
    pushl %eax
    call *40(%ebx)
    pushl 68(%ebx)
    call *44(%ebx)
    movl 48(%ebx), %ecx
    movl 52(%ebx), %edx
    pushl $0
    pushl $0
    pushl $0x8000
    pushl $0
    pushl %ebx
    pushl %edx
    jmp *%ecx
_hvx_monci_loop_end:
    .text
)");
// In words, with the block's fields:
//   window = create_window(0, class_name, empty, 0, 0, 0, 0, 0, 0, 0, instance, 0)
//   set_event(ready)
//   for (;;) {                                   // 1:
//     if (msg_wait(1, &quit, FALSE, INFINITE, QS_ALLINPUT) != 1) break;   // quit, or failure
//     while (peek(&msg, 0, 0, 0, PM_REMOVE)) {   // 2:
//       if (msg is 0x464 for window) {
//         if (wait(quit, 0) == 0) continue;      // unloading: dropped
//         h = load_library(path); if (!h) continue;
//         if (wait(quit, 0) != 0) run(msg.lParam);
//         free_library(h);                       // 3:
//       } else dispatch(&msg);                   // 4:
//     }
//   }
//   destroy_window(window); unregister_class(class_name, instance);   // 9:
//   close_handle(quit); virtual_free(block, 0, MEM_RELEASE) -> exit_thread(0)
extern "C" const unsigned char hvx_monci_loop_begin[];
extern "C" const unsigned char hvx_monci_loop_end[];

namespace monci::win {
namespace {

constexpr char kClassName[] = "HvxDmiCmdWin";
constexpr UINT kCommandMessage = WM_USER + 100;  // 0x464, lParam = command block
static_assert(kCommandMessage == 0x464);

// The loop's block: the system routines it calls, its state, then its code.
// The offsets are those the code above uses.
struct Outside {
    const void* create_window;     // 0
    const void* set_event;         // 4
    const void* msg_wait;          // 8
    const void* peek;              // 12
    const void* dispatch;          // 16
    const void* wait;              // 20
    const void* load_library;      // 24
    const void* free_library;      // 28
    const void* run;               // 32: the image's command routine
    const void* destroy_window;    // 36
    const void* unregister_class;  // 40
    const void* close_handle;      // 44
    const void* virtual_free;      // 48
    const void* exit_thread;       // 52
    HINSTANCE instance;            // 56
    HWND window;                   // 60: set before ready
    HANDLE ready;                  // 64: set once the window exists or could not be made
    HANDLE quit;                   // 68: the thread's own handle, closed as it ends
    MSG msg;                       // 72
    char class_name[16];           // 100
    char empty[4];                 // 116
    char path[MAX_PATH];           // 120: this library's file
    unsigned char code[4];         // 380, and on
};
static_assert(offsetof(Outside, run) == 32 && offsetof(Outside, exit_thread) == 52);
static_assert(offsetof(Outside, instance) == 56 && offsetof(Outside, quit) == 68);
static_assert(offsetof(Outside, msg) == 72 && offsetof(MSG, message) == 4 && offsetof(MSG, lParam) == 12);
static_assert(offsetof(Outside, class_name) == 100 && offsetof(Outside, empty) == 116);
static_assert(offsetof(Outside, path) == 120 && offsetof(Outside, code) == 380);
static_assert(sizeof kClassName <= sizeof(Outside::class_name));

HINSTANCE g_instance = nullptr;
CRITICAL_SECTION g_start_lock;
bool g_start_tried = false;
HANDLE g_quit = nullptr;  // the library's handle to the thread's quit event
std::atomic<HWND> g_window{nullptr};

uint32_t run_command(LPARAM block) noexcept {
    return hvx::Guarded<uint32_t>(kBadCommand, [&] {
        return context().processor.process(static_cast<uint32_t>(block));
    });
}

// The command routine the loop calls, holding its reference to the library.
DWORD WINAPI run_posted(LPARAM block) {
    run_command(block);
    return 0;
}

// The class of the command window; while the thread of a previous load of
// the library (at the same address) is still removing its class, waits for
// it up to about a second. Outside the loader lock.
bool register_class() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = g_instance;
    wc.lpszClassName = kClassName;
    for (int tries = 0; !RegisterClassA(&wc); ++tries) {
        if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS || tries >= 200) return false;
        Sleep(5);
    }
    return true;
}

Outside* make_outside(HANDLE ready, HANDLE quit) {
    const size_t code = static_cast<size_t>(hvx_monci_loop_end - hvx_monci_loop_begin);
    auto* o = static_cast<Outside*>(
        VirtualAlloc(nullptr, offsetof(Outside, code) + code, MEM_RESERVE | MEM_COMMIT, PAGE_EXECUTE_READWRITE));
    if (!o) return nullptr;
    const DWORD n = GetModuleFileNameA(g_instance, o->path, sizeof o->path);
    if (n == 0 || n >= sizeof o->path) {
        VirtualFree(o, 0, MEM_RELEASE);
        return nullptr;
    }
    o->create_window = reinterpret_cast<const void*>(&CreateWindowExA);
    o->set_event = reinterpret_cast<const void*>(&SetEvent);
    o->msg_wait = reinterpret_cast<const void*>(&MsgWaitForMultipleObjects);
    o->peek = reinterpret_cast<const void*>(&PeekMessageA);
    o->dispatch = reinterpret_cast<const void*>(&DispatchMessageA);
    o->wait = reinterpret_cast<const void*>(&WaitForSingleObject);
    o->load_library = reinterpret_cast<const void*>(&LoadLibraryA);
    o->free_library = reinterpret_cast<const void*>(&FreeLibrary);
    o->run = reinterpret_cast<const void*>(&run_posted);
    o->destroy_window = reinterpret_cast<const void*>(&DestroyWindow);
    o->unregister_class = reinterpret_cast<const void*>(&UnregisterClassA);
    o->close_handle = reinterpret_cast<const void*>(&CloseHandle);
    o->virtual_free = reinterpret_cast<const void*>(&VirtualFree);
    o->exit_thread = reinterpret_cast<const void*>(&ExitThread);
    o->instance = g_instance;
    o->window = nullptr;
    o->ready = ready;
    o->quit = quit;
    std::memcpy(o->class_name, kClassName, sizeof kClassName);
    o->empty[0] = '\0';
    std::memcpy(o->code, hvx_monci_loop_begin, code);
    return o;
}

// Starts the thread: true when its window exists. Under g_start_lock.
bool start_locked() {
    if (!register_class()) return false;
    hvx::edge::unique_handle ready(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    hvx::edge::unique_handle quit(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    HANDLE own = nullptr;  // the thread's handle to quit
    if (ready && quit &&
        !DuplicateHandle(GetCurrentProcess(), quit.get(), GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
        own = nullptr;
    Outside* o = own ? make_outside(ready.get(), own) : nullptr;
    DWORD id = 0;
    HANDLE thread = o ? CreateThread(nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(o->code), o, 0, &id)
                      : nullptr;
    if (!thread) {
        if (o) VirtualFree(o, 0, MEM_RELEASE);
        if (own) CloseHandle(own);
        UnregisterClassA(kClassName, g_instance);
        return false;
    }
    CloseHandle(thread);
    // From here the block is the thread's: read only until the window is
    // known, and the class is the thread's to unregister.
    WaitForSingleObject(ready.get(), INFINITE);
    const HWND window = o->window;
    if (!window) {
        SetEvent(quit.get());  // the thread ends at once
        return false;
    }
    g_quit = quit.release();
    g_window.store(window);
    return true;
}

// Starts the command window thread once; commands run on the caller's
// thread while there is no window.
void start_window_thread() {
    if (g_window.load()) return;
    hvx::edge::ScopedLock hold(g_start_lock);
    if (g_start_tried) return;
    g_start_tried = true;
    start_locked();
}

bool attach(HINSTANCE instance) {
    g_instance = instance;
    InitializeCriticalSection(&g_start_lock);
    if (context().init()) return true;
    DeleteCriticalSection(&g_start_lock);
    return false;
}

void detach(bool process_ending) {
    // The process is ending: the other threads are gone, possibly holding
    // locks (the heap's, the loader's own bookkeeping); nothing is released
    // that the system does not release itself.
    if (process_ending) return;
    g_window.store(nullptr);
    if (g_quit) {
        SetEvent(g_quit);
        CloseHandle(g_quit);
        g_quit = nullptr;
    }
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
