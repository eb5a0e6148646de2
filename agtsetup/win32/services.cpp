// Service, device, self-registration and registry value commands.
#include <cstdio>
#include <hvx/guard.h>
#include <cstring>

#include <hvx/edge/handles.h>
#include <hvx/edge/registry.h>
#include "agtsetup/service_text.h"
#include "services.h"
#include "state.h"

using namespace agtsetup;
using namespace agtsetup::win32;
using hvx::edge::unique_hkey;
using hvx::edge::unique_module;
using hvx::edge::unique_service;

namespace {

// A start-pending service is polled once a second for at most this many
// times; whatever state it has reached then, the start counts as done.
constexpr int kStartPolls = 30;
constexpr DWORD kPollMs = 1000;
constexpr DWORD kSettleMs = 2000;

unique_service OpenForControl(const char* service) {
    SC_HANDLE scm = State().Scm();
    if (!scm || !service) return unique_service();
    return unique_service(OpenServiceA(scm, service, SERVICE_ALL_ACCESS));
}

}  // namespace

namespace agtsetup::win32 {

WORD InstallService(const char* service, const char* display, const char* image,
                    const char* dependencies, DWORD start_type, DWORD service_type,
                    DWORD desired_access, DWORD error_control, const char* group,
                    DWORD* tag_id, const char* account, const char* password) {
    SC_HANDLE scm = State().Scm();
    if (!scm) return kStatusFail;
    std::vector<char> deps = DependencyList(dependencies);
    SC_HANDLE h = CreateServiceA(scm, service, display, desired_access, service_type,
                                 start_type, error_control, image, NullIfEmpty(group),
                                 tag_id, deps.empty() ? nullptr : deps.data(),
                                 NullIfEmpty(account), NullIfEmpty(password));
    if (h) {
        CloseServiceHandle(h);
        return kStatusOk;
    }
    // An existing service keeps its configuration.
    return GetLastError() == ERROR_SERVICE_EXISTS ? kStatusOk : kStatusFail;
}

WORD StartServiceAndWait(const char* service) {
    unique_service svc = OpenForControl(service);
    if (!svc) return kStatusFail;
    if (!StartServiceA(svc.get(), 0, nullptr))
        return GetLastError() == ERROR_SERVICE_ALREADY_RUNNING ? kStatusOk : kStatusFail;
    SERVICE_STATUS status{};
    for (int polls = 0; QueryServiceStatus(svc.get(), &status) &&
                        status.dwCurrentState == SERVICE_START_PENDING && polls < kStartPolls;
         ++polls)
        Sleep(kPollMs);
    return kStatusOk;
}

WORD StopService(const char* service) {
    unique_service svc = OpenForControl(service);
    if (!svc) return kStatusFail;
    SERVICE_STATUS status{};
    if (!ControlService(svc.get(), SERVICE_CONTROL_STOP, &status)) return kStatusFail;
    Sleep(kSettleMs);
    return kStatusOk;
}

WORD RemoveService(const char* service) {
    unique_service svc = OpenForControl(service);
    if (!svc) return kStatusFail;
    if (!DeleteService(svc.get())) return kStatusFail;
    Sleep(kSettleMs);
    return kStatusOk;
}

HANDLE OpenDevice(const char* path) {
    if (!path) return INVALID_HANDLE_VALUE;
    if (State().IsWin9x()) {
        // The flag makes Windows 95/98 load a dynamic VxD for the lifetime
        // of the handle; on a file it would delete the file at the close.
        // Only a device name is opened so.
        if (!IsDeviceName(path)) {
            SetLastError(ERROR_INVALID_NAME);
            return INVALID_HANDLE_VALUE;
        }
        return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    }
    if (State().IsNt())
        return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return nullptr;
}

HANDLE CloseDevice(HANDLE device) {
    if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
    return INVALID_HANDLE_VALUE;
}

WORD CallRegistration(const char* file, const char* directory, const char* entry) {
    if (!file) return kStatusMinusOne;
    std::string path = JoinDllPath(directory, file);
    unique_module dll(LoadLibraryA(path.c_str()));
    if (!dll) return kStatusMinusOne;
    using Entry = HRESULT(STDAPICALLTYPE*)();
    auto fn = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(dll.get(), entry)));
    if (!fn) return kStatusMinusOne;
    return static_cast<WORD>(static_cast<DWORD>(fn()) & 0xFFFF);
}

WORD DeleteKeyValue(HKEY root, const char* subkey, const char* value) {
    unique_hkey key = hvx::edge::OpenKey(root, subkey, KEY_ALL_ACCESS);
    if (!key) return kStatusMinusOne;
    return RegDeleteValueA(key.get(), value) == ERROR_SUCCESS ? kStatusOk : kStatusMinusOne;
}

}  // namespace agtsetup::win32

namespace {

// The boundary of the three installation exports, in one place.
WORD GuardedInstall(const char* service, const char* display, const char* image,
                    const char* dependencies, DWORD start_type, DWORD service_type,
                    DWORD desired_access, DWORD error_control, const char* group,
                    DWORD* tag_id, const char* account, const char* password) {
    return hvx::Guarded<WORD>(kStatusFail, [&] {
        return InstallService(service, display, image, dependencies, start_type, service_type,
                              desired_access, error_control, group, tag_id, account, password);
    });
}

// The boundary of the start, stop and delete exports.
WORD GuardedCommand(WORD (*command)(const char*), const char* service) {
    return hvx::Guarded<WORD>(kStatusFail, [&] { return command(service); });
}

// The boundary of the two self-registration exports.
WORD GuardedRegistration(const char* file, const char* directory, const char* entry) {
    return hvx::Guarded<WORD>(kStatusMinusOne, [&] { return CallRegistration(file, directory, entry); });
}

}  // namespace

extern "C" {

WORD WINAPI CmdInstallServiceAdvanced(const char* service, const char* display,
                                      const char* image, const char* dependencies,
                                      DWORD start_type, DWORD service_type,
                                      DWORD desired_access, DWORD error_control,
                                      const char* group, DWORD* tag_id,
                                      const char* account, const char* password) {
    return GuardedInstall(service, display, image, dependencies, start_type, service_type,
                          desired_access, error_control, group, tag_id, account, password);
}

WORD WINAPI CmdInstallServiceEx(const char* service, const char* display, const char* image,
                                const char* dependencies, DWORD start_type,
                                DWORD service_type) {
    return GuardedInstall(service, display, image, dependencies, start_type, service_type,
                          SERVICE_ALL_ACCESS, SERVICE_ERROR_NORMAL, nullptr, nullptr, nullptr,
                          nullptr);
}

WORD WINAPI CmdInstallService(const char* service, const char* image, DWORD start_type) {
    return GuardedInstall(service, service, image, "", start_type, SERVICE_KERNEL_DRIVER,
                          SERVICE_ALL_ACCESS, SERVICE_ERROR_NORMAL, nullptr, nullptr, nullptr,
                          nullptr);
}

WORD WINAPI CmdStartService(const char* service) { return GuardedCommand(StartServiceAndWait, service); }

WORD WINAPI CmdStopService(const char* service) { return GuardedCommand(StopService, service); }

WORD WINAPI CmdDeleteService(const char* service) { return GuardedCommand(RemoveService, service); }

HANDLE WINAPI CmdOpenService(const char* device) { return OpenDevice(device); }

HANDLE WINAPI CmdCloseService(HANDLE device) { return CloseDevice(device); }

WORD WINAPI CmdDllRegisterServer(const char* file, const char* directory) {
    return GuardedRegistration(file, directory, "DllRegisterServer");
}

WORD WINAPI CmdDllUnregisterServer(const char* file, const char* directory) {
    return GuardedRegistration(file, directory, "DllUnregisterServer");
}

WORD WINAPI RegDBDeleteKeyValue(HKEY root, const char* subkey, const char* value) {
    return DeleteKeyValue(root, subkey, value);
}

}  // extern "C"
