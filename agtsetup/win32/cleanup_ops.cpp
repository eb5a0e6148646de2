#include "cleanup_ops.h"

#include <hvx/edge/era.h>
#include <hvx/edge/path.h>

#include <tlhelp32.h>

#include <cstring>

#include "agtsetup/paths.h"
#include "state.h"
#include "system_files.h"

namespace agt::clean {

namespace {

std::string Join(const std::string& dir, const char* name) {
    if (!name) return dir;
    std::string out = dir;
    out += '\\';
    out += name;
    return out;
}

void AddGuarded(std::vector<std::string>& out, const std::string& path) {
    if (path.empty()) return;
    out.push_back(path);
    if (auto brief = hvx::edge::ShortPath(path.c_str())) out.push_back(std::move(*brief));
}

}  // namespace

std::vector<std::string> GuardedFolders() {
    std::vector<std::string> out;
    std::string win = WindowsDir();
    AddGuarded(out, win);
    AddGuarded(out, SystemDir());
    if (!win.empty()) {
        AddGuarded(out, win + "\\SYSTEM");
        AddGuarded(out, win + "\\SYSTEM32");
    }
    const char* cv = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    for (const char* value : {"ProgramFilesDir", "ProgramFilesPath", "CommonFilesDir"})
        if (auto dir = ReadString(HKEY_LOCAL_MACHINE, cv, value, true)) AddGuarded(out, *dir);
    char env[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ProgramFiles", env, sizeof env);
    if (n > 0 && n < sizeof env) AddGuarded(out, std::string(env, n));
    return out;
}

std::string ResolvedPath(const std::string& path) {
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    if (n == 0 || n >= sizeof full) return path;
    // Every mix of long and short names of an existing path has one short
    // form (Windows 95 and NT 4.0 have no long-name lookup).
    return hvx::edge::ShortPath(full).value_or(std::string(full, n));
}

namespace {

struct Identity {
    DWORD serial, high, low;
    bool operator==(const Identity& o) const { return serial == o.serial && high == o.high && low == o.low; }
};

std::optional<Identity> IdentityOf(std::string path) {
    if (path.size() == 2 && path[1] == ':') path += '\\';  // a drive root
    // Access 0 reads only the attributes; folders open with backup
    // semantics (NT; Windows 95/98 refuse folders).
    hvx::edge::unique_file f(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!f || !GetFileInformationByHandle(f.get(), &info)) return std::nullopt;
    return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool ReachesByIdentity(const std::string& path, const std::vector<std::string>& folders) {
    const hvx::mb::LeadByte lead = hvx::edge::CodePageLeadByte();
    const std::string full = ResolvedPath(path);
    // A full path begins with a drive letter, or with "\\" for a share.
    if (full.size() < 2 || full[1] != ':') return true;
    const char root[] = {full[0], ':', '\\', 0};
    if (GetDriveTypeA(root) == DRIVE_REMOTE) return true;
    const std::optional<Identity> id = IdentityOf(path);
    if (!id) return false;
    for (const std::string& folder : folders) {
        // The folder, then each folder above it up to its root.
        for (std::string_view f = folder; !f.empty();) {
            if (IdentityOf(std::string(f)) == id) return true;
            const size_t cut = hvx::mb::FindLast(f, '\\', lead);
            if (cut == std::string_view::npos) break;
            f = f.substr(0, cut);
        }
    }
    return false;
}

bool IsGuardedFolder(const std::string& path) {
    const std::vector<std::string> guarded = GuardedFolders();
    return IsRefusedFolder(path, guarded, ResolvedPath(path), hvx::edge::CodePageLeadByte()) ||
           ReachesByIdentity(path, guarded);
}

void DeleteValue(HKEY root, const char* path, const char* value) {
    if (hvx::edge::unique_hkey key = OpenKey(root, path, KEY_SET_VALUE)) RegDeleteValueA(key.get(), value);
}

bool KeyExists(HKEY root, const char* path) {
    return static_cast<bool>(OpenKey(root, path, KEY_READ));
}

namespace {

// A restart delete of `path`: on Windows 95/98 a wininit.ini line with its
// short name (WININIT runs before long names exist), on NT the system's
// pending file operations. True when it was written.
bool ScheduleRestartDelete(const char* path) {
    if (State().IsWin9x()) {
        return ScheduleWininitRename("NUL", hvx::edge::ShortPathOr(path).c_str());
    }
    return State().IsNt() && MoveFileExA(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

// A path renamed to a temporary name goes back to its own name unless its
// restart delete was written: when that fails, and when a failed
// allocation abandons the work in between.
struct MoveBack : hvx::Release {
    const char* from;
    const char* to;
    MoveBack(const char* f, const char* t) : from(f), to(t) { Track<MoveBack>(); }
    ~MoveBack() { Run(); }
    void Run() {
        if (from) MoveFileA(from, to);
        from = nullptr;
    }
};

enum class Restart { kRenamed, kInPlace };

// `path` cannot go now: it moves to a "~De" temporary name in its own
// folder and that name goes at the restart. Where the rename fails (a file
// held open without delete sharing; on Windows 95/98 any open file,
// running program or loaded DLL), the path itself goes at the restart.
Restart ScheduleForRestart(const std::string& path) {
    std::string folder = CutAtLastBackslash(path, hvx::edge::CodePageLeadByte());
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    char temp[MAX_PATH];
    if (!folder.empty() && GetTempFileNameA(folder.c_str(), "~De", 0, temp)) {
        DeleteFileA(temp);
        if (MoveFileA(path.c_str(), temp)) {
            MoveBack back(temp, path.c_str());
            if (ScheduleRestartDelete(temp)) {
                back.from = nullptr;
                return Restart::kRenamed;
            }
        }
    }
    ScheduleRestartDelete(path.c_str());
    return Restart::kInPlace;
}

// Deletes one file now or at the restart; nothing for a folder or a path
// that is not there. True when it was scheduled under its own name.
bool DeleteOneFile(const std::string& path) {
    DWORD attrs = GetFileAttributesA(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path.c_str())) return false;
    return ScheduleForRestart(path) == Restart::kInPlace;
}

}  // namespace

void DeleteFileOrSchedule(const char* directory, const char* name) {
    if (!directory || !*directory) return;
    std::string path = Join(directory, name);
    // A name stays inside its folder, as the system resolves both.
    if (name && !LiesInside(ResolvedPath(path), ResolvedPath(directory), hvx::edge::CodePageLeadByte())) return;
    DeleteOneFile(path);
}

bool ScheduleWininitRename(const char* target, const char* source) {
    return ScheduleWininitRenameIn(WindowsDir(), target, source);
}

namespace {

// `pinned` is set when a file inside was scheduled under its own name: the
// folder then cannot move either, or that line would name nothing.
int DeleteFolderTreeUnguarded(const std::string& folder, bool& pinned) {
    DWORD attrs = GetFileAttributesA(folder.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // A junction or link: remove the link, never what it points to.
        return RemoveDirectoryA(folder.c_str()) ? 1 : 0;
    }
    WIN32_FIND_DATAA fd;
    hvx::edge::unique_find find(FindFirstFileA((folder + "\\*.*").c_str(), &fd));
    if (!find) return 1;
    do {
        if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0) continue;
        std::string child = folder + "\\" + fd.cFileName;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
                SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
                RemoveDirectoryA(child.c_str());
            } else {
                bool inner = false;
                // A subfolder that stays for such a file goes after it.
                if (DeleteFolderTreeUnguarded(child, inner) == 0 && inner) ScheduleRestartDelete(child.c_str());
                pinned = pinned || inner;
            }
        } else if (DeleteOneFile(child)) {
            pinned = true;
        }
    } while (FindNextFileA(find.get(), &fd));
    find.reset();
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    return RemoveDirectoryA(folder.c_str()) ? 1 : 0;
}

}  // namespace

void DeleteFolderOrSchedule(const char* path) {
    if (!path || IsGuardedFolder(path)) return;
    // Past the guard the path is absolute: it has a parent folder.
    std::string folder = NormalizeFolder(path, hvx::edge::CodePageLeadByte());
    bool pinned = false;
    if (DeleteFolderTreeUnguarded(folder, pinned) != 0) return;
    if (pinned)
        ScheduleRestartDelete(folder.c_str());
    else
        ScheduleForRestart(folder);
}

namespace {

// Waits without a time limit for a process to end while the calling
// thread's messages are dispatched: a program that sends a message to the
// installer's windows (a 16-bit setup program does) waits for the reply,
// and on Windows 95 a thread that owns windows and waits without
// dispatching can hang the system. A wait that fails (a user32 that
// refuses the wake mask) falls back to a plain wait on the process, never
// to none.
void WaitDispatching(HANDLE process) {
    bool quit = false;
    WPARAM quitCode = 0;
    for (;;) {
        const DWORD woke = MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, hvx::era::kQsAllInput);
        if (woke == WAIT_OBJECT_0) break;
        if (woke != WAIT_OBJECT_0 + 1) {
            WaitForSingleObject(process, INFINITE);
            break;
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                quit = true;
                quitCode = msg.wParam;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // A quit meant for the caller's own message loop is posted again.
    if (quit) PostQuitMessage(static_cast<int>(quitCode));
}

}  // namespace

DWORD RunProgram(const char* commandLine, bool wait) {
    if (!commandLine) return ERROR_INVALID_PARAMETER;
    std::vector<char> cmd(commandLine, commandLine + std::strlen(commandLine) + 1);
    STARTUPINFOA si;
    std::memset(&si, 0, sizeof si);
    si.cb = hvx::era::kStartupInfoSize;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE,
                        CREATE_DEFAULT_ERROR_MODE | CREATE_NEW_PROCESS_GROUP | CREATE_NEW_CONSOLE,
                        nullptr, nullptr, &si, &pi))
        return GetLastError();
    if (wait) WaitDispatching(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

DWORD FindProcessByName(const char* name, Toolhelp toolhelp) {
    if (!name || !*name || toolhelp == Toolhelp::kAbsent) return 0;
    hvx::edge::unique_module kernel(LoadLibraryA("KERNEL32.DLL"));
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
    hvx::edge::unique_handle snap(snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snap) return 0;
    PROCESSENTRY32 entry;
    std::memset(&entry, 0, sizeof entry);
    static_assert(sizeof entry == hvx::era::kProcessEntrySize);
    entry.dwSize = hvx::era::kProcessEntrySize;
    DWORD self = GetCurrentProcessId();
    for (BOOL more = first(snap.get(), &entry); more; more = next(snap.get(), &entry)) {
        entry.szExeFile[sizeof entry.szExeFile - 1] = 0;
        // Never the installer itself, whatever its name.
        if (entry.th32ProcessID != self && ProcessNameMatches(entry.szExeFile, name))
            return entry.th32ProcessID;
        entry.dwSize = hvx::era::kProcessEntrySize;
    }
    return 0;
}

int KillProcessByName(const char* name, Toolhelp toolhelp) {
    DWORD pid = FindProcessByName(name, toolhelp);
    if (pid == 0) return 1;
    hvx::edge::unique_handle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid));
    if (!process) {
        hvx::edge::unique_handle bare(OpenProcess(PROCESS_TERMINATE, FALSE, pid));
        if (bare) TerminateProcess(bare.get(), 0);
        return 0;
    }
    // Termination is asynchronous; give the process a moment to let go of
    // its files, which the next clean-up actions delete.
    if (TerminateProcess(process.get(), 0)) WaitForSingleObject(process.get(), 3000);
    return 0;
}

}  // namespace agt::clean
