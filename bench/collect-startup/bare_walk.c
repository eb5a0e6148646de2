// bare_walk <output file>: reads every value of each agent table key below
// HKEY_LOCAL_MACHINE\SYSTEM that collect's server run reads, and writes one
// line per value ("<key>\<value name> <data in hex>", CR LF) to the file,
// buffered. The least a program must do to read the same data: one open,
// one size query and one read per value per key. No C runtime: the loader
// calls Start directly.
#include <windows.h>

#include "bench_keys.h"

static HANDLE out;
static char buffer[8192];
static DWORD used;
static char name[16384];
static BYTE data[65536];

static void Flush(void) {
    DWORD wrote;
    if (used) WriteFile(out, buffer, used, &wrote, NULL);
    used = 0;
}

static void Put(const char* s, DWORD n) {
    while (n) {
        DWORD take = sizeof buffer - used;
        if (take > n) take = n;
        for (DWORD i = 0; i < take; ++i) buffer[used + i] = s[i];
        used += take;
        s += take;
        n -= take;
        if (used == sizeof buffer) Flush();
    }
}

static void PutText(const char* s) { Put(s, (DWORD)lstrlenA(s)); }

static void PutHex(const BYTE* p, DWORD n) {
    static const char digits[] = "0123456789ABCDEF";
    char pair[2];
    for (DWORD i = 0; i < n; ++i) {
        pair[0] = digits[p[i] >> 4];
        pair[1] = digits[p[i] & 15];
        Put(pair, 2);
    }
}

// The last argument of the command line (a path without quotes or spaces).
static const char* LastArgument(void) {
    const char* s = GetCommandLineA();
    const char* last = s;
    for (const char* p = s; *p; ++p)
        if (*p == ' ' && p[1] && p[1] != ' ') last = p + 1;
    return last;
}

static void Walk(HKEY system, const char* path) {
    HKEY key;
    if (RegOpenKeyExA(system, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD count = 0;
    if (RegQueryInfoKeyA(key, NULL, NULL, NULL, NULL, NULL, NULL, &count, NULL, NULL, NULL, NULL) ==
        ERROR_SUCCESS) {
        for (DWORD i = 0; i < count; ++i) {
            DWORD nameLen = sizeof name, dataLen = sizeof data, type = 0;
            if (RegEnumValueA(key, i, name, &nameLen, NULL, &type, data, &dataLen) != ERROR_SUCCESS)
                break;
            PutText(path);
            Put("\\", 1);
            Put(name, nameLen);
            Put(" ", 1);
            PutHex(data, dataLen);
            Put("\r\n", 2);
        }
    }
    RegCloseKey(key);
}

void WINAPI Start(void) {
    out = CreateFileA(LastArgument(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                      NULL);
    if (out == INVALID_HANDLE_VALUE) ExitProcess(1);
    HKEY system;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM", 0, KEY_READ, &system) != ERROR_SUCCESS)
        ExitProcess(1);
    for (DWORD k = 0; k < sizeof kKeys / sizeof kKeys[0]; ++k) Walk(system, kKeys[k]);
    RegCloseKey(system);
    Flush();
    CloseHandle(out);
    ExitProcess(0);
}
