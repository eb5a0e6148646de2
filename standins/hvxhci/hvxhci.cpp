// Stand-in HVXHCI library: answers HHCIGetVersion and HHCIRequest from a
// fixture file (see hvx/hcifixture.h for its text).
//
// The fixture is the file named by the environment variable HVXHCI_FIXTURE
// (a Windows path, or a Unix path that is reached through drive Z:), else
// hvxhci.fix beside this DLL. Without a fixture every request answers 1 and
// the version call answers 1. When HVXHCI_COUNT_FILE names a file, the
// numbers of calls answered are written there when the library is unloaded:
// "requests N\nversion M\n".
#include <windows.h>

#include <cstdio>
#include <string>

#include "hvx/hcifixture.h"

// Built like the shipped libraries (hvx_shiplike: the runtime of runtime/,
// no C runtime DLL, no TLS directory), so that a process may load and free
// it any number of times: a load keeps nothing once it is freed.

// The fixture reader's number parser (base 0: decimal, 0x hex, 0 octal),
// which the runtime does not have.
extern "C" long long strtoll(const char* s, char** end, int base) {
    const char* p = s;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if ((base == 0 || base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        base = 16;
    } else if (base == 0) {
        base = *p == '0' ? 8 : 10;
    }
    unsigned long long v = 0;
    const char* digits = p;
    for (;; ++p) {
        int d;
        if (*p >= '0' && *p <= '9') d = *p - '0';
        else if (*p >= 'a' && *p <= 'z') d = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'Z') d = *p - 'A' + 10;
        else break;
        if (d >= base) break;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    }
    if (end) *end = const_cast<char*>(p == digits ? s : p);
    return negative ? -static_cast<long long>(v) : static_cast<long long>(v);
}

namespace {

hvx::test::HciFixture* g_fixture = nullptr;
HMODULE g_self = nullptr;

std::string WindowsPath(std::string p) {
    if (!p.empty() && p[0] == '/') {
        for (char& c : p)
            if (c == '/') c = '\\';
        p = "Z:" + p;
    }
    return p;
}

std::string Env(const char* name) {
    char buf[1024];
    DWORD n = GetEnvironmentVariableA(name, buf, sizeof buf);
    return n > 0 && n < sizeof buf ? std::string(buf, n) : std::string();
}

bool ReadWhole(const std::string& path, std::string& text) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return false;
    char buf[4096];
    DWORD n = 0;
    while (::ReadFile(f, buf, sizeof buf, &n, nullptr) && n > 0) text.append(buf, n);
    CloseHandle(f);
    return true;
}

void WriteStandardError(const std::string& line) {
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD wrote = 0;
    if (err && err != INVALID_HANDLE_VALUE) WriteFile(err, line.data(), static_cast<DWORD>(line.size()), &wrote, nullptr);
}

void Load() {
    std::string path = WindowsPath(Env("HVXHCI_FIXTURE"));
    if (path.empty()) {
        char self[MAX_PATH];
        DWORD n = GetModuleFileNameA(g_self, self, sizeof self);
        std::string dir(self, n < sizeof self ? n : 0);
        size_t slash = dir.find_last_of("\\/");
        path = (slash == std::string::npos ? std::string() : dir.substr(0, slash + 1)) + "hvxhci.fix";
    }
    std::string text;
    if (!ReadWhole(path, text)) return;
    g_fixture = new hvx::test::HciFixture;
    std::string error;
    if (!g_fixture->Parse(text, &error)) WriteStandardError("hvxhci stand-in: " + path + ": " + error + "\n");
}

void WriteCounts() {
    std::string path = WindowsPath(Env("HVXHCI_COUNT_FILE"));
    if (path.empty() || !g_fixture) return;
    char text[64];
    const int n = std::snprintf(text, sizeof text, "requests %lu\nversion %lu\n",
                                static_cast<unsigned long>(g_fixture->requests),
                                static_cast<unsigned long>(g_fixture->version_calls));
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD wrote = 0;
    if (n > 0) WriteFile(f, text, static_cast<DWORD>(n), &wrote, nullptr);
    CloseHandle(f);
}

}  // namespace

extern "C" {

int WINAPI HHCIGetVersion(DWORD* version) {
    if (!g_fixture) return 1;
    uint32_t v = 0;
    int r = g_fixture->GetVersion(&v);
    if (r == 0 && version) *version = v;
    return r;
}

int WINAPI HHCIRequest(int reserved, int request, int offset, int length, void* key, void* buffer) {
    if (!g_fixture) return 1;
    return g_fixture->Request(request, offset, length, key, buffer);
}

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = self;
        DisableThreadLibraryCalls(self);
        Load();
    } else if (reason == DLL_PROCESS_DETACH) {
        // Also when the process ends (collect never frees the library).
        WriteCounts();
        if (!reserved) {
            delete g_fixture;
            g_fixture = nullptr;
        }
    }
    return TRUE;
}

}  // extern "C"
