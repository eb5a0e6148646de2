// Process-wide state of agtsetup.
//
// The state is filled once while the library is loaded (DllMain, process
// attach) and read afterwards; the installer calls the exports from one
// thread, so nothing here is locked.
#pragma once

#include <windows.h>

#include "agtsetup/osfamily.h"
#include "agtsetup/status.h"

namespace agtsetup::win32 {

// The 16-bit status of the exports (kStatusOk, kStatusFail): status.h.

constexpr size_t kPathChars = 260;

class ModuleState {
public:
    // From the OS version record (size field 148, GetVersionExA at load).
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

    // Load and unload sequences (DllMain only).
    bool Load(HMODULE self);
    void Unload();

private:
    OSVERSIONINFOA os_{};
    SC_HANDLE scm_ = nullptr;
    HANDLE driver_ = INVALID_HANDLE_VALUE;
    bool silent_ = false;
    // Folder of agtsetup.dll itself, without a trailing backslash: the
    // setup driver file is taken from there.
    char module_dir_[kPathChars] = {};

    void BindSetupDriver();
};

ModuleState& State();

// The Windows family of an OS version record's platform id.
OsFamily OsFamilyOf(DWORD platformId);
// The family this process runs on.
OsFamily CurrentOsFamily();

}  // namespace agtsetup::win32
