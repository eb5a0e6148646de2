// Reading the descriptors that monci.dll's attribute routines return, and
// the key list entry a provider hands to them, in the Wine tests.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

#include "monci/attributes.h"

namespace monci::test {

struct KeyWire {
    DWORD id, type;
    const void* value;
};

// The integer of a type 5 descriptor; 0xdeadbeef for anything else.
inline DWORD IntValue(const void* d) {
    if (!d) return 0xdeadbeef;
    const auto* p = static_cast<const monci::Descriptor*>(d);
    if (p->type != 5 || !p->value) return 0xdeadbeef;
    DWORD v;
    std::memcpy(&v, p->value, 4);
    return v;
}

// The text of a type 8 descriptor (a counted string).
inline std::string TextValue(const void* d) {
    if (!d) return "<null>";
    const auto* p = static_cast<const monci::Descriptor*>(d);
    if (p->type != 8 || !p->value) return "<not a string>";
    DWORD n;
    std::memcpy(&n, p->value, 4);
    if (n > 255) return "<length " + std::to_string(n) + ">";
    return std::string(reinterpret_cast<const char*>(p->value) + 4, n);
}

}  // namespace monci::test
