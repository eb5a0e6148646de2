// The attribute access routines and the query interface as exported.
#include <windows.h>

#include <hvx/bytes.h>
#include <hvx/guard.h>

#include "edge.h"
#include "monci/query.h"

using namespace monci;
using namespace monci::win32;

static_assert(sizeof(Descriptor) == 12, "descriptor is the 12-byte record of the interface");
// The query interface answers in Win32 codes (1013, an unsupported mode, is
// its own).
static_assert(kQueryOk == ERROR_SUCCESS);
static_assert(kQueryBadParameter == ERROR_INVALID_PARAMETER);
static_assert(kQueryMoreData == ERROR_MORE_DATA);

namespace {

// An entry of a key list as the provider passes it: attribute ID, value
// type, pointer to the value.
struct WireKey {
    DWORD id;
    DWORD type;
    const void* value;
};

// The first key's value: none without keys; false when the list or the
// value is memory that is not there.
bool FirstKey(DWORD count, const WireKey* keys, std::optional<uint32_t>& key) {
    key.reset();
    if (count == 0 || !keys) return true;
    ProviderMemory& memory = ProcessContext().memory;
    memory.Fresh();
    if (!memory.Readable(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(keys)), sizeof *keys)) return false;
    if (!keys[0].value) return true;
    if (!memory.Readable(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(keys[0].value)), 4)) return false;
    key = hvx::ByteView(keys[0].value, 4).le32(0);
    return true;
}

// A direct call of the attribute routines: the answer is copied into the
// calling thread's own storage.
const Descriptor* Lookup(bool next, DWORD group, DWORD attr, DWORD keys, const WireKey* list) {
    ProcessContext().hci.Bind();
    std::optional<uint32_t> key;
    ThreadAnswers* mine = ProcessContext().answers.Mine();
    if (!mine || !FirstKey(keys, list, key)) return nullptr;
    return next ? ProcessContext().shared.LookupNext(group, attr, key, mine->next)
                : ProcessContext().shared.Lookup(group, attr, key, mine->get);
}

// One query of the second interface: binds HVXHCI, passes the caller's
// in/out length (absent when the caller gave none) as a 32-bit word.
template <typename Query>
DWORD RunQuery(DWORD* length, Query query) {
    return hvx::Guarded<DWORD>(kQueryBadParameter, [&] {
        ProcessContext().hci.Bind();
        uint32_t len = length ? *length : 0;
        const uint32_t r = query(length ? &len : nullptr);
        if (length) *length = len;
        return r;
    });
}

}  // namespace

extern "C" {

const Descriptor* WINAPI CiGetAttribute1x(DWORD component, DWORD group, DWORD attr, DWORD keys,
                                          const WireKey* list) noexcept {
    return hvx::Guarded<const Descriptor*>(nullptr, [&] { return Lookup(false, group, attr, keys, list); });
}

const Descriptor* WINAPI CiGetNextAttribute1x(DWORD component, DWORD group, DWORD attr, DWORD keys,
                                              const WireKey* list) noexcept {
    return hvx::Guarded<const Descriptor*>(nullptr, [&] { return Lookup(true, group, attr, keys, list); });
}

// Exported as CiReserveAttribute1x and CiReleaseAttribute1x: the monitor's
// attributes need no reservation.
DWORD WINAPI CiReserveAttribute1x(DWORD, DWORD, DWORD, DWORD, const void*, const void*) noexcept {
    return 1;
}

// The monitor's attributes are read-only.
DWORD WINAPI CiSetAttribute1x(DWORD, DWORD, DWORD, DWORD, const void*, const void*) noexcept {
    return 0;
}

DWORD WINAPI DM_QueryScalar(const char* path, BYTE* request, DWORD mode, BYTE* out, DWORD* length) noexcept {
    return RunQuery(length, [&](uint32_t* len) {
        return QueryScalar(ProcessContext().shared, path, request, mode, out, len);
    });
}

DWORD WINAPI DM_QueryTable(const char* path, BYTE* table, DWORD mode, BYTE* out, DWORD* length) noexcept {
    return RunQuery(length, [&](uint32_t* len) {
        return QueryTable(ProcessContext().shared, path, table, mode, out, len);
    });
}

}  // extern "C"
