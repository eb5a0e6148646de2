// File, registry and process primitives of the clean-up: delete now or at
// the next restart, tree deletes, shared-DLL counts, programs, processes.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace agt::clean {

// --- small owners of Win32 handles -------------------------------------

class Key {
public:
    Key() = default;
    explicit Key(HKEY h) : h_(h) {}
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    Key(Key&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    ~Key() { if (h_) RegCloseKey(h_); }
    HKEY get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Opens root\path; the key is empty on failure, the error in `error`.
    static Key Open(HKEY root, const char* path, REGSAM access, LONG* error = nullptr);

private:
    HKEY h_ = nullptr;
};

class Handle {
public:
    explicit Handle(HANDLE h = nullptr) : h_(h) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { if (h_ && h_ != INVALID_HANDLE_VALUE) CloseHandle(h_); }
    HANDLE get() const { return h_; }
    explicit operator bool() const { return h_ && h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

class Module {
public:
    explicit Module(HMODULE h) : h_(h) {}
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    ~Module() { if (h_) FreeLibrary(h_); }
    HMODULE get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HMODULE h_;
};

// --- folders of the machine --------------------------------------------

std::string WindowsDir();  // empty when it cannot be read
std::string SystemDir();
// The Windows, system and Program Files directories in long and short
// forms: the folders no tree delete may reach.
std::vector<std::string> GuardedFolders();
// True when `path` must not be deleted as a folder (see IsRefusedFolder).
bool IsGuardedFolder(const std::string& path);

// --- registry ----------------------------------------------------------

extern const char kSharedDlls[];  // SOFTWARE\...\SharedDLLs

// Environment variables of `text` expanded (the text itself on failure).
std::string ExpandText(const std::string& text);

// A text value (REG_SZ, REG_EXPAND_SZ; REG_MULTI_SZ gives its first
// string) of any length; `type` receives the stored type. REG_EXPAND_SZ is
// expanded when `expand` is set.
std::optional<std::string> ReadString(HKEY root, const char* path, const char* value,
                                      bool expand = false, DWORD* type = nullptr);
std::optional<DWORD> ReadDword(HKEY root, const char* path, const char* value);
bool WriteDword(HKEY root, const char* path, const char* value, DWORD data);
// REG_SZ written with the given byte count (the text without its NUL when
// `withNul` is false).
bool WriteString(HKEY root, const char* path, const char* value, const std::string& data,
                 DWORD type = REG_SZ, bool withNul = true);
void DeleteValue(HKEY root, const char* path, const char* value);
bool KeyExists(HKEY root, const char* path);
// True when root\path opens and has no subkey.
bool KeyOpensWithoutSubkeys(HKEY root, const char* path);
// Names of the subkeys of root\path, in enumeration order.
std::vector<std::string> SubkeyNames(HKEY root, const char* path);

// Deletes root\subkey with all its subkeys; nothing when it is absent. An
// empty subkey path is refused (it would name the root itself).
void DeleteRegistryTree(HKEY root, const char* subkey);

// SharedDLLs count of a full file path: nothing when there is no value (or
// no key); GetSharedDllCount keeps the exported answers (0 missing value,
// 1 when the key cannot be opened).
std::optional<DWORD> ReadSharedDllCount(const std::string& path);
DWORD GetSharedDllCount(const char* path);

// --- files and folders -------------------------------------------------

// Deletes directory\name (or `directory` itself when name is null); a file
// in use is renamed to a "~De" temporary name in its folder and deleted at
// the next restart.
void DeleteFileOrSchedule(const char* directory, const char* name);
// Appends "target=source" to the [rename] section of wininit.ini.
bool ScheduleWininitRename(const char* target, const char* source);
// 1 when the folder cannot be listed (absent, or refused by the guard);
// otherwise the result of removing the folder itself (non-zero on success).
int DeleteFolderTree(const char* folder);
// Deletes a folder tree; when the folder stays, it is renamed and deleted
// at the next restart.
void DeleteFolderOrSchedule(const char* path);

// --- programs and processes --------------------------------------------

// 0 when the program started (and, with `wait`, ended); else the error.
DWORD RunProgram(const char* commandLine, bool wait);
DWORD FindProcessByName(const char* name);  // 0 when none
int KillProcessByName(const char* name);    // 0 found, 1 none

// Test seam: when set, the process walk behaves as on a system without
// Toolhelp (Windows NT 4.0).
extern bool g_hideToolhelp;

} // namespace agt::clean
