// operator new and delete over the process heap. An allocation that fails
// abandons the work of the innermost boundary (hvx_rt_fail), as do the
// standard library's length and range errors.
#include "runtime.h"

#include <hvx/guard.h>

#include <bits/functexcept.h>
#include <cstddef>
#include <new>

namespace hvx::rt {

#if defined(HVX_RT_FAULT)
namespace {
volatile LONG g_allocations = 0;   // allocations since the last arm
volatile LONG g_failAt = 0;        // the one to fail (1 is the first), 0 none
}  // namespace

bool FaultThisAllocation() {
    const LONG n = InterlockedIncrement(const_cast<LONG*>(&g_allocations));
    return g_failAt != 0 && n == g_failAt;
}

void FaultArm(LONG n) {
    g_allocations = 0;
    g_failAt = n;
}

LONG FaultCount() {
    return g_allocations;
}

void FaultFromEnvironment() {
    char text[16];
    const DWORD n = GetEnvironmentVariableA("HVX_FAIL_ALLOC", text, sizeof text);
    LONG at = 0;
    for (DWORD i = 0; i < n && i < sizeof text && text[i] >= '0' && text[i] <= '9'; ++i) {
        at = at * 10 + (text[i] - '0');
    }
    FaultArm(at);
}

void FaultReport() {
    char text[16];
    if (!GetEnvironmentVariableA("HVX_FAIL_ALLOC", text, sizeof text)) return;
    char line[48] = "hvx-allocations ";
    char digits[12];
    int n = 0;
    for (unsigned long v = static_cast<unsigned long>(g_allocations); n == 0 || v; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    char* p = line + 16;
    while (n) *p++ = digits[--n];
    *p++ = '\r';
    *p++ = '\n';
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), line, static_cast<DWORD>(p - line), &written, nullptr);
}
#endif

namespace {

// Neither changes the thread's last error (runtime.h).
void* Allocate(size_t n) noexcept {
#if defined(HVX_RT_FAULT)
    if (FaultThisAllocation()) return nullptr;
#endif
    KeepLastError kept;
    return HeapAlloc(g_heap ? g_heap : GetProcessHeap(), 0, n ? n : 1);
}

void Release(void* p) noexcept {
    if (!p) return;
    KeepLastError kept;
    HeapFree(g_heap ? g_heap : GetProcessHeap(), 0, p);
}

// Alignments beyond the heap's 8: the block holds the heap's pointer just
// before the aligned address.
void* AllocateAligned(size_t n, std::align_val_t align) noexcept {
    const size_t a = static_cast<size_t>(align);
    if (a <= 8) return Allocate(n);
    if (n > static_cast<size_t>(-1) - a - sizeof(void*)) return nullptr;
    char* raw = static_cast<char*>(Allocate(n + a + sizeof(void*)));
    if (!raw) return nullptr;
    const size_t at = (reinterpret_cast<size_t>(raw) + sizeof(void*) + a - 1) & ~(a - 1);
    reinterpret_cast<void**>(at)[-1] = raw;
    return reinterpret_cast<void*>(at);
}

void ReleaseAligned(void* p, std::align_val_t align) noexcept {
    if (!p) return;
    if (static_cast<size_t>(align) <= 8) return Release(p);
    Release(static_cast<void**>(p)[-1]);
}

void* OrFail(void* p) {
    if (!p) hvx_rt_fail();
    return p;
}

}  // namespace
}  // namespace hvx::rt

using hvx::rt::Allocate;
using hvx::rt::AllocateAligned;
using hvx::rt::OrFail;
using hvx::rt::Release;
using hvx::rt::ReleaseAligned;

void* operator new(size_t n) { return OrFail(Allocate(n)); }
void* operator new[](size_t n) { return OrFail(Allocate(n)); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new(size_t n, std::align_val_t a) { return OrFail(AllocateAligned(n, a)); }
void* operator new[](size_t n, std::align_val_t a) { return OrFail(AllocateAligned(n, a)); }
void* operator new(size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(n, a); }

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t a) noexcept { ReleaseAligned(p, a); }
void operator delete[](void* p, std::align_val_t a) noexcept { ReleaseAligned(p, a); }
void operator delete(void* p, size_t, std::align_val_t a) noexcept { ReleaseAligned(p, a); }
void operator delete[](void* p, size_t, std::align_val_t a) noexcept { ReleaseAligned(p, a); }
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept { ReleaseAligned(p, a); }
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept { ReleaseAligned(p, a); }

// The standard library's error exits (bits/functexcept.h): each abandons the
// work of the innermost boundary, as an exception caught there would.
// The one message text of the library's checks (hvx/rt/ship_config.h).
extern "C" const char hvx_rt_no_text[] = "";

namespace std {
void __throw_bad_exception() { hvx_rt_fail(); }
void __throw_bad_alloc() { hvx_rt_fail(); }
void __throw_bad_array_new_length() { hvx_rt_fail(); }
void __throw_bad_cast() { hvx_rt_fail(); }
void __throw_bad_typeid() { hvx_rt_fail(); }
void __throw_logic_error(const char*) { hvx_rt_fail(); }
void __throw_domain_error(const char*) { hvx_rt_fail(); }
void __throw_invalid_argument(const char*) { hvx_rt_fail(); }
void __throw_length_error(const char*) { hvx_rt_fail(); }
void __throw_out_of_range(const char*) { hvx_rt_fail(); }
void __throw_out_of_range_fmt(const char*, ...) { hvx_rt_fail(); }
void __throw_runtime_error(const char*) { hvx_rt_fail(); }
void __throw_range_error(const char*) { hvx_rt_fail(); }
void __throw_overflow_error(const char*) { hvx_rt_fail(); }
void __throw_underflow_error(const char*) { hvx_rt_fail(); }
void __throw_bad_function_call() { hvx_rt_fail(); }
}  // namespace std
