// Owners of the Win32 handles the deliverables open: each closes its handle
// when it goes out of scope, and also when a failed allocation abandons the
// export that holds it (hvx::Release). Also a critical section held for a
// scope.
#pragma once

#include <windows.h>

#include <hvx/guard.h>

namespace hvx::edge {

template <typename T, typename Traits>
class Unique : public Release {
public:
    Unique() = default;
    explicit Unique(T h) { reset(h); }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    Unique(Unique&& o) noexcept { reset(o.release()); }
    Unique& operator=(Unique&& o) noexcept {
        if (this != &o) reset(o.release());
        return *this;
    }
    ~Unique() { reset(); }

    T get() const { return h_; }
    explicit operator bool() const { return Traits::Valid(h_); }
    T release() {
        T h = h_;
        h_ = Traits::Invalid();
        Untrack();
        return h;
    }
    // Keeps the thread's last error: an owner given the result of a call
    // leaves that call's GetLastError() to its caller.
    void reset(T h = Traits::Invalid()) {
        if (Traits::Valid(h_)) {
            const DWORD error = GetLastError();
            Traits::Close(h_);
            SetLastError(error);
        }
        h_ = h;
        if (Traits::Valid(h)) {
            Track<Unique>();
        } else {
            Untrack();
        }
    }
    // Closes the handle of an abandoned call.
    void Run() { reset(); }
    // For an API that hands the handle out through a pointer: closes the
    // one held first.
    T* put() {
        reset();
        Track<Unique>();
        return &h_;
    }

private:
    T h_ = Traits::Invalid();
};

// Files and devices: CreateFile fails with INVALID_HANDLE_VALUE.
struct FileTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
// Events, mutexes, threads, processes, snapshots: they fail with NULL.
struct KernelTraits {
    static HANDLE Invalid() { return nullptr; }
    static bool Valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct FindTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static bool Valid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr; }
    static void Close(HANDLE h) { FindClose(h); }
};
struct ServiceTraits {
    static SC_HANDLE Invalid() { return nullptr; }
    static bool Valid(SC_HANDLE h) { return h != nullptr; }
    static void Close(SC_HANDLE h) { CloseServiceHandle(h); }
};
struct KeyTraits {
    static HKEY Invalid() { return nullptr; }
    static bool Valid(HKEY h) { return h != nullptr; }
    static void Close(HKEY h) { RegCloseKey(h); }
};
struct ModuleTraits {
    static HMODULE Invalid() { return nullptr; }
    static bool Valid(HMODULE h) { return h != nullptr; }
    static void Close(HMODULE h) { FreeLibrary(h); }
};

using unique_file = Unique<HANDLE, FileTraits>;
using unique_handle = Unique<HANDLE, KernelTraits>;
using unique_find = Unique<HANDLE, FindTraits>;
using unique_service = Unique<SC_HANDLE, ServiceTraits>;
using unique_hkey = Unique<HKEY, KeyTraits>;
using unique_module = Unique<HMODULE, ModuleTraits>;

// A critical section entered for a scope (left too when a failure abandons
// the scope).
class ScopedLock : public Release {
public:
    explicit ScopedLock(CRITICAL_SECTION& cs) : cs_(cs) {
        EnterCriticalSection(&cs_);
        Track<ScopedLock>();
    }
    ~ScopedLock() {
        Untrack();
        LeaveCriticalSection(&cs_);
    }
    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;
    void Run() { LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION& cs_;
};

}  // namespace hvx::edge
