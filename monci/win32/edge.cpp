#include "edge.h"

#include <cstddef>
#include <cstring>

#include "hvx/edge/era.h"
#include "hvx/edge/registry.h"

namespace monci::win32 {

void HciBinding::Bind() {
    if (fn_.load()) return;
    hvx::edge::ScopedLock hold(lock_);
    if (fn_.load()) return;
    hvx::edge::unique_module m(hvx::edge::LoadHciLibrary("hvxhci.dll"));
    if (!m) return;
    // Without the entry point it is not the library we need: it is let go,
    // and the load is tried again at the next request.
    hvx::edge::HHCIRequestFn fn = hvx::edge::FindHciRequest(m.get());
    if (!fn) return;
    module_ = m.release();
    fn_.store(fn);
}

int HciBinding::Request(int request, int length, void* key, void* buffer) {
    hvx::edge::ScopedLock hold(calls_);
    return hvx::edge::CallHciRequest(fn_.load(), request, 0, length, key, buffer);
}

void HciBinding::Release() {
    fn_.store(nullptr);
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
}

int LiveMachine::FetchMonitorRecord(uint8_t* buf, size_t len) {
    uint8_t key[4] = {0, 0, 0, 0};  // monitor 0
    return hci_.Request(hvx::hci::monitor::kRequest, static_cast<int>(len), key, buf);
}

// Value "6" of the DmiEvent service key: four 32-bit words are expected,
// the first two are used. A value shorter than two words, or longer than
// kEventSettingsMax bytes, is not taken. Read without allocating: a command
// asking for the event groups is answered whatever the heap does.
constexpr DWORD kEventSettingsMax = 1024;

std::optional<EventSettings> LiveMachine::ReadEventSettings() {
    BYTE data[kEventSettingsMax];
    const std::optional<DWORD> size = hvx::edge::ReadValueInto(
        HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\DmiEvent", "6", data, sizeof data);
    if (!size || *size < 8) return std::nullopt;
    const hvx::ByteView v(data, *size);
    return EventSettings{v.le32(0), v.le32(4)};
}

// The DEVMODEA of Windows 95 and NT 4.0 ends before the panning fields that
// later systems added; those systems take the shorter size too.
static_assert(offsetof(DEVMODEA, dmPanningWidth) == hvx::era::kDevModeSize);

bool LiveMachine::Mode(uint32_t n, DisplayMode& out) {
    DEVMODEA dm;
    std::memset(&dm, 0, sizeof dm);
    dm.dmSize = hvx::era::kDevModeSize;
    if (!EnumDisplaySettingsA(nullptr, n, &dm)) return false;
    out = DisplayMode{dm.dmPelsWidth, dm.dmPelsHeight, dm.dmDisplayFrequency};
    return true;
}

// Whether a page of this protection grants the access. A guard page or one
// without access grants none: it is never touched, so its guard stays.
bool ProviderMemory::Grants(DWORD protect, Access access) {
    if (protect & (PAGE_GUARD | PAGE_NOACCESS)) return false;
    switch (protect & 0xFF) {
    case PAGE_READWRITE:
    case PAGE_WRITECOPY:
    case PAGE_EXECUTE_READWRITE:
    case PAGE_EXECUTE_WRITECOPY: return true;
    case PAGE_READONLY:
    case PAGE_EXECUTE_READ: return access != Access::kWrite;
    case PAGE_EXECUTE: return access == Access::kRun;
    default: return false;
    }
}

void ProviderMemory::Fresh() {
    hvx::edge::ScopedLock hold(lock_);
    for (Region& r : known_) r = Region{};
    ++generation_;
}

// The region holding at: one known since the last Fresh(), else as
// VirtualQuery tells now (and then known).
bool ProviderMemory::FindRegion(uint64_t at, Region& r) {
    uint32_t generation = 0;
    {
        hvx::edge::ScopedLock hold(lock_);
        for (const Region& k : known_) {
            if (at >= k.base && at < k.end) {
                r = k;
                return true;
            }
        }
        generation = generation_;
    }
    MEMORY_BASIC_INFORMATION mbi;
    if (VirtualQuery(reinterpret_cast<const void*>(static_cast<uintptr_t>(at)), &mbi, sizeof mbi) != sizeof mbi)
        return false;
    r.base = reinterpret_cast<uintptr_t>(mbi.BaseAddress);
    r.end = r.base + mbi.RegionSize;
    r.state = mbi.State;
    r.protect = mbi.Protect;
    if (r.end <= at) return false;
    hvx::edge::ScopedLock hold(lock_);
    // What was asked before a Fresh() is not kept past it.
    if (generation == generation_) known_[next_++ % 4] = r;
    return true;
}

// Every page of [addr, addr + n) committed and granting the access, region
// by region; nothing in the range is touched.
bool ProviderMemory::Committed(uint32_t addr, uint64_t n, Access access) {
    if (n == 0) return true;
    if (addr == 0 || !Locate(addr, 0, n) || n > 0xFFFFFFFFu) return false;
    const uint64_t end = uint64_t{addr} + n;
    for (uint64_t at = addr; at < end;) {
        Region r;
        if (!FindRegion(at, r) || r.state != MEM_COMMIT || !Grants(r.protect, access)) return false;
        at = r.end;
    }
    return true;
}

bool ProviderMemory::Readable(uint32_t addr, uint64_t n) { return Committed(addr, n, Access::kRead); }

bool ProviderMemory::Writable(uint32_t addr, uint64_t n) { return Committed(addr, n, Access::kWrite); }

// The callback's first byte is committed code or data: as much as the
// system tells of code.
bool ProviderMemory::Callable(uint32_t fn) { return Committed(fn, 1, Access::kRun); }

bool ProviderMemory::Read(uint32_t addr, void* out, size_t n) {
    if (!Readable(addr, n)) return false;
    std::memcpy(out, reinterpret_cast<const void*>(static_cast<uintptr_t>(addr)), n);
    return true;
}

bool ProviderMemory::Write(uint32_t addr, const void* in, size_t n) {
    if (!Writable(addr, n)) return false;
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(addr)), in, n);
    return true;
}

void ProviderMemory::Respond(uint32_t fn, ConfirmRecord* confirm) {
    using Callback = void(WINAPI*)(void*);
    reinterpret_cast<Callback>(static_cast<uintptr_t>(fn))(confirm);
}

void ProviderMemory::Trace(const char* line) {
    // The provider's console, if it has one; a failed write changes nothing.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD wrote = 0;
    if (out && out != INVALID_HANDLE_VALUE) WriteFile(out, line, static_cast<DWORD>(std::strlen(line)), &wrote, nullptr);
}

bool PerThread::Init() {
    slot_ = TlsAlloc();
    if (slot_ == TLS_OUT_OF_INDEXES) return false;
    InitializeCriticalSection(&lock_);
    return true;
}

void PerThread::Term() {
    if (slot_ == TLS_OUT_OF_INDEXES) return;
    for (ThreadAnswers* a = first_; a;) {
        ThreadAnswers* later = a->later;
        delete a;
        a = later;
    }
    first_ = nullptr;
    TlsFree(slot_);
    slot_ = TLS_OUT_OF_INDEXES;
    DeleteCriticalSection(&lock_);
}

ThreadAnswers* PerThread::Mine() {
    if (slot_ == TLS_OUT_OF_INDEXES) return nullptr;
    if (auto* a = static_cast<ThreadAnswers*>(TlsGetValue(slot_))) return a;
    // A failed allocation ends the export with its failure value; nothing
    // is held yet.
    auto* a = new ThreadAnswers;
    if (!TlsSetValue(slot_, a)) {
        delete a;
        return nullptr;
    }
    hvx::edge::ScopedLock hold(lock_);
    a->later = first_;
    if (first_) first_->prev = a;
    first_ = a;
    return a;
}

void PerThread::ThreadEnds() {
    if (slot_ == TLS_OUT_OF_INDEXES) return;
    auto* a = static_cast<ThreadAnswers*>(TlsGetValue(slot_));
    if (!a) return;
    TlsSetValue(slot_, nullptr);
    {
        hvx::edge::ScopedLock hold(lock_);
        if (a->prev) a->prev->later = a->later; else first_ = a->later;
        if (a->later) a->later->prev = a->prev;
    }
    delete a;
}

bool Context::Init() {
    hci.Init();
    lookups.Init();
    commands.Init();
    memory.Init();
    ready_ = answers.Init();
    if (ready_) return true;
    memory.Term();
    commands.Term();
    lookups.Term();
    hci.Term();
    return false;
}

void Context::Term() {
    if (!ready_) return;  // an attach that failed has undone its part
    ready_ = false;
    answers.Term();
    memory.Term();
    commands.Term();
    lookups.Term();
    hci.Release();
    hci.Term();
}

namespace {
Context g_context;
}

Context& ProcessContext() { return g_context; }

}  // namespace monci::win32
