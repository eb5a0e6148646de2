// Machine identification: the BIOS probes through the setup driver, the
// caller's administrator membership and the OS build number.
#include <cstring>
#include <hvx/guard.h>
#include <vector>

#include "agtsetup/bios.h"
#include <hvx/edge/era.h>
#include <hvx/edge/handles.h>
#include "probes.h"
#include "state.h"

using namespace agtsetup;
using namespace agtsetup::win32;

namespace {

// The setup driver behind the module's device handle.
class DevicePort final : public DriverPort {
public:
    explicit DevicePort(HANDLE device) : device_(device) {}

    bool Request(uint32_t code, const void* in, uint32_t in_size, void* out, uint32_t out_size,
                 uint32_t* returned) override {
        DWORD got = 0;
        BOOL ok = DeviceIoControl(device_, code, const_cast<void*>(in), in_size, out, out_size,
                                  &got, nullptr);
        *returned = got;
        return ok != FALSE;
    }

    // Windows 95/98: the VxD answers linear addresses of the shared arena.
    bool CopyLinear(uint32_t linear, void* out, uint32_t length) override {
        const void* from = reinterpret_cast<const void*>(static_cast<uintptr_t>(linear));
        if (!linear || IsBadReadPtr(from, length)) return false;
        std::memcpy(out, from, length);
        return true;
    }

private:
    HANDLE device_;
};

// Runs one probe over a fresh view of BIOS memory.
template <typename Probe>
auto WithBios(Probe probe) {
    DevicePort port(State().Driver());
    Bios bios(CurrentOsFamily(), State().HasDriver() ? &port : nullptr);
    return probe(bios);
}

}  // namespace

namespace agtsetup::win32 {

WORD RunProbe(uint16_t (*probe)(Bios&)) { return WithBios(probe); }

WORD ReadKrvId(BYTE* buffer) {
    return WithBios([buffer](Bios& bios) { return ProbeGetHalvexKRVId(bios, buffer); });
}

WORD CallerIsAdministrator() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_READ, &token)) return kStatusFail;
    hvx::edge::unique_handle owned(token);
    // The group list is read at the size the token reports.
    DWORD need = 0;
    GetTokenInformation(token, TokenGroups, nullptr, 0, &need);
    if (need < sizeof(TOKEN_GROUPS)) return kStatusFail;
    std::vector<DWORD> buffer((need + sizeof(DWORD) - 1) / sizeof(DWORD));
    if (!GetTokenInformation(token, TokenGroups, buffer.data(),
                             static_cast<DWORD>(buffer.size() * sizeof(DWORD)), &need))
        return kStatusFail;
    SID_IDENTIFIER_AUTHORITY nt_authority = {SECURITY_NT_AUTHORITY};
    PSID admins = nullptr;
    if (!AllocateAndInitializeSid(&nt_authority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                  DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins))
        return kStatusFail;
    const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    WORD result = kStatusFail;
    for (DWORD i = 0; i < groups->GroupCount; ++i) {
        const SID_AND_ATTRIBUTES& g = groups->Groups[i];
        // A deny-only or disabled group grants nothing.
        if ((g.Attributes & SE_GROUP_ENABLED) && !(g.Attributes & SE_GROUP_USE_FOR_DENY_ONLY) &&
            EqualSid(g.Sid, admins)) {
            result = kStatusOk;
            break;
        }
    }
    FreeSid(admins);
    return result;
}

DWORD CurrentOsBuildNumber() {
    OSVERSIONINFOA os;
    std::memset(&os, 0, sizeof os);
    os.dwOSVersionInfoSize = hvx::era::kOsVersionInfoSize;
    if (!GetVersionExA(&os)) return 0;
    return OsBuildNumber(OsFamilyOf(os.dwPlatformId), os.dwBuildNumber);
}

}  // namespace agtsetup::win32

namespace {

// The boundary of the BIOS probe exports, in one place.
WORD GuardedProbe(WORD failure, uint16_t (*probe)(Bios&)) {
    return hvx::Guarded<WORD>(failure, [&] { return RunProbe(probe); });
}

}  // namespace

extern "C" {

WORD WINAPI IsHalvex() { return GuardedProbe(kStatusFail, ProbeIsHalvex); }

WORD WINAPI IsPortableFormFactor() { return GuardedProbe(kStatusFail, ProbeIsPortableFormFactor); }

WORD WINAPI GetMachineId() { return GuardedProbe(0, ProbeGetMachineId); }

WORD WINAPI IsWorkstation() { return GuardedProbe(0, ProbeIsWorkstation); }

WORD WINAPI IsDFPSupported() { return GuardedProbe(kStatusFail, ProbeIsDFPSupported); }

WORD WINAPI IsCMSupported() { return GuardedProbe(kStatusFail, ProbeIsCMSupported); }

WORD WINAPI IsReadSerialNumSupported() { return GuardedProbe(kStatusFail, ProbeIsReadSerialNumSupported); }

WORD WINAPI GetHalvexKRVId(BYTE* buffer) {
    return hvx::Guarded<WORD>(kStatusFail, [&] { return ReadKrvId(buffer); });
}

WORD WINAPI IsAdministrator() {
    return hvx::Guarded<WORD>(kStatusFail, [&] { return CallerIsAdministrator(); });
}

DWORD WINAPI Hvx32GetOsBuildNumber() { return CurrentOsBuildNumber(); }

}  // extern "C"
