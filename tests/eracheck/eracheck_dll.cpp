// eracheck.dll: loaded into a program before its entry runs (erarun.exe,
// StartChecked), it puts the era check over the program's imports and
// appends each breach as a line to the file HVX_ERACHECK_LOG names. The
// first line says the check is in place.
#include <windows.h>

#include <cstring>

#include "eracheck.h"

namespace {

char g_log[MAX_PATH];

void Append(const char* text) {
    if (!g_log[0]) return;
    const DWORD error = GetLastError();
    HANDLE f = CreateFileA(g_log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f != INVALID_HANDLE_VALUE) {
        SetFilePointer(f, 0, nullptr, FILE_END);
        DWORD put = 0;
        WriteFile(f, text, static_cast<DWORD>(std::strlen(text)), &put, nullptr);
        WriteFile(f, "\n", 1, &put, nullptr);
        CloseHandle(f);
    }
    SetLastError(error);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    const DWORD n = GetEnvironmentVariableA("HVX_ERACHECK_LOG", g_log, sizeof g_log);
    if (n == 0 || n >= sizeof g_log) g_log[0] = 0;
    hvx::eracheck::OnBreach(Append);
    const int imports = hvx::eracheck::Install(GetModuleHandleA(nullptr));
    if (imports > 0) Append("#installed");
    return TRUE;
}
