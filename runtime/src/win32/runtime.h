// What the pieces of the runtime share (Win32 only).
#pragma once

#include <windows.h>

namespace hvx::rt {

// Start-up of a binary: the recovery chain's thread slot, the heap, then the
// static constructors. False when the slot or a constructor failed.
bool Start();
// The atexit functions and static destructors, last registered first, then
// the thread slot is given back.
void Finish();

// The recovery chain's thread slot (TLS_OUT_OF_INDEXES before Start).
extern DWORD g_chainSlot;
// The process heap.
extern HANDLE g_heap;

// The thread's last error belongs to the caller: what the runtime does
// between a system call and the caller's GetLastError() (TlsGetValue
// clears it; the heap and the recovery chain may set it) leaves it as it
// was. Held for a scope.
class KeepLastError {
public:
    KeepLastError() : error_(GetLastError()) {}
    ~KeepLastError() { SetLastError(error_); }
    KeepLastError(const KeepLastError&) = delete;
    KeepLastError& operator=(const KeepLastError&) = delete;

private:
    DWORD error_;
};

// Ends the process at once: a failure with no boundary to return to.
[[noreturn]] void Fatal();

#if defined(HVX_RT_FAULT)
// Test builds: whether this allocation is the one to fail.
bool FaultThisAllocation();
// Fails the nth allocation from now on (0: none) and restarts the count.
void FaultArm(LONG n);
// Allocations since the last FaultArm.
LONG FaultCount();
// The command line's program reads its fault point from the environment
// (HVX_FAIL_ALLOC) and reports its allocations on standard error at exit.
void FaultFromEnvironment();
void FaultReport();
#endif

}  // namespace hvx::rt
