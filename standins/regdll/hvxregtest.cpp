// hvxregtest.dll: a tiny self-registering DLL for the registration command
// tests. DllRegisterServer writes HKCU\Software\HalvexTest\RegDll value
// "Registered" and returns S_OK; DllUnregisterServer deletes the value and
// returns 0x80040201, so that the caller's 16-bit result can be checked.
#include <windows.h>

namespace {
const char kKey[] = "Software\\HalvexTest\\RegDll";
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
    HKEY key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return E_FAIL;
    DWORD one = 1;
    LONG r = RegSetValueExA(key, "Registered", 0, REG_DWORD, reinterpret_cast<BYTE*>(&one),
                            sizeof one);
    RegCloseKey(key);
    return r == ERROR_SUCCESS ? S_OK : E_FAIL;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, "Registered");
        RegCloseKey(key);
    }
    return static_cast<HRESULT>(0x80040201);
}
