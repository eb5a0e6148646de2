// Staging helpers of the clean-up tests under Wine: files, folders,
// registry keys and values, services and processes put in place before a
// step runs and checked after it.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace stage {

inline std::string WinDir() {
    char b[MAX_PATH];
    UINT n = GetWindowsDirectoryA(b, sizeof b);
    return std::string(b, n);
}
inline std::string SysDir() {
    char b[MAX_PATH];
    UINT n = GetSystemDirectoryA(b, sizeof b);
    return std::string(b, n);
}
inline std::string ExeDir() {
    char b[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, b, sizeof b);
    std::string p(b, n);
    return p.substr(0, p.rfind('\\'));
}
// The folder of the binaries under test: $HVX_DIST (a Unix path, reached
// through drive Z:), else the test's own folder.
inline std::string DistDir() {
    const char* dist = getenv("HVX_DIST");
    if (!dist || !*dist) return ExeDir();
    std::string s = dist;
    if (s[0] == '/') s = "Z:" + s;
    for (char& c : s)
        if (c == '/') c = '\\';
    return s;
}
inline bool IsNt() {
    OSVERSIONINFOA os{};
    os.dwOSVersionInfoSize = sizeof os;
    GetVersionExA(&os);
    return os.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

// --- files -------------------------------------------------------------

inline void MakeDirs(const std::string& path) {
    for (size_t i = 3; i <= path.size(); ++i)
        if (i == path.size() || path[i] == '\\') CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
}
inline void MakeFile(const std::string& path, const std::string& text = "x", DWORD attrs = 0) {
    MakeDirs(path.substr(0, path.rfind('\\')));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    if (attrs) SetFileAttributesA(path.c_str(), attrs);
}
inline bool Exists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}
inline std::string ReadFile(const std::string& path) {
    std::string text;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char b[4096];
        size_t n;
        while ((n = std::fread(b, 1, sizeof b, f)) > 0) text.append(b, n);
        std::fclose(f);
    }
    return text;
}
// Names in a folder (not recursive), sorted.
inline std::vector<std::string> List(const std::string& dir) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        std::string n = fd.cFileName;
        if (n != "." && n != "..") names.push_back(n);
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}
// Every path below a folder, recursively, sorted.
inline void ListTree(const std::string& dir, std::vector<std::string>& out) {
    for (const std::string& n : List(dir)) {
        std::string p = dir + "\\" + n;
        out.push_back(p);
        DWORD a = GetFileAttributesA(p.c_str());
        if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT)) ListTree(p, out);
    }
}
inline void RemoveTree(const std::string& dir) {
    for (const std::string& n : List(dir)) {
        std::string p = dir + "\\" + n;
        DWORD a = GetFileAttributesA(p.c_str());
        SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        if ((a & FILE_ATTRIBUTE_DIRECTORY) && !(a & FILE_ATTRIBUTE_REPARSE_POINT))
            RemoveTree(p);
        else if (a & FILE_ATTRIBUTE_DIRECTORY)
            RemoveDirectoryA(p.c_str());
        else
            DeleteFileA(p.c_str());
    }
    RemoveDirectoryA(dir.c_str());
}
// Names in a folder that begin with "~De" (temporary names of files in use).
inline std::vector<std::string> TempNames(const std::string& dir) {
    std::vector<std::string> out;
    for (const std::string& n : List(dir))
        if (n.size() > 3 && (n.compare(0, 3, "~De") == 0 || n.compare(0, 3, "~DE") == 0)) out.push_back(n);
    return out;
}

// --- registry ----------------------------------------------------------

inline void MakeKey(HKEY root, const std::string& path) {
    HKEY k;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) == 0)
        RegCloseKey(k);
}
inline void SetString(HKEY root, const std::string& path, const char* name, const std::string& v,
                      DWORD type = REG_SZ) {
    HKEY k;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) == 0) {
        RegSetValueExA(k, name, 0, type, reinterpret_cast<const BYTE*>(v.c_str()),
                       static_cast<DWORD>(v.size() + 1));
        RegCloseKey(k);
    }
}
inline void SetDword(HKEY root, const std::string& path, const char* name, DWORD v) {
    HKEY k;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr) == 0) {
        RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
        RegCloseKey(k);
    }
}
inline bool KeyThere(HKEY root, const std::string& path) {
    HKEY k;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &k) != 0) return false;
    RegCloseKey(k);
    return true;
}
// Raw value: type and bytes; nothing when absent.
struct Value {
    DWORD type;
    std::string data;
    bool operator==(const Value&) const = default;
};
inline std::optional<Value> GetValue(HKEY root, const std::string& path, const char* name) {
    HKEY k;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &k) != 0) return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<Value> out;
    if (RegQueryValueExA(k, name, nullptr, &type, nullptr, &size) == 0) {
        std::string data(size, '\0');
        if (RegQueryValueExA(k, name, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) == 0) {
            data.resize(size);
            out = Value{type, data};
        }
    }
    RegCloseKey(k);
    return out;
}
inline std::optional<std::string> GetString(HKEY root, const std::string& path, const char* name) {
    auto v = GetValue(root, path, name);
    if (!v) return std::nullopt;
    std::string s = v->data;
    while (!s.empty() && s.back() == '\0') s.pop_back();
    return s;
}
inline std::optional<DWORD> GetDword(HKEY root, const std::string& path, const char* name) {
    auto v = GetValue(root, path, name);
    if (!v || v->data.size() != 4) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(v->data.data());
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<DWORD>(b[3]) << 24);
}
inline void DeleteTree(HKEY root, const std::string& path) {
    HKEY k;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &k) != 0) return;
    for (;;) {
        char n[260];
        DWORD len = sizeof n;
        if (RegEnumKeyExA(k, 0, n, &len, nullptr, nullptr, nullptr, nullptr) != 0) break;
        std::string child = path + "\\" + n;
        DeleteTree(root, child);
        if (KeyThere(root, child)) break;
    }
    RegCloseKey(k);
    RegDeleteKeyA(root, path.c_str());
}
inline void DeleteValue(HKEY root, const std::string& path, const char* name) {
    HKEY k;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, &k) != 0) return;
    RegDeleteValueA(k, name);
    RegCloseKey(k);
}
// Puts a value back as GetValue saw it (deletes it when it was absent).
inline void RestoreValue(HKEY root, const std::string& key, const char* name, const std::optional<Value>& v) {
    if (!v) {
        DeleteValue(root, key, name);
        return;
    }
    HKEY k;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &k) == 0) {
        RegSetValueExA(k, name, 0, v->type, reinterpret_cast<const BYTE*>(v->data.data()),
                       static_cast<DWORD>(v->data.size()));
        RegCloseKey(k);
    }
}
// Every key and value below root\path as text lines, for before/after
// comparisons.
inline void DumpKey(HKEY root, const std::string& path, std::vector<std::string>& out) {
    HKEY k;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &k) != 0) return;
    out.push_back("[" + path + "]");
    for (DWORD i = 0;; ++i) {
        char n[1024];
        DWORD len = sizeof n, type = 0, size = 0;
        if (RegEnumValueA(k, i, n, &len, nullptr, &type, nullptr, &size) != 0) break;
        std::string data(size, '\0');
        DWORD len2 = sizeof n;
        RegEnumValueA(k, i, n, &len2, nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        out.push_back(std::string(n) + "=" + std::to_string(type) + ":" + data);
    }
    std::vector<std::string> subs;
    for (DWORD i = 0;; ++i) {
        char n[260];
        DWORD len = sizeof n;
        if (RegEnumKeyExA(k, i, n, &len, nullptr, nullptr, nullptr, nullptr) != 0) break;
        subs.push_back(n);
    }
    RegCloseKey(k);
    for (const std::string& s : subs) DumpKey(root, path + "\\" + s, out);
}

// --- services and processes -------------------------------------------

inline bool MakeService(const std::string& name, const std::string& image) {
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!scm) return false;
    SC_HANDLE s = CreateServiceA(scm, name.c_str(), name.c_str(), SERVICE_ALL_ACCESS,
                                 SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                 image.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    bool ok = s != nullptr || GetLastError() == ERROR_SERVICE_EXISTS;
    if (s) CloseServiceHandle(s);
    CloseServiceHandle(scm);
    return ok;
}
inline bool ServiceThere(const std::string& name) {
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!scm) return false;
    SC_HANDLE s = OpenServiceA(scm, name.c_str(), SERVICE_QUERY_STATUS);
    bool there = s != nullptr;
    if (s) CloseServiceHandle(s);
    CloseServiceHandle(scm);
    return there;
}
// Stops the service when it runs, deletes it and waits (at most 10 s) until
// it is gone.
inline void DropService(const std::string& name) {
    SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    if (!scm) return;
    if (SC_HANDLE s = OpenServiceA(scm, name.c_str(), SERVICE_ALL_ACCESS)) {
        SERVICE_STATUS st;
        ControlService(s, SERVICE_CONTROL_STOP, &st);
        DeleteService(s);
        CloseServiceHandle(s);
    }
    CloseServiceHandle(scm);
    for (int i = 0; i < 100 && ServiceThere(name); ++i) Sleep(100);
}

// Starts a copy of the sleeper program under `exePath`; the process handle
// is returned (null on failure).
inline HANDLE StartSleeper(const std::string& exePath, const char* args = nullptr) {
    MakeDirs(exePath.substr(0, exePath.rfind('\\')));
    CopyFileA((ExeDir() + "\\agtsetup_sleeper.exe").c_str(), exePath.c_str(), FALSE);
    std::string cmd = "\"" + exePath + "\"";
    if (args) cmd += std::string(" ") + args;
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(exePath.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}
// Starts a process that holds `path` (a file or folder) open without delete
// sharing, and waits until it does; the process handle, null on failure.
inline HANDLE HoldOpen(const std::string& path) {
    std::string exe = ExeDir() + "\\agtsetup_sleeper.exe";
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "agtsetup-held");
    std::string cmd = "\"" + exe + "\" -hold \"" + path + "\" agtsetup-held";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    HANDLE process = nullptr;
    if (ready && CreateProcessA(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        HANDLE both[2] = {ready, pi.hProcess};
        if (WaitForMultipleObjects(2, both, FALSE, 10000) == WAIT_OBJECT_0)
            process = pi.hProcess;
        else
            CloseHandle(pi.hProcess);
    }
    if (ready) CloseHandle(ready);
    return process;
}
inline void Release(HANDLE& holder) {
    if (!holder) return;
    TerminateProcess(holder, 0);
    WaitForSingleObject(holder, 5000);
    CloseHandle(holder);
    holder = nullptr;
}

inline bool Running(HANDLE process) {
    return process && WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
}

// Pending restart operations of the NT path, as text.
inline std::string PendingRenames() {
    auto v = GetValue(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                      "PendingFileRenameOperations");
    return v ? v->data : std::string();
}

}  // namespace stage
