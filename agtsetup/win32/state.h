// Process-wide state of agtsetup and the service commands every export
// family uses.
//
// The state is filled once while the library is loaded (DllMain, process
// attach) and read afterwards; the installer calls the exports from one
// thread, so nothing here is locked.
#pragma once

#include <windows.h>

#include "agtsetup/osfamily.h"
#include "agtsetup/status.h"

namespace agt {

// The 16-bit status of the exports (kStatusOk, kStatusFail): status.h.
// Result of the exports that answer -1 on failure (RegDBDeleteKeyValue,
// CmdDllRegisterServer, CmdDllUnregisterServer).
constexpr WORD kStatusMinusOne = 0xFFFF;

constexpr size_t kPathChars = 260;

class ModuleState {
public:
    // OS version record: size field 148, filled by GetVersionExA at load.
    const OSVERSIONINFOA& Os() const { return os_; }
    DWORD PlatformId() const { return os_.dwPlatformId; }
    bool IsNt() const { return os_.dwPlatformId == VER_PLATFORM_WIN32_NT; }
    bool IsWin9x() const { return os_.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS; }
    DWORD MajorVersion() const { return os_.dwMajorVersion; }
    DWORD BuildNumber() const { return os_.dwBuildNumber; }

    // Service control manager of the local machine; null on Windows 95/98.
    SC_HANDLE Scm() const { return scm_; }

    // Setup driver device; INVALID_HANDLE_VALUE when not bound.
    HANDLE Driver() const { return driver_; }
    bool HasDriver() const { return driver_ != INVALID_HANDLE_VALUE && driver_ != nullptr; }

    // Set when the host's command line contains "-s " or "-S ".
    bool Silent() const { return silent_; }

    // Current directory of the process at load time (at most 259 chars).
    const char* CurrentDir() const { return current_dir_; }
    // Folder of agtsetup.dll itself, without a trailing backslash.
    const char* ModuleDir() const { return module_dir_; }
    HMODULE Module() const { return module_; }

    // Load and unload sequences (DllMain only).
    bool Load(HMODULE self);
    void Unload();

private:
    OSVERSIONINFOA os_{};
    SC_HANDLE scm_ = nullptr;
    HANDLE driver_ = INVALID_HANDLE_VALUE;
    bool silent_ = false;
    char current_dir_[kPathChars] = {};
    char module_dir_[kPathChars] = {};
    HMODULE module_ = nullptr;

    void BindSetupDriver();
};

ModuleState& State();

// The Windows family of an OS version record's platform id.
OsFamily OsFamilyOf(DWORD platformId);
// The family this process runs on.
OsFamily CurrentOsFamily();

// The work of CmdInstallServiceAdvanced without its boundary, for callers
// inside the library: an allocation that fails abandons the caller's own
// work (its export, or the library's load) instead of reading as a
// refused installation.
WORD InstallService(const char* service, const char* display, const char* image, const char* dependencies,
                    DWORD start_type, DWORD service_type, DWORD desired_access, DWORD error_control,
                    const char* group, DWORD* tag_id, const char* account, const char* password);

}  // namespace agt

// Exports of the service family (stdcall, exported under these names), also
// called by the other families.
extern "C" {
WORD WINAPI CmdInstallServiceAdvanced(const char* service, const char* display,
                                      const char* image, const char* dependencies,
                                      DWORD start_type, DWORD service_type,
                                      DWORD desired_access, DWORD error_control,
                                      const char* group, DWORD* tag_id,
                                      const char* account, const char* password);
WORD WINAPI CmdInstallServiceEx(const char* service, const char* display,
                                const char* image, const char* dependencies,
                                DWORD start_type, DWORD service_type);
WORD WINAPI CmdInstallService(const char* service, const char* image, DWORD start_type);
WORD WINAPI CmdStartService(const char* service);
WORD WINAPI CmdStopService(const char* service);
WORD WINAPI CmdDeleteService(const char* service);
HANDLE WINAPI CmdOpenService(const char* device);
HANDLE WINAPI CmdCloseService(HANDLE device);
WORD WINAPI CmdDllRegisterServer(const char* file, const char* directory);
WORD WINAPI CmdDllUnregisterServer(const char* file, const char* directory);
WORD WINAPI RegDBDeleteKeyValue(HKEY root, const char* subkey, const char* value);
}
