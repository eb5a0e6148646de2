// A library and a program of calls the era check must catch: the toolchain's
// wake mask and DEVMODEA size, FILE_SHARE_DELETE, Toolhelp looked up.
#include <windows.h>

#include <cstring>

// QS_ALLINPUT as the toolchain gives it with QS_RAWINPUT (Windows XP).
constexpr DWORD QS_ALLINPUT_XP = 0x4FF;

extern "C" __declspec(dllexport) DWORD WINAPI BreachWait() {
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT_XP);
}

extern "C" __declspec(dllexport) DWORD WINAPI EraWait() {
    return MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, 0xFF);
}

extern "C" __declspec(dllexport) BOOL WINAPI BreachDevMode() {
    DEVMODEA dm;
    std::memset(&dm, 0, sizeof dm);
    dm.dmSize = sizeof dm;
    return EnumDisplaySettingsA(nullptr, 0, &dm);
}

extern "C" __declspec(dllexport) HANDLE WINAPI BreachShareDelete(const char* path) {
    return CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
}

extern "C" __declspec(dllexport) void* WINAPI LookUpToolhelp() {
    return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "CreateToolhelp32Snapshot"));
}

extern "C" __declspec(dllexport) DWORD WINAPI LastErrorKept() {
    SetLastError(1234);
    HeapFree(GetProcessHeap(), 0, nullptr);
    return GetLastError();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
