#include "dmi_testreg.h"

#include "eracheck.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace agtsetup::test {
namespace {

const char* TypeName(DWORD type) {
    switch (type) {
    case REG_SZ: return "sz";
    case REG_EXPAND_SZ: return "expand_sz";
    case REG_BINARY: return "binary";
    case REG_DWORD: return "dword";
    case REG_MULTI_SZ: return "multi_sz";
    default: return "type";
    }
}

std::string Escape(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\\') out += "\\\\";
        else if (c == '"') out += "\\\"";
        else if (c >= 0x20 && c < 0x7F) out += static_cast<char>(c);
        else {
            char b[8];
            snprintf(b, sizeof b, "\\x%02x", c);
            out += b;
        }
    }
    return out;
}

std::string ValueLine(const std::string& name, DWORD type, const std::string& data) {
    std::string line = name.empty() ? "@" : "\"" + Escape(name) + "\"";
    char head[64];
    snprintf(head, sizeof head, "=%s(%u):", TypeName(type), static_cast<unsigned>(data.size()));
    line += head;
    if (type == REG_DWORD && data.size() == 4) {
        unsigned v = static_cast<unsigned char>(data[0]) | (static_cast<unsigned char>(data[1]) << 8) |
                     (static_cast<unsigned char>(data[2]) << 16) |
                     (static_cast<unsigned>(static_cast<unsigned char>(data[3])) << 24);
        char b[16];
        snprintf(b, sizeof b, "%u", v);
        line += b;
    } else {
        line += "\"" + Escape(data) + "\"";
    }
    return line + "\n";
}

bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

void DumpInto(HKEY key, const std::string& path, std::string& out) {
    out += "[" + path + "]\n";
    std::vector<std::pair<std::string, RawValue>> values;
    for (DWORD i = 0;; ++i) {
        char name[16384];
        DWORD nameLen = sizeof name;
        DWORD type = 0, size = 0;
        if (RegEnumValueA(key, i, name, &nameLen, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) break;
        std::string data(size, '\0');
        DWORD got = size;
        nameLen = sizeof name;
        RegEnumValueA(key, i, name, &nameLen, nullptr, &type,
                      reinterpret_cast<BYTE*>(data.data()), &got);
        data.resize(std::min<DWORD>(got, size));
        RawValue v;
        v.type = type;
        v.data = data;
        v.present = true;
        values.emplace_back(std::string(name, nameLen), v);
    }
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return LessNoCase(a.first, b.first); });
    for (const auto& v : values) out += ValueLine(v.first, v.second.type, v.second.data);

    std::vector<std::string> subkeys;
    for (DWORD i = 0;; ++i) {
        char name[512];
        DWORD nameLen = sizeof name;
        if (RegEnumKeyExA(key, i, name, &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        subkeys.emplace_back(name, nameLen);
    }
    std::sort(subkeys.begin(), subkeys.end(), LessNoCase);
    for (const std::string& s : subkeys) {
        HKEY sub = nullptr;
        if (RegOpenKeyExA(key, s.c_str(), 0, KEY_READ, &sub) != ERROR_SUCCESS) {
            out += "[" + path + "\\" + s + "] (cannot open)\n";
            continue;
        }
        DumpInto(sub, path + "\\" + s, out);
        RegCloseKey(sub);
    }
}

std::string TestDir() {
    std::string dir = AGT_TEST_DIR;
    if (!dir.empty() && dir[0] == '/') dir = "Z:" + dir;  // the Unix root under Wine
    return dir;
}

}  // namespace

std::string DumpTree(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "[" + path + "] (absent)\n";
    std::string out;
    DumpInto(key, path, out);
    RegCloseKey(key);
    return out;
}

std::string DumpValues(HKEY root, const std::string& path, const std::vector<std::string>& names) {
    std::string out = "[" + path + "]\n";
    for (const std::string& n : names) {
        RawValue v = ReadValue(root, path, n);
        if (!v.present)
            out += "\"" + n + "\" (absent)\n";
        else
            out += ValueLine(n, v.type, v.data);
    }
    return out;
}

std::string DumpService(const std::string& name) {
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!scm) return "service " + name + ": no service manager\n";
    SC_HANDLE svc = OpenServiceA(scm, name.c_str(), SERVICE_QUERY_CONFIG);
    std::string out = "service " + name + ": absent\n";
    if (svc) {
        std::vector<BYTE> buf(8192);
        DWORD need = 0;
        auto* cfg = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buf.data());
        if (QueryServiceConfigA(svc, cfg, static_cast<DWORD>(buf.size()), &need)) {
            char line[1024];
            snprintf(line, sizeof line, "service %s: display=%s type=0x%lx start=%lu error=%lu image=%s\n",
                     name.c_str(), cfg->lpDisplayName ? cfg->lpDisplayName : "", cfg->dwServiceType,
                     cfg->dwStartType, cfg->dwErrorControl,
                     cfg->lpBinaryPathName ? cfg->lpBinaryPathName : "");
            out = line;
        } else {
            out = "service " + name + ": no configuration\n";
        }
        CloseServiceHandle(svc);
    }
    CloseServiceHandle(scm);
    return out;
}

bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void DeleteTree(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return;
    for (;;) {
        char name[512];
        DWORD nameLen = sizeof name;
        if (RegEnumKeyExA(key, 0, name, &nameLen, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        std::string sub = path + "\\" + std::string(name, nameLen);
        DeleteTree(root, sub);
        if (KeyExists(root, sub)) break;  // cannot remove: do not loop
    }
    RegCloseKey(key);
    RegDeleteKeyA(root, path.c_str());
}

void DeleteService(const std::string& name) {
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!scm) return;
    if (SC_HANDLE svc = OpenServiceA(scm, name.c_str(), SERVICE_ALL_ACCESS)) {
        ::DeleteService(svc);
        CloseServiceHandle(svc);
    }
    CloseServiceHandle(scm);
}

void SetText(HKEY root, const std::string& path, const std::string& name, const std::string& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
}

RawValue ReadValue(HKEY root, const std::string& path, const std::string& name) {
    RawValue v;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return v;
    DWORD type = 0, size = 0;
    if (RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        std::string data(size, '\0');
        if (RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                             &size) == ERROR_SUCCESS) {
            data.resize(size);
            v.type = type;
            v.data = data;
            v.present = true;
        }
    }
    RegCloseKey(key);
    return v;
}

std::string Env(const char* name) {
    DWORD n = GetEnvironmentVariableA(name, nullptr, 0);
    if (n == 0) return {};
    std::string v(n, '\0');
    DWORD got = GetEnvironmentVariableA(name, v.data(), n);
    v.resize(got < n ? got : 0);
    return v;
}

bool IsWin9x() {
    OSVERSIONINFOA os{};
    os.dwOSVersionInfoSize = sizeof os;
    GetVersionExA(&os);
    return os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

const char* OsTag() { return IsWin9x() ? "9x" : "nt"; }

std::string CompareGolden(const std::string& name, const std::string& text) {
    std::string path = TestDir() + "/golden/" + name + "_" + OsTag() + ".txt";
    const char* update = getenv("HVX_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) return "cannot write " + path;
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
        return {};
    }
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return "missing golden file " + path;
    std::string want;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) want.append(buf, n);
    fclose(f);
    if (want == text) return {};
    return "registry differs from " + path + "\n--- expected\n" + want + "--- actual\n" + text;
}

// The binaries under test are in $HVX_DIST (a Unix path, reached through
// drive Z:), else beside the test program.
static std::string LibraryPath() {
    const char* dist = getenv("HVX_DIST");
    if (!dist || !*dist) return "agtsetup.dll";
    std::string s = dist;
    if (s[0] == '/') s = "Z:" + s;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s + "\\agtsetup.dll";
}

// Loaded on first use and unloaded when the test program returns from
// main, before its process ends: the unload removes the setup driver's
// service, which the end of a process leaves registered.
struct LoadedLibrary {
    HMODULE dll = Checked(LoadLibraryA(LibraryPath().c_str()));
    static HMODULE Checked(HMODULE m) {
        if (m) hvx::eracheck::InstallInTest(m);
        return m;
    }
    ~LoadedLibrary() {
        if (dll) FreeLibrary(dll);
    }
};

FARPROC Export(const char* name) {
    static LoadedLibrary lib;
    return lib.dll ? GetProcAddress(lib.dll, name) : nullptr;
}

std::string WriteTempFile(const std::string& name, const std::string& text) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    std::string path = std::string(dir) + name;
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        DWORD put = 0;
        WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
        CloseHandle(h);
    }
    return path;
}

}  // namespace agtsetup::test
