// A library on the shipped binaries' runtime whose exports each make a
// system call, then run what the runtime and the handle owners do (a
// boundary, an owner linking itself, an allocation, a lock, a reset that
// closes the handle held) and answer the thread's last error as the caller
// would read it then.
#include <windows.h>

#include <hvx/edge/handles.h>
#include <hvx/guard.h>

#include <string>

namespace {

const char kName[] = "HVX_RT_LASTERROR_EVENT";
CRITICAL_SECTION g_cs;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) InitializeCriticalSection(&g_cs);
    if (reason == DLL_PROCESS_DETACH) DeleteCriticalSection(&g_cs);
    return TRUE;
}

// The event of kName exists (the test holds it): a second creation reports
// ERROR_ALREADY_EXISTS, which its owner must leave in place.
extern "C" DWORD WINAPI OwnerAfterCreate() {
    return hvx::Guarded<DWORD>(1, [] {
        hvx::edge::unique_handle ev(CreateEventA(nullptr, FALSE, FALSE, kName));
        return GetLastError();
    });
}

extern "C" DWORD WINAPI ResetAfterCreate() {
    return hvx::Guarded<DWORD>(1, [] {
        hvx::edge::unique_handle ev(CreateEventA(nullptr, FALSE, FALSE, nullptr));
        ev.reset(CreateEventA(nullptr, FALSE, FALSE, kName));  // closes the first
        return GetLastError();
    });
}

extern "C" DWORD WINAPI AllocationAfterCall() {
    return hvx::Guarded<DWORD>(1, [] {
        SetLastError(ERROR_FILE_NOT_FOUND);
        auto* text = new std::string(200, 'x');
        delete text;
        return GetLastError();
    });
}

extern "C" DWORD WINAPI LockAfterCall() {
    return hvx::Guarded<DWORD>(1, [] {
        SetLastError(ERROR_ACCESS_DENIED);
        hvx::edge::ScopedLock lock(g_cs);
        return GetLastError();
    });
}

// The error the work left is the caller's after the boundary returns.
extern "C" BOOL WINAPI BoundaryPassesErrorOut() {
    return hvx::Guarded<BOOL>(TRUE, [] {
        SetLastError(ERROR_SERVICE_EXISTS);
        return FALSE;
    });
}
