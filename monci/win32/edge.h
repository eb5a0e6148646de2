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

namespace monci::win {

// HVXHCI, loaded as "hvxhci.dll" when first needed and held until the
// library is unloaded.
class HciBinding {
public:
    void init() { InitializeCriticalSection(&lock_); }
    void term() { DeleteCriticalSection(&lock_); }
    // Loads the library and looks up its request entry unless that is done;
    // retried at every call while it fails. Only ever called on the threads
    // of the service provider, never on the command window thread.
    void bind();
    // hvx::hci::kUnavailable when the library or its entry point is not
    // there.
    int request(int request, int offset, int length, void* key, void* buffer);
    void release();

private:
    CRITICAL_SECTION lock_;
    // Freed by release(), not by a destructor: when the process ends the
    // library is left to the system, since no library may be freed from
    // DllMain then.
    HMODULE module_ = nullptr;
    std::atomic<hvx::edge::HHCIRequestFn> fn_{nullptr};
};

class Machine : public Platform {
public:
    explicit Machine(HciBinding& hci) : hci_(hci) {}
    int fetch_monitor_record(uint8_t* buf, size_t len) override;
    std::optional<EventSettings> event_settings() override;
    bool mode(uint32_t n, DisplayMode& out) override;

private:
    HciBinding& hci_;
};

// The service provider's memory, in our own address space.
class ProviderMemory : public AddressSpace {
public:
    bool read(uint32_t addr, void* out, size_t n) override;
    bool write(uint32_t addr, const void* in, size_t n) override;
    void respond(uint32_t fn, ConfirmRecord* confirm) override;
    void trace(const char* line) override;
};

struct Context {
    HciBinding hci;
    Machine machine{hci};
    AttributeSource source{machine};
    ProviderMemory memory;
    SourceRoutines routines{source, memory};
    CommandProcessor processor{memory, routines};
};

Context& context();

}  // namespace monci::win
