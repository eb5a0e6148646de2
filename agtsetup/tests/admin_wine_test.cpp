// IsAdministrator under a full token and under a restricted one whose
// Administrators group is deny-only (it grants no access).
#include "wine_support.h"

namespace {

DWORD RunChild(HANDLE token, const std::string& dll) {
    std::string exe = agtsetup::test::ExeDir() + "\\agtsetup_admin_child.exe";
    std::string line = "\"" + exe + "\" \"" + dll + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    BOOL ok = token ? CreateProcessAsUserA(token, exe.c_str(), &line[0], nullptr, nullptr, FALSE,
                                           0, nullptr, nullptr, &si, &pi)
                    : CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                     nullptr, &si, &pi);
    if (!ok) return 0xdeadbeef;
    WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 0xdeadbeef;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

TEST(Administrator, FullAndRestrictedToken) {
    agtsetup::test::Library lib;
    ASSERT_TRUE(lib.Stage());
    std::string dll = lib.folder() + "\\agtsetup.dll";
    // The child takes the Windows 98 path at load (no service manager, no
    // driver service), so that it leaves no service state behind.
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER,
                              "Software\\Wine\\AppDefaults\\agtsetup_admin_child.exe", 0, nullptr,
                              0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6);
    RegCloseKey(key);

    EXPECT_EQ(RunChild(nullptr, dll), 0u) << "full administrator token";

    HANDLE own = nullptr, restricted = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &own));
    SID_IDENTIFIER_AUTHORITY nt = {SECURITY_NT_AUTHORITY};
    PSID admins = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                         DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &admins));
    SID_AND_ATTRIBUTES deny = {admins, 0};
    ASSERT_TRUE(CreateRestrictedToken(own, 0, 1, &deny, 0, nullptr, 0, nullptr, &restricted))
        << GetLastError();
    EXPECT_EQ(RunChild(restricted, dll), 5u) << "Administrators only for deny";
    CloseHandle(restricted);
    CloseHandle(own);
    FreeSid(admins);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\agtsetup_admin_child.exe");
}

}  // namespace
