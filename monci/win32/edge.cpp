#include "edge.h"

#include <cstddef>
#include <cstring>

namespace monci::win {

void HciBinding::bind() {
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

int HciBinding::request(int request, int offset, int length, void* key, void* buffer) {
    return hvx::edge::CallHciRequest(fn_.load(), request, offset, length, key, buffer);
}

void HciBinding::release() {
    fn_.store(nullptr);
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
}

int Machine::fetch_monitor_record(uint8_t* buf, size_t len) {
    uint8_t key[4] = {0, 0, 0, 0};  // monitor 0
    return hci_.request(hvx::hci::monitor::kRequest, 0, static_cast<int>(len), key, buf);
}

std::optional<EventSettings> Machine::event_settings() {
    hvx::edge::unique_hkey key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\DmiEvent", 0, KEY_READ,
                      key.put()) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key.get(), "6", nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    // Four 32-bit words are expected; the first two are used.
    BYTE data[1024];
    if (size < 8 || size > sizeof data) return std::nullopt;
    if (RegQueryValueExA(key.get(), "6", nullptr, &type, data, &size) != ERROR_SUCCESS || size < 8)
        return std::nullopt;
    const hvx::ByteView v(data, size);
    return EventSettings{v.le32(0), v.le32(4)};
}

// The DEVMODEA of Windows 95 and NT 4.0 ends before the panning fields that
// later systems added; those systems take the shorter size too.
constexpr WORD kDevModeSize = 148;
static_assert(offsetof(DEVMODEA, dmPanningWidth) == kDevModeSize);

bool Machine::mode(uint32_t n, DisplayMode& out) {
    DEVMODEA dm;
    std::memset(&dm, 0, sizeof dm);
    dm.dmSize = kDevModeSize;
    if (!EnumDisplaySettingsA(nullptr, n, &dm)) return false;
    out = DisplayMode{dm.dmPelsWidth, dm.dmPelsHeight, dm.dmDisplayFrequency};
    return true;
}

bool ProviderMemory::read(uint32_t addr, void* out, size_t n) {
    if (addr == 0 || addr + n < addr) return false;
    std::memcpy(out, reinterpret_cast<const void*>(static_cast<uintptr_t>(addr)), n);
    return true;
}

bool ProviderMemory::write(uint32_t addr, const void* in, size_t n) {
    if (addr == 0 || addr + n < addr) return false;
    std::memcpy(reinterpret_cast<void*>(static_cast<uintptr_t>(addr)), in, n);
    return true;
}

void ProviderMemory::respond(uint32_t fn, ConfirmRecord* confirm) {
    using Callback = void(WINAPI*)(void*);
    reinterpret_cast<Callback>(static_cast<uintptr_t>(fn))(confirm);
}

void ProviderMemory::trace(const char* line) {
    // The provider's console, if it has one; a failed write changes nothing.
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    DWORD wrote = 0;
    if (out && out != INVALID_HANDLE_VALUE) WriteFile(out, line, static_cast<DWORD>(std::strlen(line)), &wrote, nullptr);
}

namespace {
Context g_context;
}

Context& context() { return g_context; }

}  // namespace monci::win
