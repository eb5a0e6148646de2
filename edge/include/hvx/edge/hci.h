// The binding of HVXHCI, the maker's hardware component interface library:
// its two entry points (WINAPI, looked up by their plain names), loading by
// name, and calls that answer hvx::hci::kUnavailable when an entry point is
// not there. When to load and whether to release is the caller's: collect
// keeps the library until it ends, monci loads it at its first request and
// releases it when it is unloaded itself.
#pragma once

#include <windows.h>

#include <cstdint>

#include "hvx/hcirecord.h"

namespace hvx::edge {

// HHCIRequest(reserved, request, offset, length, key, buffer): copies
// `length` bytes at `offset` of the record of `request` for the instance
// that `key` selects into `buffer`; 0 on success. reserved is always 0.
using HHCIRequestFn = int(WINAPI*)(int reserved, int request, int offset, int length, void* key,
                                   void* buffer);
// HHCIGetVersion(&word): 0 on success; the word holds major << 16 | minor.
using HHCIGetVersionFn = int(WINAPI*)(DWORD* version);

// Loads the library by name (LoadLibrary's search when the name has no
// folder); null when it does not load.
HMODULE LoadHciLibrary(const char* name);

// The entry points of a loaded module; null where the module lacks one.
HHCIRequestFn FindHciRequest(HMODULE module);
HHCIGetVersionFn FindHciVersion(HMODULE module);

// Calls through an entry point that may be null.
int CallHciRequest(HHCIRequestFn fn, int request, int offset, int length, const void* key,
                   void* buffer);
// *version is written only when the call succeeds.
int CallHciVersion(HHCIGetVersionFn fn, uint32_t* version);

}  // namespace hvx::edge
