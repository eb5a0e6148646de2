// Network component INF date repair (Windows 95/98).
#include <hvx/guard.h>
#include <hvx/edge/handles.h>
#include <hvx/edge/registry.h>
#include "agtsetup/netinf_date.h"
#include "netinf.h"
#include "state.h"

using namespace agtsetup;
using namespace agtsetup::win32;
using hvx::edge::unique_file;
using hvx::edge::unique_hkey;
using hvx::edge::WindowsDir;

namespace {

// The INF's last-write date as "DriverDate" text; empty when the file
// cannot be opened. The file time is taken as it is (no local time).
std::string InfFileDate() {
    std::string path = WindowsDir() + "\\INF\\" + kHvxNetInf;
    unique_file f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return {};
    FILETIME written{};
    SYSTEMTIME st{};
    if (!GetFileTime(f.get(), nullptr, nullptr, &written) || !FileTimeToSystemTime(&written, &st))
        return {};
    return InfDateText(st.wMonth, st.wDay, st.wYear);
}

void UpdateRegistrations() {
    unique_hkey cls = hvx::edge::OpenKey(HKEY_LOCAL_MACHINE, kNetServiceClassKey, KEY_ALL_ACCESS);
    if (!cls) return;
    for (DWORD index = 0;; ++index) {
        char name[MAX_PATH];
        DWORD nameLen = MAX_PATH;
        if (RegEnumKeyExA(cls.get(), index, name, &nameLen, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        unique_hkey sub = hvx::edge::OpenKey(cls.get(), name, KEY_ALL_ACCESS);
        if (!sub) break;

        BYTE inf[MAX_PATH];
        DWORD size = sizeof inf;
        DWORD type = 0;
        LONG last = RegQueryValueExA(sub.get(), "InfPath", nullptr, &type, inf, &size);
        if (last == ERROR_SUCCESS && size > sizeof inf) size = sizeof inf;
        if (last == ERROR_SUCCESS &&
            IsHvxNetInf(std::string_view(reinterpret_cast<const char*>(inf), size))) {
            std::string date = InfFileDate();
            if (!date.empty()) {
                std::string value = InfDateValue(date);
                last = RegSetValueExA(sub.get(), "DriverDate", 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(value.data()),
                                      static_cast<DWORD>(value.size()));
            }
        }
        // The walk goes on only while the last call on this registration worked.
        if (last != ERROR_SUCCESS) break;
    }
}

}  // namespace

void agtsetup::win32::UpdateNetInfDates() {
    if (State().IsWin9x()) UpdateRegistrations();
}

// The installer ignores the result: 1 always.
extern "C" WORD WINAPI DoNet2HVXInfUpdate() {
    hvx::GuardedDo(agtsetup::win32::UpdateNetInfDates);
    return 1;
}
