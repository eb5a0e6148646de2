// The library's Win32 side: the HVXHCI binding, the machine as the
// attribute source sees it, the provider's memory, and the one
// instrumentation context of the process.
#pragma once

#include <windows.h>

#include <atomic>

#include "hvx/edge/handles.h"
#include "hvx/edge/hci.h"

#include "monci/attributes.h"
#include "monci/command.h"

namespace monci::win32 {

// HVXHCI, loaded as "hvxhci.dll" when first needed and held until the
// library is unloaded.
class HciBinding {
public:
    void Init() {
        InitializeCriticalSection(&lock_);
        InitializeCriticalSection(&calls_);
    }
    void Term() {
        DeleteCriticalSection(&calls_);
        DeleteCriticalSection(&lock_);
    }
    // Loads the library and looks up its request entry unless that is done;
    // retried at every call while it fails. Only ever called on the threads
    // of the service provider, never on the command window thread.
    void Bind();
    // A request for length bytes from the start of the record (the library
    // reads every record whole); hvx::hci::kUnavailable when the library or
    // its entry point is not there. One request at a time: the lookups of
    // other groups never wait for it.
    int Request(int request, int length, void* key, void* buffer);
    void Release();

private:
    CRITICAL_SECTION lock_;   // the binding
    CRITICAL_SECTION calls_;  // the requests
    // Freed by Release(), not by a destructor: when the process ends the
    // library is left to the system, since no library may be freed from
    // DllMain then.
    HMODULE module_ = nullptr;
    std::atomic<hvx::edge::HHCIRequestFn> fn_{nullptr};
};

class LiveMachine : public Machine {
public:
    explicit LiveMachine(HciBinding& hci) : hci_(hci) {}
    int FetchMonitorRecord(uint8_t* buf, size_t len) override;
    std::optional<EventSettings> ReadEventSettings() override;
    bool Mode(uint32_t n, DisplayMode& out) override;

private:
    HciBinding& hci_;
};

// The service provider's memory, in our own address space. Every range is
// checked before it is touched (VirtualQuery: committed, readable or
// writable, no guard or no-access page), so memory that is not there fails
// the access instead of the process, and a guard page keeps its guard.
class ProviderMemory : public AddressSpace {
public:
    void Init() { InitializeCriticalSection(&lock_); }
    void Term() { DeleteCriticalSection(&lock_); }
    bool Read(uint32_t addr, void* out, size_t n) override;
    bool Write(uint32_t addr, const void* in, size_t n) override;
    bool Readable(uint32_t addr, uint64_t n) override;
    bool Writable(uint32_t addr, uint64_t n) override;
    bool Callable(uint32_t fn) override;
    void Respond(uint32_t fn, ConfirmRecord* confirm) override;
    void Trace(const char* line) override;
    void Fresh() override;

private:
    enum class Access { kRead, kWrite, kRun };
    // A region of pages alike, as VirtualQuery told since the last Fresh().
    struct Region {
        uint64_t base = 0, end = 0;
        DWORD state = 0, protect = 0;
    };
    static bool Grants(DWORD protect, Access access);
    bool Committed(uint32_t addr, uint64_t n, Access access);
    bool FindRegion(uint64_t at, Region& r);

    CRITICAL_SECTION lock_;  // the regions
    Region known_[4];
    unsigned next_ = 0;
    uint32_t generation_ = 0;
};

// A critical section, made at attach and deleted at an unload.
class CriticalLock : public Lock {
public:
    void Init() { InitializeCriticalSection(&cs_); }
    void Term() { DeleteCriticalSection(&cs_); }
    void Enter() override { EnterCriticalSection(&cs_); }
    void Leave() override { LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION cs_;
};

// What CiGetAttribute1x and CiGetNextAttribute1x hand to the calling
// thread: its own copies, valid until its next call of the same routine.
// Made at a thread's first call (a TlsAlloc slot names it), freed when the
// thread ends and, for the threads still running, at an unload.
struct ThreadAnswers {
    Answer get;
    Answer next;
    ThreadAnswers* prev = nullptr;  // every thread's, for the unload
    ThreadAnswers* later = nullptr;
};

class PerThread {
public:
    bool Init();
    // Frees every thread's answers (an unload, not the end of the process).
    void Term();
    // The calling thread's answers, made at its first call; null when they
    // cannot be made.
    ThreadAnswers* Mine();
    // The calling thread ends: its answers go.
    void ThreadEnds();

private:
    DWORD slot_ = TLS_OUT_OF_INDEXES;
    CRITICAL_SECTION lock_;  // the list
    ThreadAnswers* first_ = nullptr;
};

struct Context {
    HciBinding hci;
    LiveMachine machine{hci};
    AttributeSource source{machine};
    // Lookups of the command window thread and of the provider's threads.
    CriticalLock lookups;
    SharedSource shared{source, lookups};
    ProviderMemory memory;
    SourceRoutines routines{shared, memory};
    // Commands one at a time, also when one runs on a provider's thread.
    CriticalLock commands;
    CommandProcessor processor{memory, routines};
    PerThread answers;

    // At process attach; false when it cannot be made.
    bool Init();
    // At an unload (not at the end of the process).
    void Term();

private:
    bool ready_ = false;
};

Context& ProcessContext();

}  // namespace monci::win32
