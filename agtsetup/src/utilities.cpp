#include "utilities.h"

#include <tlhelp32.h>

#include <cstring>

#include "paths.h"
#include "state.h"
#include "system_files.h"

namespace agt::clean {

bool g_hideToolhelp = false;

const char kSharedDlls[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";

namespace {

std::string Join(const std::string& dir, const char* name) {
    if (!name) return dir;
    std::string out = dir;
    out += '\\';
    out += name;
    return out;
}

void AddWithShortForm(std::vector<std::string>& out, const std::string& path) {
    if (path.empty()) return;
    out.push_back(path);
    char buf[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), buf, sizeof buf);
    if (n > 0 && n < sizeof buf) out.emplace_back(buf, n);
}

}  // namespace

Key Key::Open(HKEY root, const char* path, REGSAM access, LONG* error) {
    HKEY h = nullptr;
    LONG rc = RegOpenKeyExA(root, path ? path : "", 0, access, &h);
    if (error) *error = rc;
    return Key(rc == ERROR_SUCCESS ? h : nullptr);
}

std::string WindowsDir() {
    char buf[MAX_PATH];
    UINT n = GetWindowsDirectoryA(buf, sizeof buf);
    return (n == 0 || n >= sizeof buf) ? std::string() : std::string(buf, n);
}

std::string SystemDir() {
    char buf[MAX_PATH];
    UINT n = GetSystemDirectoryA(buf, sizeof buf);
    return (n == 0 || n >= sizeof buf) ? std::string() : std::string(buf, n);
}

std::vector<std::string> GuardedFolders() {
    std::vector<std::string> out;
    std::string win = WindowsDir();
    AddWithShortForm(out, win);
    AddWithShortForm(out, SystemDir());
    if (!win.empty()) {
        AddWithShortForm(out, win + "\\SYSTEM");
        AddWithShortForm(out, win + "\\SYSTEM32");
    }
    const char* cv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    for (const char* value : {"ProgramFilesDir", "ProgramFilesPath", "CommonFilesDir"})
        if (auto dir = ReadString(HKEY_LOCAL_MACHINE, cv, value, true)) AddWithShortForm(out, *dir);
    char env[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ProgramFiles", env, sizeof env);
    if (n > 0 && n < sizeof env) AddWithShortForm(out, std::string(env, n));
    return out;
}

bool IsGuardedFolder(const std::string& path) {
    return IsRefusedFolder(path, GuardedFolders());
}

std::string ExpandText(const std::string& text) {
    DWORD need = ExpandEnvironmentStringsA(text.c_str(), nullptr, 0);
    if (need == 0) return text;
    std::vector<char> out(need + 1, 0);
    DWORD got = ExpandEnvironmentStringsA(text.c_str(), out.data(), need + 1);
    return (got > 0 && got <= need + 1) ? std::string(out.data()) : text;
}

std::optional<std::string> ReadString(HKEY root, const char* path, const char* value,
                                      bool expand, DWORD* typeOut) {
    Key key = Key::Open(root, path, KEY_QUERY_VALUE);
    if (!key) return std::nullopt;
    std::vector<char> buf(264);
    DWORD type = 0;
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD size = static_cast<DWORD>(buf.size() - 2);
        LONG rc = RegQueryValueExA(key.get(), value, nullptr, &type,
                                   reinterpret_cast<BYTE*>(buf.data()), &size);
        if (rc == ERROR_MORE_DATA) {
            buf.assign(size + 2, 0);
            continue;
        }
        if (rc != ERROR_SUCCESS) return std::nullopt;
        if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) return std::nullopt;
        buf[size] = 0;  // a value stored without its NUL still ends here
        std::string text(buf.data());
        if (typeOut) *typeOut = type;
        if (expand && type == REG_EXPAND_SZ) text = ExpandText(text);
        return text;
    }
    return std::nullopt;
}

std::optional<DWORD> ReadDword(HKEY root, const char* path, const char* value) {
    Key key = Key::Open(root, path, KEY_QUERY_VALUE);
    if (!key) return std::nullopt;
    BYTE data[4] = {};
    DWORD size = sizeof data, type = 0;
    if (RegQueryValueExA(key.get(), value, nullptr, &type, data, &size) != ERROR_SUCCESS ||
        size != sizeof data || (type != REG_DWORD && type != REG_BINARY))
        return std::nullopt;
    return static_cast<DWORD>(data[0] | (data[1] << 8) | (data[2] << 16) |
                              (static_cast<DWORD>(data[3]) << 24));
}

bool WriteDword(HKEY root, const char* path, const char* value, DWORD data) {
    Key key = Key::Open(root, path, KEY_SET_VALUE);
    return key && RegSetValueExA(key.get(), value, 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&data), sizeof data) == ERROR_SUCCESS;
}

bool WriteString(HKEY root, const char* path, const char* value, const std::string& data,
                 DWORD type, bool withNul) {
    Key key = Key::Open(root, path, KEY_SET_VALUE);
    DWORD size = static_cast<DWORD>(data.size() + (withNul ? 1 : 0));
    return key && RegSetValueExA(key.get(), value, 0, type,
                                 reinterpret_cast<const BYTE*>(data.c_str()), size) == ERROR_SUCCESS;
}

void DeleteValue(HKEY root, const char* path, const char* value) {
    if (Key key = Key::Open(root, path, KEY_SET_VALUE)) RegDeleteValueA(key.get(), value);
}

bool KeyExists(HKEY root, const char* path) {
    return static_cast<bool>(Key::Open(root, path, KEY_READ));
}

bool KeyOpensWithoutSubkeys(HKEY root, const char* path) {
    Key key = Key::Open(root, path, KEY_READ);
    if (!key) return false;
    char name[256];
    DWORD len = sizeof name;
    return RegEnumKeyExA(key.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr) ==
           ERROR_NO_MORE_ITEMS;
}

std::vector<std::string> SubkeyNames(HKEY root, const char* path) {
    std::vector<std::string> names;
    Key key = Key::Open(root, path, KEY_READ);
    if (!key) return names;
    for (DWORD i = 0;; ++i) {
        char name[260];
        DWORD len = sizeof name;
        if (RegEnumKeyExA(key.get(), i, name, &len, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, len);
    }
    return names;
}

void DeleteRegistryTree(HKEY root, const char* subkey) {
    if (!subkey || !*subkey) return;
    {
        Key key = Key::Open(root, subkey, KEY_ALL_ACCESS);
        if (!key) return;
        std::string previous;
        for (;;) {
            char name[256];
            DWORD len = sizeof name;
            if (RegEnumKeyExA(key.get(), 0, name, &len, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;  // no more subkeys (or one whose name does not fit)
            std::string child(name, len);
            // The first subkey is the same one again: it could not be deleted.
            if (child == previous) break;
            previous = child;
            DeleteRegistryTree(key.get(), child.c_str());
        }
    }
    RegDeleteKeyA(root, subkey);
}

std::optional<DWORD> ReadSharedDllCount(const std::string& path) {
    return ReadDword(HKEY_LOCAL_MACHINE, kSharedDlls, path.c_str());
}

DWORD GetSharedDllCount(const char* path) {
    Key key = Key::Open(HKEY_LOCAL_MACHINE, kSharedDlls, KEY_QUERY_VALUE);
    if (!key) return 1;
    BYTE data[4] = {};
    DWORD size = sizeof data;
    if (RegQueryValueExA(key.get(), path, nullptr, nullptr, data, &size) != ERROR_SUCCESS ||
        size != sizeof data)
        return 0;
    return static_cast<DWORD>(data[0] | (data[1] << 8) | (data[2] << 16) |
                              (static_cast<DWORD>(data[3]) << 24));
}

void DeleteFileOrSchedule(const char* directory, const char* name) {
    if (!directory || !*directory) return;
    std::string path = Join(directory, name);
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path.c_str())) return;
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;  // nothing there

    // The temporary name lives in the folder that holds the path.
    std::string folder = name ? std::string(directory) : CutAtLastBackslash(path);
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    char temp[MAX_PATH];
    if (folder.empty() || !GetTempFileNameA(folder.c_str(), "~De", 0, temp)) return;
    DeleteFileA(temp);
    if (!MoveFileA(path.c_str(), temp)) return;
    if (State().IsWin9x()) {
        // wininit.ini is processed before long names exist: use the short one.
        char shortName[MAX_PATH];
        DWORD n = GetShortPathNameA(temp, shortName, sizeof shortName);
        ScheduleWininitRename("NUL", (n > 0 && n < sizeof shortName) ? shortName : temp);
    } else if (State().IsNt()) {
        MoveFileExA(temp, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    }
}

bool ScheduleWininitRename(const char* target, const char* source) {
    return ScheduleWininitRenameIn(WindowsDir(), target, source);
}

namespace {

int DeleteFolderTreeUnguarded(const std::string& folder) {
    DWORD attrs = GetFileAttributesA(folder.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // A junction or link: remove the link, never what it points to.
        return RemoveDirectoryA(folder.c_str()) ? 1 : 0;
    }
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "\\*.*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return 1;
    do {
        if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0) continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            std::string child = folder + "\\" + fd.cFileName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                RemoveDirectoryA(child.c_str());
            } else {
                DeleteFolderTreeUnguarded(child);
            }
        } else {
            DeleteFileOrSchedule(folder.c_str(), fd.cFileName);
        }
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    return RemoveDirectoryA(folder.c_str()) ? 1 : 0;
}

}  // namespace

int DeleteFolderTree(const char* folder) {
    if (!folder || IsGuardedFolder(folder)) return 1;
    return DeleteFolderTreeUnguarded(NormalizeFolder(folder));
}

void DeleteFolderOrSchedule(const char* path) {
    if (!path || IsGuardedFolder(path)) return;
    std::string folder = NormalizeFolder(path);
    if (folder.find('\\') == std::string::npos) return;
    if (DeleteFolderTree(folder.c_str()) != 0) return;
    std::string parent = CutAtLastBackslash(folder);
    std::string last = LastComponent(folder);
    if (parent.size() == 2 && parent[1] == ':') parent += '\\';
    DeleteFileOrSchedule(parent.c_str(), last.c_str());
}

DWORD RunProgram(const char* commandLine, bool wait) {
    if (!commandLine) return ERROR_INVALID_PARAMETER;
    std::vector<char> cmd(commandLine, commandLine + std::strlen(commandLine) + 1);
    STARTUPINFOA si;
    std::memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_PROCESS_GROUP | CREATE_NEW_CONSOLE,
                        nullptr, nullptr, &si, &pi))
        return GetLastError();
    if (wait) WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

DWORD FindProcessByName(const char* name) {
    if (!name || !*name || g_hideToolhelp) return 0;
    Module kernel(LoadLibraryA("KERNEL32.DLL"));
    if (!kernel) return 0;
    using SnapshotFn = HANDLE(WINAPI*)(DWORD, DWORD);
    using WalkFn = BOOL(WINAPI*)(HANDLE, PROCESSENTRY32*);
    auto snapshot = reinterpret_cast<SnapshotFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel.get(), "CreateToolhelp32Snapshot")));
    auto first = reinterpret_cast<WalkFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel.get(), "Process32First")));
    auto next = reinterpret_cast<WalkFn>(
        reinterpret_cast<void*>(GetProcAddress(kernel.get(), "Process32Next")));
    if (!snapshot || !first || !next) return 0;
    Handle snap(snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap) return 0;
    PROCESSENTRY32 entry;
    std::memset(&entry, 0, sizeof entry);
    entry.dwSize = sizeof entry;
    DWORD self = GetCurrentProcessId();
    for (BOOL more = first(snap.get(), &entry); more; more = next(snap.get(), &entry)) {
        entry.szExeFile[sizeof entry.szExeFile - 1] = 0;
        // Never the installer itself, whatever its name.
        if (entry.th32ProcessID != self && ProcessNameMatches(entry.szExeFile, name))
            return entry.th32ProcessID;
        entry.dwSize = sizeof entry;
    }
    return 0;
}

int KillProcessByName(const char* name) {
    DWORD pid = FindProcessByName(name);
    if (pid == 0) return 1;
    Handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!process) {
        Handle bare(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
        if (bare) TerminateProcess(bare.get(), 0);
        return 0;
    }
    // Termination is asynchronous; give the process a moment to let go of
    // its files, which the next clean-up actions delete.
    if (TerminateProcess(process.get(), 0)) WaitForSingleObject(process.get(), 3000);
    return 0;
}

}  // namespace agt::clean
