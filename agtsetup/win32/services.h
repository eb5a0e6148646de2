// Service, device, self-registration and registry value commands.
//
// The library calls the agtsetup:: functions; each export of the family (in
// services.cpp, not declared here) is one call of one of them, inside the
// export's boundary (hvx::Guarded; the device and registry value exports,
// which allocate nothing, have none). The functions have no boundary of
// their own: a failed allocation inside them abandons the caller's work
// (its export, or the library's load) instead of reading as a refused
// command.
#pragma once

#include <windows.h>

#include "agtsetup/status.h"

namespace agtsetup::win32 {

// Result of the commands that answer -1 on failure (RegDBDeleteKeyValue,
// CmdDllRegisterServer, CmdDllUnregisterServer).
constexpr WORD kStatusMinusOne = 0xFFFF;

// CmdInstallServiceAdvanced: creates the service; an existing one keeps its
// configuration and counts as installed.
WORD InstallService(const char* service, const char* display, const char* image, const char* dependencies,
                    DWORD start_type, DWORD service_type, DWORD desired_access, DWORD error_control,
                    const char* group, DWORD* tag_id, const char* account, const char* password);
// CmdStartService: starts the service and waits while it is start-pending
// (30 s at most); one already running counts as started.
WORD StartServiceAndWait(const char* service);
// CmdStopService, CmdDeleteService: the control or delete, then 2 s for the
// service manager to settle.
WORD StopService(const char* service);
WORD RemoveService(const char* service);
// CmdOpenService: the device (on Windows 95/98 only a device name, opened
// so that a dynamic VxD loads); INVALID_HANDLE_VALUE when it cannot be
// opened, null on another family.
HANDLE OpenDevice(const char* path);
// CmdCloseService: closes a device handle; INVALID_HANDLE_VALUE always.
HANDLE CloseDevice(HANDLE device);
// CmdDllRegisterServer / CmdDllUnregisterServer: the DLL's entry `entry`
// called; its result's low word, or kStatusMinusOne.
WORD CallRegistration(const char* file, const char* directory, const char* entry);
// RegDBDeleteKeyValue: kStatusOk, or kStatusMinusOne.
WORD DeleteKeyValue(HKEY root, const char* subkey, const char* value);

}  // namespace agtsetup::win32
