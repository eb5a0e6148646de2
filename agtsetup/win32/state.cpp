// Load and unload sequences of the library and the setup driver binding.
#include "state.h"

#include <cstring>

#include <hvx/edge/era.h>

#include "agtsetup/service_text.h"
#include "services.h"

namespace agtsetup::win32 {

namespace {

constexpr char kDriverService[] = "HVXSETUP.SYS";
constexpr char kDriverDisplay[] = "Halvex Installation Driver";
constexpr char kDriverFile[] = "\\HVXSETUP.SYS";
constexpr char kDriverDevice[] = "\\\\.\\HVXSETUP.SYS";
constexpr char kClientMgmtDevice[] = "\\\\.\\HVXClntMgmt";
constexpr char kVxdDevice[] = "\\\\.\\HVXSETUP.VXD";
constexpr char kInt15VxdDevice[] = "\\\\.\\HVXINT15.VXD";

ModuleState g_state;

}  // namespace

ModuleState& State() { return g_state; }

OsFamily OsFamilyOf(DWORD platformId) {
    if (platformId == VER_PLATFORM_WIN32_NT) return OsFamily::kNt;
    if (platformId == VER_PLATFORM_WIN32_WINDOWS) return OsFamily::kWin9x;
    return OsFamily::kOther;
}

OsFamily CurrentOsFamily() { return OsFamilyOf(State().PlatformId()); }

bool ModuleState::Load(HMODULE self) {
    silent_ = HasSilentSwitch(GetCommandLineA());

    std::memset(&os_, 0, sizeof os_);
    os_.dwOSVersionInfoSize = hvx::era::kOsVersionInfoSize;
    if (!GetVersionExA(&os_)) os_.dwPlatformId = 0xFFFFFFFF;

    // The driver file is taken from the library's own folder: the current
    // directory belongs to whoever started the installer.
    DWORD n = GetModuleFileNameA(self, module_dir_, kPathChars);
    if (n == 0 || n >= kPathChars) {
        module_dir_[0] = '\0';
    } else if (char* slash = std::strrchr(module_dir_, '\\')) {
        *slash = '\0';
    } else {
        module_dir_[0] = '\0';
    }

    if (IsWin9x()) {
        BindSetupDriver();
    } else if (IsNt()) {
        scm_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        if (!scm_) return false;
        BindSetupDriver();
    }
    return true;
}

void ModuleState::BindSetupDriver() {
    if (IsWin9x()) {
        driver_ = OpenDevice(kVxdDevice);
        if (driver_ == INVALID_HANDLE_VALUE) driver_ = OpenDevice(kInt15VxdDevice);
        return;
    }
    // Windows NT: install and start the driver service, then open its
    // device; the client management driver's device is the second choice.
    char image[kPathChars];
    bool have_image = module_dir_[0] != '\0' &&
                      std::strlen(module_dir_) + sizeof kDriverFile <= sizeof image;
    if (have_image) {
        std::strcpy(image, module_dir_);
        std::strcat(image, kDriverFile);
        if (InstallService(kDriverService, kDriverDisplay, image, "", SERVICE_DEMAND_START,
                           SERVICE_KERNEL_DRIVER, SERVICE_ALL_ACCESS, SERVICE_ERROR_NORMAL, nullptr,
                           nullptr, nullptr, nullptr) == kStatusOk &&
            StartServiceAndWait(kDriverService) == kStatusOk)
            driver_ = OpenDevice(kDriverDevice);
    }
    if (driver_ == INVALID_HANDLE_VALUE) driver_ = OpenDevice(kClientMgmtDevice);
}

void ModuleState::Unload() {
    driver_ = CloseDevice(driver_);
    if (IsNt()) {
        StopService(kDriverService);
        RemoveService(kDriverService);
        if (scm_) {
            CloseServiceHandle(scm_);
            scm_ = nullptr;
        }
    }
}

}  // namespace agtsetup::win32
