// Owning wrappers of the Win32 handles the library opens.
#pragma once

#include <windows.h>

namespace monci::win {

template <typename T, typename Traits>
class Unique {
public:
    Unique() = default;
    explicit Unique(T h) : h_(h) {}
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    T get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    T release() {
        T h = h_;
        h_ = nullptr;
        return h;
    }
    void reset(T h = nullptr) {
        if (h_) Traits::Close(h_);
        h_ = h;
    }

private:
    T h_ = nullptr;
};

struct KeyTraits {
    static void Close(HKEY h) { RegCloseKey(h); }
};
struct HandleTraits {
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct ModuleTraits {
    static void Close(HMODULE h) { FreeLibrary(h); }
};

using unique_hkey = Unique<HKEY, KeyTraits>;
using unique_handle = Unique<HANDLE, HandleTraits>;  // never INVALID_HANDLE_VALUE here
using unique_module = Unique<HMODULE, ModuleTraits>;

// A critical section held for a scope.
class Lock {
public:
    explicit Lock(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
    ~Lock() { LeaveCriticalSection(&cs_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& cs_;
};

}  // namespace monci::win
