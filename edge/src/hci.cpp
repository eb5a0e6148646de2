#include "hvx/edge/hci.h"

namespace hvx::edge {

HMODULE LoadHciLibrary(const char* name) { return LoadLibraryA(name); }

HHCIRequestFn FindHciRequest(HMODULE module) {
    if (!module) return nullptr;
    return reinterpret_cast<HHCIRequestFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "HHCIRequest")));
}

HHCIGetVersionFn FindHciVersion(HMODULE module) {
    if (!module) return nullptr;
    return reinterpret_cast<HHCIGetVersionFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "HHCIGetVersion")));
}

int CallHciRequest(HHCIRequestFn fn, int request, int offset, int length, const void* key,
                   void* buffer) {
    if (!fn) return hci::kUnavailable;
    // The library takes the key as a plain pointer; it does not write it.
    return fn(0, request, offset, length, const_cast<void*>(key), buffer);
}

int CallHciVersion(HHCIGetVersionFn fn, uint32_t* version) {
    if (!fn) return hci::kUnavailable;
    DWORD word = 0;
    const int status = fn(&word);
    if (status == 0 && version) *version = word;
    return status;
}

}  // namespace hvx::edge
