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

namespace {

hvx::HciFixture* g_fixture = nullptr;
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

bool ReadFile(const std::string& path, std::string& text) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
    return true;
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
    if (!ReadFile(path, text)) return;
    g_fixture = new hvx::HciFixture;
    std::string error;
    if (!g_fixture->Parse(text, &error))
        std::fprintf(stderr, "hvxhci stand-in: %s: %s\n", path.c_str(), error.c_str());
}

void WriteCounts() {
    std::string path = WindowsPath(Env("HVXHCI_COUNT_FILE"));
    if (path.empty() || !g_fixture) return;
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fprintf(f, "requests %lu\nversion %lu\n",
                     static_cast<unsigned long>(g_fixture->requests),
                     static_cast<unsigned long>(g_fixture->versionCalls));
        std::fclose(f);
    }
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

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        g_self = self;
        DisableThreadLibraryCalls(self);
        Load();
    } else if (reason == DLL_PROCESS_DETACH) {
        WriteCounts();
    }
    return TRUE;
}

}  // extern "C"
