#include "cleanup_ops.h"

#include <hvx/edge/era.h>
#include <hvx/edge/path.h>
#include <hvx/text.h>

#include <tlhelp32.h>

#include <cstring>

#include "agtsetup/paths.h"
#include "agtsetup/restart_name.h"
#include "state.h"
#include "system_files.h"

namespace agtsetup::win32 {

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
    out.push_back(std::string(path));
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
    for (const char* value : {"ProgramFilesDir", "ProgramFilesPath", "CommonFilesDir"})
        if (auto dir = ReadString(HKEY_LOCAL_MACHINE, keys::kCurrentVersion, value, true)) AddGuarded(out, *dir);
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
    // semantics (NT only).
    hvx::edge::unique_file f(CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info;
    if (!f || !GetFileInformationByHandle(f.get(), &info)) return std::nullopt;
    return Identity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// Calls `hit` with each of `folders`, then each folder above it up to its
// root; true at the first that `hit` answers true for.
bool AnyOrAbove(const std::vector<std::string>& folders, hvx::mb::LeadByte lead,
                bool (*hit)(std::string_view folder, void* context), void* context) {
    for (const std::string& folder : folders) {
        for (std::string_view f = folder; !f.empty();) {
            if (hit(f, context)) return true;
            const size_t cut = hvx::mb::FindLast(f, '\\', lead);
            if (cut == std::string_view::npos) break;
            f = f.substr(0, cut);
        }
    }
    return false;
}

// The probe that Windows 95/98, which open no folder, tell folders apart
// by: made in the folder to be deleted and looked for through the guarded
// names. One fixed name, so that a call after a crash finds and removes the
// probe an interrupted one left.
constexpr char kProbeName[] = "\\~hvprobe.tmp";

// The probe's path in `folder`, in `out` (no allocation: nothing can
// abandon the call while the probe is there); false when it does not fit.
bool ProbeIn(std::string_view folder, char (&out)[MAX_PATH]) {
    if (folder.size() + sizeof kProbeName > sizeof out) return false;
    std::memcpy(out, folder.data(), folder.size());
    std::memcpy(out + folder.size(), kProbeName, sizeof kProbeName);
    return true;
}

// True when a probe made in `path` shows through one of `folders` or a
// folder above one. A path that is no folder has nothing to delete; one
// where no probe can be made is taken for guarded.
bool ReachesByProbe(const std::string& path, const std::vector<std::string>& folders, hvx::mb::LeadByte lead) {
    const DWORD attrs = GetFileAttributesA(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return false;
    char probe[MAX_PATH];
    if (!ProbeIn(hvx::mb::StripTrailingSeparators(path, lead), probe)) return true;
    // A probe that an interrupted call left under a guarded name goes first.
    AnyOrAbove(folders, lead, [](std::string_view f, void*) {
        char name[MAX_PATH];
        if (ProbeIn(f, name)) DeleteFileA(name);
        return false;
    }, nullptr);
    const HANDLE h = CreateFileA(probe, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY, nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;
    CloseHandle(h);
    const bool seen = AnyOrAbove(folders, lead, [](std::string_view f, void*) {
        char name[MAX_PATH];
        return ProbeIn(f, name) && GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
    }, nullptr);
    DeleteFileA(probe);
    return seen;
}

}  // namespace

bool ReachesByIdentity(const std::string& path, const std::vector<std::string>& folders) {
    const hvx::mb::LeadByte lead = hvx::edge::CodePageLeadByte();
    const std::string full = ResolvedPath(path);
    // A full path begins with a drive letter, or with "\\" for a share.
    if (full.size() < 2 || full[1] != ':') return true;
    const char root[] = {full[0], ':', '\\', 0};
    if (GetDriveTypeA(root) == DRIVE_REMOTE) return true;
    if (!State().IsNt()) return ReachesByProbe(path, folders, lead);
    std::optional<Identity> id = IdentityOf(path);
    return id && AnyOrAbove(folders, lead, [](std::string_view f, void* id) {
        return IdentityOf(std::string(f)) == *static_cast<std::optional<Identity>*>(id);
    }, &id);
}

bool IsGuardedFolder(const std::string& path) {
    const std::vector<std::string> guarded = GuardedFolders();
    return IsRefusedFolder(path, guarded, ResolvedPath(path), hvx::edge::CodePageLeadByte()) ||
           ReachesByIdentity(path, guarded);
}

void DeleteValue(HKEY root, const char* path, const char* value) {
    if (hvx::edge::unique_hkey key = OpenKey(root, path, KEY_SET_VALUE)) RegDeleteValueA(key.get(), value);
}

namespace {

// True when the system's pending file operations (Windows NT) name `path`
// for deletion already: a restart delete is written once.
bool PendingDelete(const char* path) {
    auto v = hvx::edge::ReadValue(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                  "PendingFileRenameOperations");
    if (!v) return false;
    // Entries are pairs of strings: "\??\" and the path, then an empty target.
    std::string entry = "\\??\\";
    entry += path;
    entry.append("\0\0", 2);
    for (size_t at = 0; (at = hvx::FindNoCase(v->bytes, entry, at)) != std::string::npos; ++at)
        if (at == 0 || v->bytes[at - 1] == '\0') return true;
    return false;
}

// A restart delete of `path`: on Windows 95/98 a wininit.ini line with its
// short name (WININIT runs before long names exist), on NT the system's
// pending file operations. True when it was written (or was there).
bool ScheduleRestartDelete(const char* path) {
    if (State().IsWin9x()) {
        return ScheduleWininitRename("NUL", hvx::edge::ShortPathOr(path).c_str());
    }
    return State().IsNt() && (PendingDelete(path) || MoveFileExA(path, nullptr, MOVEFILE_DELAY_UNTIL_REBOOT));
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

bool IsTempName(const std::string& path) {
    const size_t cut = hvx::mb::FindLast(path, '\\', hvx::edge::CodePageLeadByte());
    const char* name = path.c_str() + (cut == std::string::npos ? 0 : cut + 1);
    return hvx::StartsWithNoCase(name, "~De") && hvx::EndsWithNoCase(name, ".TMP");
}

enum class Restart { kRenamed, kStays };

// `path` cannot go now: it moves to a "~De" temporary name in its own
// folder and that name goes at the restart. A path that bears such a name
// already goes under it. Where the rename fails (a file held open without
// delete sharing; on Windows 95/98 any open file, running program or
// loaded DLL), nothing is scheduled: the installer copies its new file to
// that very path next, and a restart delete of the path would take it.
Restart ScheduleForRestart(const std::string& path) {
    if (IsTempName(path)) return ScheduleRestartDelete(path.c_str()) ? Restart::kRenamed : Restart::kStays;
    for (unsigned i = 0; i < kRestartNameAttempts; ++i) {
        // Only named, never created: a crash leaves no empty file behind.
        const std::string temp = RestartTempName(path, i, hvx::edge::CodePageLeadByte());
        if (temp.empty() || temp.size() >= MAX_PATH) break;
        if (MoveFileA(path.c_str(), temp.c_str())) {
            MoveBack back(temp.c_str(), path.c_str());
            if (!ScheduleRestartDelete(temp.c_str())) return Restart::kStays;
            back.from = nullptr;
            return Restart::kRenamed;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS) break;
    }
    return Restart::kStays;
}

// A path that is gone may have gone to its temporary name in a call that
// ended before it wrote the restart delete: those names are scheduled now.
void ScheduleLeftTempNames(const std::string& path) {
    for (unsigned i = 0; i < kRestartNameAttempts; ++i) {
        const std::string temp = RestartTempName(path, i, hvx::edge::CodePageLeadByte());
        if (temp.empty() || GetFileAttributesA(temp.c_str()) == INVALID_FILE_ATTRIBUTES) break;
        ScheduleRestartDelete(temp.c_str());
    }
}

enum class Outcome { kGone, kScheduled, kStays };

// Deletes one file now or at the restart; a folder of that name stays.
Outcome DeleteOneFile(const std::string& path) {
    DWORD attrs = GetFileAttributesA(path.c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES) {
        ScheduleLeftTempNames(path);
        return Outcome::kGone;
    }
    if (attrs & FILE_ATTRIBUTE_DIRECTORY) return Outcome::kStays;
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (DeleteFileA(path.c_str())) return Outcome::kGone;
    return ScheduleForRestart(path) == Restart::kRenamed ? Outcome::kScheduled : Outcome::kStays;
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

// Deletes `folder` with all it holds: what cannot go now goes at the
// restart where it can. A folder goes there too, after what it holds,
// while nothing of it stays under its own name: one that still holds a
// file that could be neither deleted nor renamed stays, for the installer
// puts its new files there next. A folder that holds restart deletes keeps
// its name, which those lines name.
Outcome DeleteFolderTreeUnguarded(const std::string& folder) {
    DWORD attrs = GetFileAttributesA(folder.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_REPARSE_POINT)) {
        // A junction or link: remove the link, never what it points to.
        return RemoveDirectoryA(folder.c_str()) ? Outcome::kGone : Outcome::kStays;
    }
    WIN32_FIND_DATAA fd;
    hvx::edge::unique_find find(FindFirstFileA((folder + "\\*.*").c_str(), &fd));
    if (!find) {
        if (attrs == INVALID_FILE_ATTRIBUTES) ScheduleLeftTempNames(folder);
        return Outcome::kGone;
    }
    bool stays = false, scheduled = false;
    do {
        if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0) continue;
        std::string child = folder + "\\" + fd.cFileName;
        Outcome inner;
        if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            inner = RemoveDirectoryA(child.c_str()) ? Outcome::kGone : Outcome::kStays;
        } else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            inner = DeleteFolderTreeUnguarded(child);
        } else {
            inner = DeleteOneFile(child);
        }
        stays = stays || inner == Outcome::kStays;
        scheduled = scheduled || inner == Outcome::kScheduled;
    } while (FindNextFileA(find.get(), &fd));
    find.reset();
    SetFileAttributesA(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (RemoveDirectoryA(folder.c_str())) return Outcome::kGone;
    if (stays) return Outcome::kStays;
    if (scheduled) return ScheduleRestartDelete(folder.c_str()) ? Outcome::kScheduled : Outcome::kStays;
    // Nothing inside holds it (the folder is open, or a process's current
    // folder): it moves to a temporary name in its parent like a file, or,
    // where that fails, goes under its own name.
    if (ScheduleForRestart(folder) == Restart::kRenamed || ScheduleRestartDelete(folder.c_str()))
        return Outcome::kScheduled;
    return Outcome::kStays;
}

}  // namespace

void DeleteFolderOrSchedule(const char* path) {
    if (!path || IsGuardedFolder(path)) return;
    // Past the guard the path is absolute: it has a parent folder.
    DeleteFolderTreeUnguarded(NormalizeFolder(path, hvx::edge::CodePageLeadByte()));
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

DWORD RunProgram(const char* commandLine) {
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
    WaitDispatching(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}

DWORD FindProcessByName(const char* name) {
    if (!name || !*name) return 0;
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

int KillProcessByName(const char* name) {
    DWORD pid = FindProcessByName(name);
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

}  // namespace agtsetup::win32
