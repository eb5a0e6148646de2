// Entry point of the libraries: start-up before DllMain at process attach,
// every reason passed on, the exit functions after DllMain at an unload.
#include "runtime.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

#if defined(HVX_RT_FAULT)
// Test builds: hvx_fault_arm(n) fails the nth allocation from now on (0:
// none) and restarts the count; hvx_fault_count() is the count since. The
// attach takes its failure point from HVX_FAIL_ALLOC.
extern "C" __declspec(dllexport) void WINAPI hvx_fault_arm(LONG n) {
    hvx::rt::FaultArm(n);
}
extern "C" __declspec(dllexport) LONG WINAPI hvx_fault_count() {
    return hvx::rt::FaultCount();
}
#endif

namespace {
bool g_attached = false;
}  // namespace

extern "C" BOOL WINAPI hvx_rt_dll_entry(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
#if defined(HVX_RT_FAULT)
        hvx::rt::FaultFromEnvironment();   // HVX_FAIL_ALLOC: a failure during the attach
#endif
        if (!hvx::rt::Start() || !DllMain(instance, reason, reserved)) {
            hvx::rt::Finish();
            return FALSE;
        }
        g_attached = true;
        return TRUE;
    case DLL_PROCESS_DETACH: {
        if (!g_attached) return TRUE;
        const BOOL ok = DllMain(instance, reason, reserved);
        // A reserved argument means the process is ending: the exit
        // functions and static destructors are left out. The other threads
        // are gone, perhaps holding the heap's lock that freeing takes, and
        // the system takes the memory back.
        if (!reserved) hvx::rt::Finish();
        g_attached = false;
        return ok;
    }
    default:
        return DllMain(instance, reason, reserved);
    }
}
