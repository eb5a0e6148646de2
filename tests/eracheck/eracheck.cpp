// The contract of every system function the shipped binaries import or look
// up, and the import table walk that puts the wrappers in place.
#include "eracheck.h"

#include <hvx/edge/era.h>
#include <tlhelp32.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace hvx::eracheck {
namespace {

// ---------------------------------------------------------------- record

CRITICAL_SECTION g_lock;
bool g_lockReady = [] {
    InitializeCriticalSection(&g_lock);
    return true;
}();
std::vector<std::string>* g_breaches = new std::vector<std::string>;
void (*g_report)(const char*) = nullptr;

int g_rules = -1;  // JudgeAsNt: 0; -1 the personality's

// True under the win98 personality: the rules of Windows 95.
bool Win9x() {
    if (g_rules >= 0) return g_rules != 0;
    static const bool nine = [] {
        OSVERSIONINFOA os = {};
        os.dwOSVersionInfoSize = sizeof os;
        GetVersionExA(&os);
        return os.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    }();
    return nine;
}

void Breach(const char* fmt, ...) {
    const DWORD error = GetLastError();
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    EnterCriticalSection(&g_lock);
    g_breaches->push_back(text);
    LeaveCriticalSection(&g_lock);
    if (g_report) g_report(text);
    SetLastError(error);
}

// Flags outside `mask` are a breach of `what`.
bool Within(const char* what, DWORD value, DWORD mask) {
    if ((value & ~mask) == 0) return true;
    Breach("%s: 0x%lX outside 0x%lX (bits 0x%lX unknown to NT 4.0/95)", what,
           static_cast<unsigned long>(value), static_cast<unsigned long>(mask),
           static_cast<unsigned long>(value & ~mask));
    return false;
}

bool Size(const char* what, DWORD got, DWORD want) {
    if (got == want) return true;
    Breach("%s: size %lu, NT 4.0/95 know %lu", what, static_cast<unsigned long>(got),
           static_cast<unsigned long>(want));
    return false;
}

void Attributes(const char* what, const SECURITY_ATTRIBUTES* sa) {
    if (sa) Size(what, sa->nLength, era::kSecurityAttributesSize);
}

// An object name: NT 4.0 (without Terminal Server) and 95 know no
// "Global\" or "Local\" name spaces, and take no backslash in a name.
void ObjectName(const char* what, const char* name) {
    if (name && std::strchr(name, '\\')) Breach("%s: object name \"%s\" holds a backslash", what, name);
}

// What the running personality's system does not have: fails as it fails
// there.
template <class R>
R Lacking(R result) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return result;
}

// Access masks: the generic rights, MAXIMUM_ALLOWED, ACCESS_SYSTEM_SECURITY,
// the standard rights and SYNCHRONIZE, and the object's own rights.
constexpr DWORD kGenericAndStandard = 0xF0000000 | 0x03000000 | 0x001F0000;

bool KnownRoot(const char* what, HKEY root) {
    const auto r = reinterpret_cast<ULONG_PTR>(root);
    if (r < 0x80000000u || r > 0x80000006u) return true;  // an opened key
    if (r == 0x80000004u && Win9x()) Breach("%s: HKEY_PERFORMANCE_DATA on Windows 95", what);
    if (r == 0x80000006u && !Win9x()) Breach("%s: HKEY_DYN_DATA on NT 4.0", what);
    return true;
}

// ---------------------------------------------------------------- wrappers

#define ERA_REAL(fn) decltype(&::fn) real_##fn = nullptr

// KERNEL32
ERA_REAL(CreateEventA);
HANDLE WINAPI era_CreateEventA(LPSECURITY_ATTRIBUTES sa, BOOL manual, BOOL initial, LPCSTR name) {
    Attributes("CreateEventA", sa);
    ObjectName("CreateEventA", name);
    return real_CreateEventA(sa, manual, initial, name);
}

ERA_REAL(CreateMutexA);
HANDLE WINAPI era_CreateMutexA(LPSECURITY_ATTRIBUTES sa, BOOL owner, LPCSTR name) {
    Attributes("CreateMutexA", sa);
    ObjectName("CreateMutexA", name);
    return real_CreateMutexA(sa, owner, name);
}

ERA_REAL(CreateFileA);
HANDLE WINAPI era_CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                              DWORD disposition, DWORD flags, HANDLE templ) {
    Attributes("CreateFileA", sa);
    // FILE_SHARE_DELETE, FILE_FLAG_BACKUP_SEMANTICS and POSIX_SEMANTICS
    // are NT's: Windows 95 refuses them.
    const bool shareOk = Within("CreateFileA share mode", share, era::kFileShareReadWrite | (Win9x() ? 0 : 0x4));
    const bool flagsOk = Within("CreateFileA flags and attributes", flags,
                                (Win9x() ? era::kFileFlagsMask95 : era::kFileFlagsMaskNt) | era::kFileAttributesMask);
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
        Breach("CreateFileA: disposition %lu", static_cast<unsigned long>(disposition));
    if (Win9x() && templ) Breach("CreateFileA: a template file on Windows 95");
    if (Win9x() && (!shareOk || !flagsOk)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    return real_CreateFileA(path, access, share, sa, disposition, flags, templ);
}

ERA_REAL(CreateProcessA);
BOOL WINAPI era_CreateProcessA(LPCSTR app, LPSTR cmd, LPSECURITY_ATTRIBUTES psa, LPSECURITY_ATTRIBUTES tsa,
                               BOOL inherit, DWORD flags, LPVOID env, LPCSTR dir, LPSTARTUPINFOA si,
                               LPPROCESS_INFORMATION pi) {
    Attributes("CreateProcessA process", psa);
    Attributes("CreateProcessA thread", tsa);
    // DEBUG_PROCESS .. CREATE_FORCEDOS, CREATE_DEFAULT_ERROR_MODE; NT adds
    // the Unicode environment, the WOW VDMs and CREATE_NO_WINDOW.
    Within("CreateProcessA creation flags", flags, Win9x() ? era::kCreateProcessMask95 : era::kCreateProcessMaskNt);
    if (si) {
        Size("CreateProcessA STARTUPINFOA", si->cb, era::kStartupInfoSize);
        Within("CreateProcessA STARTUPINFOA flags", si->dwFlags, era::kStartupFlagsMask);
    }
    return real_CreateProcessA(app, cmd, psa, tsa, inherit, flags, env, dir, si, pi);
}

ERA_REAL(CreateThread);
HANDLE WINAPI era_CreateThread(LPSECURITY_ATTRIBUTES sa, SIZE_T stack, LPTHREAD_START_ROUTINE start, LPVOID arg,
                               DWORD flags, LPDWORD id) {
    Attributes("CreateThread", sa);
    Within("CreateThread flags", flags, CREATE_SUSPENDED);
    if (Win9x() && !id) Breach("CreateThread: no thread id variable (Windows 95 fails the call)");
    return real_CreateThread(sa, stack, start, arg, flags, id);
}

ERA_REAL(DuplicateHandle);
BOOL WINAPI era_DuplicateHandle(HANDLE sp, HANDLE h, HANDLE tp, LPHANDLE out, DWORD access, BOOL inherit,
                                DWORD options) {
    Within("DuplicateHandle options", options, DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS);
    return real_DuplicateHandle(sp, h, tp, out, access, inherit, options);
}

ERA_REAL(GetVersionExA);
BOOL WINAPI era_GetVersionExA(LPOSVERSIONINFOA info) {
    // OSVERSIONINFOEXA (156) came with NT 4.0 SP6; Windows 95 fails it.
    if (info && !Size("GetVersionExA OSVERSIONINFOA", info->dwOSVersionInfoSize, era::kOsVersionInfoSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    return real_GetVersionExA(info);
}

ERA_REAL(HeapAlloc);
LPVOID WINAPI era_HeapAlloc(HANDLE heap, DWORD flags, SIZE_T n) {
    Within("HeapAlloc flags", flags, HEAP_NO_SERIALIZE | HEAP_GENERATE_EXCEPTIONS | HEAP_ZERO_MEMORY);
    return real_HeapAlloc(heap, flags, n);
}

ERA_REAL(HeapFree);
BOOL WINAPI era_HeapFree(HANDLE heap, DWORD flags, LPVOID p) {
    Within("HeapFree flags", flags, HEAP_NO_SERIALIZE);
    return real_HeapFree(heap, flags, p);
}

ERA_REAL(LoadLibraryExA);
HMODULE WINAPI era_LoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
    if (file) Breach("LoadLibraryExA: a file handle");
    // DONT_RESOLVE_DLL_REFERENCES, LOAD_LIBRARY_AS_DATAFILE,
    // LOAD_WITH_ALTERED_SEARCH_PATH.
    Within("LoadLibraryExA flags", flags, 0x0B);
    return real_LoadLibraryExA(name, file, flags);
}

ERA_REAL(MoveFileExA);
BOOL WINAPI era_MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    Within("MoveFileExA flags", flags, 0x0F);
    // Windows 95 has the name only: restart moves go through wininit.ini.
    if (Win9x()) return Lacking(FALSE);
    return real_MoveFileExA(from, to, flags);
}

ERA_REAL(OpenProcess);
HANDLE WINAPI era_OpenProcess(DWORD access, BOOL inherit, DWORD pid) {
    Within("OpenProcess access", access, kGenericAndStandard | 0x0FFF);
    return real_OpenProcess(access, inherit, pid);
}

ERA_REAL(SetFileAttributesA);
BOOL WINAPI era_SetFileAttributesA(LPCSTR path, DWORD attrs) {
    Within("SetFileAttributesA attributes", attrs, era::kFileAttributesMask);
    return real_SetFileAttributesA(path, attrs);
}

ERA_REAL(VirtualAlloc);
LPVOID WINAPI era_VirtualAlloc(LPVOID at, SIZE_T n, DWORD type, DWORD protect) {
    Within("VirtualAlloc type", type, MEM_COMMIT | MEM_RESERVE | MEM_TOP_DOWN);
    Within("VirtualAlloc protection", protect, 0x3FF);
    return real_VirtualAlloc(at, n, type, protect);
}

ERA_REAL(VirtualFree);
BOOL WINAPI era_VirtualFree(LPVOID at, SIZE_T n, DWORD type) {
    Within("VirtualFree type", type, MEM_DECOMMIT | MEM_RELEASE);
    return real_VirtualFree(at, n, type);
}

ERA_REAL(VirtualQuery);
SIZE_T WINAPI era_VirtualQuery(LPCVOID at, PMEMORY_BASIC_INFORMATION info, SIZE_T length) {
    if (length != 28) Breach("VirtualQuery: structure size %lu", static_cast<unsigned long>(length));
    return real_VirtualQuery(at, info, length);
}

ERA_REAL(WideCharToMultiByte);
int WINAPI era_WideCharToMultiByte(UINT cp, DWORD flags, LPCWSTR in, int n, LPSTR out, int room, LPCSTR dflt,
                                   LPBOOL used) {
    // WC_COMPOSITECHECK, WC_DISCARDNS, WC_SEPCHARS, WC_DEFAULTCHAR.
    Within("WideCharToMultiByte flags", flags, 0x270);
    if (Win9x() && (cp == CP_UTF7 || cp == CP_UTF8)) Breach("WideCharToMultiByte: UTF code page on Windows 95");
    return real_WideCharToMultiByte(cp, flags, in, n, out, room, dflt, used);
}

ERA_REAL(CreateToolhelp32Snapshot);
HANDLE WINAPI era_CreateToolhelp32Snapshot(DWORD flags, DWORD pid) {
    Within("CreateToolhelp32Snapshot flags", flags, 0x8000000F);
    return real_CreateToolhelp32Snapshot(flags, pid);
}

ERA_REAL(Process32First);
BOOL WINAPI era_Process32First(HANDLE snap, LPPROCESSENTRY32 entry) {
    if (entry) Size("Process32First PROCESSENTRY32", entry->dwSize, era::kProcessEntrySize);
    return real_Process32First(snap, entry);
}

ERA_REAL(Process32Next);
BOOL WINAPI era_Process32Next(HANDLE snap, LPPROCESSENTRY32 entry) {
    if (entry) Size("Process32Next PROCESSENTRY32", entry->dwSize, era::kProcessEntrySize);
    return real_Process32Next(snap, entry);
}

ERA_REAL(GetProcAddress);
FARPROC WINAPI era_GetProcAddress(HMODULE module, LPCSTR name);

// ADVAPI32: the registry.
constexpr DWORD kKeyAccess = kGenericAndStandard | 0x3F;

ERA_REAL(RegOpenKeyExA);
LONG WINAPI era_RegOpenKeyExA(HKEY root, LPCSTR path, DWORD options, REGSAM sam, PHKEY out) {
    KnownRoot("RegOpenKeyExA", root);
    if (options) Breach("RegOpenKeyExA: options 0x%lX", static_cast<unsigned long>(options));
    Within("RegOpenKeyExA access", sam, kKeyAccess);  // no KEY_WOW64_* (XP)
    return real_RegOpenKeyExA(root, path, options, sam, out);
}

ERA_REAL(RegCreateKeyExA);
LONG WINAPI era_RegCreateKeyExA(HKEY root, LPCSTR path, DWORD reserved, LPSTR cls, DWORD options, REGSAM sam,
                                LPSECURITY_ATTRIBUTES sa, PHKEY out, LPDWORD disposition) {
    KnownRoot("RegCreateKeyExA", root);
    Within("RegCreateKeyExA options", options, Win9x() ? 0 : REG_OPTION_VOLATILE);
    Within("RegCreateKeyExA access", sam, kKeyAccess);
    Attributes("RegCreateKeyExA", sa);
    return real_RegCreateKeyExA(root, path, reserved, cls, options, sam, sa, out, disposition);
}

ERA_REAL(RegSetValueExA);
LONG WINAPI era_RegSetValueExA(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD n) {
    if (type > REG_RESOURCE_REQUIREMENTS_LIST) Breach("RegSetValueExA: type %lu (REG_QWORD is later)",
                                                      static_cast<unsigned long>(type));
    return real_RegSetValueExA(key, name, reserved, type, data, n);
}

// ADVAPI32: the service manager, NT's alone.
constexpr DWORD kScmAccess = kGenericAndStandard | 0x3F;
constexpr DWORD kServiceAccess = kGenericAndStandard | 0x1FF;

ERA_REAL(OpenSCManagerA);
SC_HANDLE WINAPI era_OpenSCManagerA(LPCSTR machine, LPCSTR db, DWORD access) {
    if (Win9x()) return Lacking<SC_HANDLE>(nullptr);
    Within("OpenSCManagerA access", access, kScmAccess);
    return real_OpenSCManagerA(machine, db, access);
}

ERA_REAL(OpenServiceA);
SC_HANDLE WINAPI era_OpenServiceA(SC_HANDLE scm, LPCSTR name, DWORD access) {
    if (Win9x()) return Lacking<SC_HANDLE>(nullptr);
    Within("OpenServiceA access", access, kServiceAccess);
    return real_OpenServiceA(scm, name, access);
}

ERA_REAL(CreateServiceA);
SC_HANDLE WINAPI era_CreateServiceA(SC_HANDLE scm, LPCSTR name, LPCSTR shown, DWORD access, DWORD type,
                                    DWORD start, DWORD errors, LPCSTR path, LPCSTR group, LPDWORD tag,
                                    LPCSTR depends, LPCSTR account, LPCSTR password) {
    if (Win9x()) return Lacking<SC_HANDLE>(nullptr);
    Within("CreateServiceA access", access, kServiceAccess);
    Within("CreateServiceA service type", type, 0x133);
    if (start > SERVICE_DISABLED) Breach("CreateServiceA: start type %lu", static_cast<unsigned long>(start));
    if (errors > SERVICE_ERROR_CRITICAL) Breach("CreateServiceA: error control %lu", static_cast<unsigned long>(errors));
    return real_CreateServiceA(scm, name, shown, access, type, start, errors, path, group, tag, depends, account,
                               password);
}

ERA_REAL(StartServiceA);
BOOL WINAPI era_StartServiceA(SC_HANDLE s, DWORD argc, LPCSTR* argv) {
    if (Win9x()) return Lacking(FALSE);
    return real_StartServiceA(s, argc, argv);
}

ERA_REAL(ControlService);
BOOL WINAPI era_ControlService(SC_HANDLE s, DWORD control, LPSERVICE_STATUS status) {
    if (Win9x()) return Lacking(FALSE);
    // STOP .. SHUTDOWN, and the user range; PARAMCHANGE and later came
    // with Windows 2000.
    if (!(control >= 1 && control <= 5) && !(control >= 128 && control <= 255))
        Breach("ControlService: control %lu", static_cast<unsigned long>(control));
    return real_ControlService(s, control, status);
}

ERA_REAL(DeleteService);
BOOL WINAPI era_DeleteService(SC_HANDLE s) {
    if (Win9x()) return Lacking(FALSE);
    return real_DeleteService(s);
}

ERA_REAL(QueryServiceStatus);
BOOL WINAPI era_QueryServiceStatus(SC_HANDLE s, LPSERVICE_STATUS status) {
    if (Win9x()) return Lacking(FALSE);
    return real_QueryServiceStatus(s, status);
}

ERA_REAL(CloseServiceHandle);
BOOL WINAPI era_CloseServiceHandle(SC_HANDLE s) {
    if (Win9x()) return Lacking(FALSE);
    return real_CloseServiceHandle(s);
}

// ADVAPI32: security, NT's alone.
ERA_REAL(OpenProcessToken);
BOOL WINAPI era_OpenProcessToken(HANDLE process, DWORD access, PHANDLE out) {
    if (Win9x()) return Lacking(FALSE);
    Within("OpenProcessToken access", access, kGenericAndStandard | 0x1FF);
    return real_OpenProcessToken(process, access, out);
}

ERA_REAL(GetTokenInformation);
BOOL WINAPI era_GetTokenInformation(HANDLE token, TOKEN_INFORMATION_CLASS what, LPVOID out, DWORD n,
                                    PDWORD need) {
    if (Win9x()) return Lacking(FALSE);
    // TokenUser .. TokenStatistics; TokenRestrictedSids and later are
    // Windows 2000's.
    if (what < TokenUser || what > TokenStatistics)
        Breach("GetTokenInformation: class %d", static_cast<int>(what));
    return real_GetTokenInformation(token, what, out, n, need);
}

ERA_REAL(AllocateAndInitializeSid);
BOOL WINAPI era_AllocateAndInitializeSid(PSID_IDENTIFIER_AUTHORITY auth, BYTE count, DWORD s0, DWORD s1, DWORD s2,
                                         DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* out) {
    if (Win9x()) return Lacking(FALSE);
    return real_AllocateAndInitializeSid(auth, count, s0, s1, s2, s3, s4, s5, s6, s7, out);
}

ERA_REAL(EqualSid);
BOOL WINAPI era_EqualSid(PSID a, PSID b) {
    if (Win9x()) return Lacking(FALSE);
    return real_EqualSid(a, b);
}

ERA_REAL(FreeSid);
PVOID WINAPI era_FreeSid(PSID sid) {
    if (Win9x()) return Lacking<PVOID>(sid);
    return real_FreeSid(sid);
}

// USER32
ERA_REAL(CreateWindowExA);
HWND WINAPI era_CreateWindowExA(DWORD ex, LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int w, int h,
                                HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
    Within("CreateWindowExA extended style", ex, era::kWindowExStyleMask);
    if (parent == HWND_MESSAGE) Breach("CreateWindowExA: HWND_MESSAGE parent (Windows 2000)");
    return real_CreateWindowExA(ex, cls, title, style, x, y, w, h, parent, menu, inst, param);
}

ERA_REAL(RegisterClassA);
ATOM WINAPI era_RegisterClassA(const WNDCLASSA* wc) {
    if (wc) Within("RegisterClassA class style", wc->style, era::kClassStyleMask);
    return real_RegisterClassA(wc);
}

ERA_REAL(EnumDisplaySettingsA);
BOOL WINAPI era_EnumDisplaySettingsA(LPCSTR device, DWORD mode, LPDEVMODEA dm) {
    if (dm && !Size("EnumDisplaySettingsA DEVMODEA", dm->dmSize, era::kDevModeSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return real_EnumDisplaySettingsA(device, mode, dm);
}

ERA_REAL(MsgWaitForMultipleObjects);
DWORD WINAPI era_MsgWaitForMultipleObjects(DWORD n, const HANDLE* handles, BOOL all, DWORD ms, DWORD mask) {
    // A user32 that validates the mask refuses the later bits.
    const bool ok = Within("MsgWaitForMultipleObjects wake mask", mask, era::kQsAllInput);
    if (n >= MAXIMUM_WAIT_OBJECTS) Breach("MsgWaitForMultipleObjects: %lu handles", static_cast<unsigned long>(n));
    if (!ok) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    return real_MsgWaitForMultipleObjects(n, handles, all, ms, mask);
}

ERA_REAL(PeekMessageA);
BOOL WINAPI era_PeekMessageA(LPMSG msg, HWND wnd, UINT first, UINT last, UINT remove) {
    // PM_QS_* came with Windows 98 and 2000.
    Within("PeekMessageA remove flags", remove, era::kPeekRemoveMask);
    return real_PeekMessageA(msg, wnd, first, last, remove);
}

// ---------------------------------------------------------------- table

struct Contract {
    const char* dll;
    const char* name;
    void* wrapper;   // null: every call within the era as it is
    void** real;
    bool on95;       // the function is there on Windows 95 ...
    bool onNt4;      // ... and on NT 4.0 (looked up at run time)
};

#define ERA_WRAP(dll, fn) {dll, #fn, reinterpret_cast<void*>(&era_##fn), reinterpret_cast<void**>(&real_##fn), true, true}
#define ERA_PLAIN(dll, fn) {dll, #fn, nullptr, nullptr, true, true}

// Functions without a flag, mask or structure size the later systems
// widened: handles, waits without wake masks, paths, the heap of a known
// handle, resources, TLS, critical sections, strings.
const Contract kContracts[] = {
    ERA_PLAIN("KERNEL32.DLL", CloseHandle),
    ERA_WRAP("KERNEL32.DLL", CreateEventA),
    ERA_WRAP("KERNEL32.DLL", CreateFileA),
    ERA_WRAP("KERNEL32.DLL", CreateMutexA),
    ERA_WRAP("KERNEL32.DLL", CreateProcessA),
    ERA_WRAP("KERNEL32.DLL", CreateThread),
    ERA_PLAIN("KERNEL32.DLL", DeleteCriticalSection),
    ERA_PLAIN("KERNEL32.DLL", DeleteFileA),
    ERA_PLAIN("KERNEL32.DLL", DeviceIoControl),  // our own driver's codes
    ERA_WRAP("KERNEL32.DLL", DuplicateHandle),
    ERA_PLAIN("KERNEL32.DLL", EnterCriticalSection),
    ERA_PLAIN("KERNEL32.DLL", ExitProcess),
    ERA_PLAIN("KERNEL32.DLL", ExitThread),
    ERA_PLAIN("KERNEL32.DLL", ExpandEnvironmentStringsA),
    ERA_PLAIN("KERNEL32.DLL", FileTimeToSystemTime),
    ERA_PLAIN("KERNEL32.DLL", FindClose),
    ERA_PLAIN("KERNEL32.DLL", FindFirstFileA),
    ERA_PLAIN("KERNEL32.DLL", FindNextFileA),
    ERA_PLAIN("KERNEL32.DLL", FindResourceA),
    ERA_PLAIN("KERNEL32.DLL", FlushFileBuffers),
    ERA_PLAIN("KERNEL32.DLL", FreeLibrary),
    ERA_PLAIN("KERNEL32.DLL", FreeLibraryAndExitThread),
    ERA_PLAIN("KERNEL32.DLL", GetCommandLineA),
    ERA_PLAIN("KERNEL32.DLL", GetCPInfo),
    ERA_PLAIN("KERNEL32.DLL", GetCurrentDirectoryA),
    ERA_PLAIN("KERNEL32.DLL", GetCurrentProcess),
    ERA_PLAIN("KERNEL32.DLL", GetCurrentThreadId),
    ERA_PLAIN("KERNEL32.DLL", GetCurrentProcessId),
    ERA_PLAIN("KERNEL32.DLL", GetDriveTypeA),
    ERA_PLAIN("KERNEL32.DLL", GetEnvironmentVariableA),
    ERA_PLAIN("KERNEL32.DLL", GetExitCodeProcess),
    ERA_PLAIN("KERNEL32.DLL", GetFileAttributesA),
    ERA_PLAIN("KERNEL32.DLL", GetFileInformationByHandle),
    ERA_PLAIN("KERNEL32.DLL", GetFileSize),
    ERA_PLAIN("KERNEL32.DLL", GetFileTime),
    ERA_PLAIN("KERNEL32.DLL", GetFileType),
    ERA_PLAIN("KERNEL32.DLL", GetFullPathNameA),
    ERA_PLAIN("KERNEL32.DLL", GetLastError),
    ERA_PLAIN("KERNEL32.DLL", GetModuleFileNameA),
    ERA_PLAIN("KERNEL32.DLL", GetModuleHandleA),
    ERA_PLAIN("KERNEL32.DLL", GetPrivateProfileStringA),
    ERA_WRAP("KERNEL32.DLL", GetProcAddress),
    ERA_PLAIN("KERNEL32.DLL", GetProcessHeap),
    ERA_PLAIN("KERNEL32.DLL", GetShortPathNameA),
    ERA_PLAIN("KERNEL32.DLL", GetStdHandle),
    ERA_PLAIN("KERNEL32.DLL", GetSystemDirectoryA),
    ERA_PLAIN("KERNEL32.DLL", GetTempFileNameA),
    ERA_PLAIN("KERNEL32.DLL", GetTempPathA),
    ERA_PLAIN("KERNEL32.DLL", GetTickCount),
    ERA_PLAIN("KERNEL32.DLL", GetVersion),
    ERA_WRAP("KERNEL32.DLL", GetVersionExA),
    ERA_PLAIN("KERNEL32.DLL", GetWindowsDirectoryA),
    ERA_WRAP("KERNEL32.DLL", HeapAlloc),
    ERA_WRAP("KERNEL32.DLL", HeapFree),
    ERA_PLAIN("KERNEL32.DLL", InitializeCriticalSection),
    ERA_PLAIN("KERNEL32.DLL", IsBadReadPtr),
    ERA_PLAIN("KERNEL32.DLL", IsBadWritePtr),
    ERA_PLAIN("KERNEL32.DLL", IsDBCSLeadByte),
    ERA_PLAIN("KERNEL32.DLL", LeaveCriticalSection),
    ERA_PLAIN("KERNEL32.DLL", LoadLibraryA),
    ERA_WRAP("KERNEL32.DLL", LoadLibraryExA),
    ERA_PLAIN("KERNEL32.DLL", LoadResource),
    ERA_PLAIN("KERNEL32.DLL", LockResource),
    ERA_PLAIN("KERNEL32.DLL", MoveFileA),
    ERA_WRAP("KERNEL32.DLL", MoveFileExA),
    ERA_WRAP("KERNEL32.DLL", OpenProcess),
    ERA_PLAIN("KERNEL32.DLL", ReadFile),
    ERA_PLAIN("KERNEL32.DLL", RemoveDirectoryA),
    ERA_PLAIN("KERNEL32.DLL", SetEnvironmentVariableA),
    ERA_PLAIN("KERNEL32.DLL", SetEvent),
    ERA_WRAP("KERNEL32.DLL", SetFileAttributesA),
    ERA_PLAIN("KERNEL32.DLL", SetLastError),
    ERA_PLAIN("KERNEL32.DLL", SizeofResource),
    ERA_PLAIN("KERNEL32.DLL", Sleep),
    ERA_PLAIN("KERNEL32.DLL", TerminateProcess),
    ERA_PLAIN("KERNEL32.DLL", TlsAlloc),
    ERA_PLAIN("KERNEL32.DLL", TlsFree),
    ERA_PLAIN("KERNEL32.DLL", TlsGetValue),
    ERA_PLAIN("KERNEL32.DLL", TlsSetValue),
    ERA_WRAP("KERNEL32.DLL", VirtualAlloc),
    ERA_WRAP("KERNEL32.DLL", VirtualFree),
    ERA_WRAP("KERNEL32.DLL", VirtualQuery),
    ERA_PLAIN("KERNEL32.DLL", WaitForSingleObject),
    ERA_WRAP("KERNEL32.DLL", WideCharToMultiByte),
    ERA_PLAIN("KERNEL32.DLL", WriteFile),
    ERA_PLAIN("KERNEL32.DLL", lstrcpynA),
    // Toolhelp: Windows 95's, not NT 4.0's; looked up at run time.
    {"KERNEL32.DLL", "CreateToolhelp32Snapshot", reinterpret_cast<void*>(&era_CreateToolhelp32Snapshot),
     reinterpret_cast<void**>(&real_CreateToolhelp32Snapshot), true, false},
    {"KERNEL32.DLL", "Process32First", reinterpret_cast<void*>(&era_Process32First),
     reinterpret_cast<void**>(&real_Process32First), true, false},
    {"KERNEL32.DLL", "Process32Next", reinterpret_cast<void*>(&era_Process32Next),
     reinterpret_cast<void**>(&real_Process32Next), true, false},

    ERA_WRAP("ADVAPI32.DLL", AllocateAndInitializeSid),
    ERA_WRAP("ADVAPI32.DLL", CloseServiceHandle),
    ERA_WRAP("ADVAPI32.DLL", ControlService),
    ERA_WRAP("ADVAPI32.DLL", CreateServiceA),
    ERA_WRAP("ADVAPI32.DLL", DeleteService),
    ERA_WRAP("ADVAPI32.DLL", EqualSid),
    ERA_WRAP("ADVAPI32.DLL", FreeSid),
    ERA_WRAP("ADVAPI32.DLL", GetTokenInformation),
    ERA_WRAP("ADVAPI32.DLL", OpenProcessToken),
    ERA_WRAP("ADVAPI32.DLL", OpenSCManagerA),
    ERA_WRAP("ADVAPI32.DLL", OpenServiceA),
    ERA_WRAP("ADVAPI32.DLL", QueryServiceStatus),
    ERA_PLAIN("ADVAPI32.DLL", RegCloseKey),
    ERA_WRAP("ADVAPI32.DLL", RegCreateKeyExA),
    ERA_PLAIN("ADVAPI32.DLL", RegDeleteKeyA),
    ERA_PLAIN("ADVAPI32.DLL", RegDeleteValueA),
    ERA_PLAIN("ADVAPI32.DLL", RegEnumKeyExA),
    ERA_PLAIN("ADVAPI32.DLL", RegEnumValueA),
    ERA_WRAP("ADVAPI32.DLL", RegOpenKeyExA),
    ERA_PLAIN("ADVAPI32.DLL", RegQueryInfoKeyA),
    ERA_PLAIN("ADVAPI32.DLL", RegQueryValueExA),
    ERA_WRAP("ADVAPI32.DLL", RegSetValueExA),
    ERA_WRAP("ADVAPI32.DLL", StartServiceA),

    ERA_WRAP("USER32.DLL", CreateWindowExA),
    ERA_PLAIN("USER32.DLL", DefWindowProcA),
    ERA_PLAIN("USER32.DLL", DestroyWindow),
    ERA_PLAIN("USER32.DLL", DispatchMessageA),
    ERA_WRAP("USER32.DLL", EnumDisplaySettingsA),
    ERA_PLAIN("USER32.DLL", GetMessageA),
    ERA_PLAIN("USER32.DLL", KillTimer),
    ERA_WRAP("USER32.DLL", MsgWaitForMultipleObjects),
    ERA_WRAP("USER32.DLL", PeekMessageA),
    ERA_PLAIN("USER32.DLL", PostMessageA),
    ERA_PLAIN("USER32.DLL", PostQuitMessage),
    ERA_WRAP("USER32.DLL", RegisterClassA),
    ERA_PLAIN("USER32.DLL", SetTimer),
    ERA_PLAIN("USER32.DLL", TranslateMessage),
    ERA_PLAIN("USER32.DLL", UnregisterClassA),
};

const Contract* Find(const char* dll, const char* name) {
    for (const Contract& c : kContracts)
        if (lstrcmpiA(c.dll, dll) == 0 && std::strcmp(c.name, name) == 0) return &c;
    return nullptr;
}

// The system library a module handle is, or null.
const char* SystemDll(HMODULE module) {
    for (const char* dll : {"KERNEL32.DLL", "USER32.DLL", "ADVAPI32.DLL"})
        if (module && module == GetModuleHandleA(dll)) return dll;
    return nullptr;
}

FARPROC WINAPI era_GetProcAddress(HMODULE module, LPCSTR name) {
    const char* dll = SystemDll(module);
    if (!dll) return real_GetProcAddress(module, name);  // our own and partner libraries
    if (reinterpret_cast<ULONG_PTR>(name) <= 0xFFFF) {
        Breach("GetProcAddress: %s by ordinal %lu", dll, static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(name)));
        return real_GetProcAddress(module, name);
    }
    const Contract* c = Find(dll, name);
    if (!c) {
        Breach("GetProcAddress: %s!%s has no contract", dll, name);
        return real_GetProcAddress(module, name);
    }
    if (!(Win9x() ? c->on95 : c->onNt4)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC real = real_GetProcAddress(module, name);
    if (!real || !c->wrapper) return real;
    if (!*c->real) *c->real = reinterpret_cast<void*>(real);
    return reinterpret_cast<FARPROC>(c->wrapper);
}

}  // namespace

int Install(HMODULE module) {
    if (!module) {
        Breach("era check: no module to install into");
        return 0;
    }
    if (!real_GetProcAddress) real_GetProcAddress = &::GetProcAddress;
    auto* base = reinterpret_cast<BYTE*>(module);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int count = 0;
    for (auto* imp = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress);
         dir.VirtualAddress && imp->Name; ++imp) {
        const char* dll = reinterpret_cast<char*>(base + imp->Name);
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (imp->OriginalFirstThunk ? imp->OriginalFirstThunk
                                                                                           : imp->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + imp->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                Breach("import %s by ordinal %lu", dll, static_cast<unsigned long>(IMAGE_ORDINAL(names->u1.Ordinal)));
                continue;
            }
            const char* name =
                reinterpret_cast<char*>(reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
            const Contract* c = Find(dll, name);
            if (!c) {
                Breach("import %s!%s has no contract", dll, name);
                continue;
            }
            ++count;
            void** slot = reinterpret_cast<void**>(&slots->u1.Function);
            if (!c->wrapper || *slot == c->wrapper) continue;
            if (!*c->real) *c->real = *slot;
            DWORD old = 0;
            VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &old);
            *slot = c->wrapper;
            VirtualProtect(slot, sizeof(void*), old, &old);
        }
    }
    return count;
}

std::vector<std::string> Breaches() {
    EnterCriticalSection(&g_lock);
    std::vector<std::string> out = *g_breaches;
    LeaveCriticalSection(&g_lock);
    return out;
}

void ClearBreaches() {
    EnterCriticalSection(&g_lock);
    g_breaches->clear();
    LeaveCriticalSection(&g_lock);
}

int Verdict(int code) {
    bool any = false;
    for (const std::string& b : Breaches()) {
        std::string line = "era check: " + b + "\r\n";
        DWORD put = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), line.data(), static_cast<DWORD>(line.size()), &put, nullptr);
        any = true;
    }
    return any ? 125 : code;
}

void JudgeAsNt() {
    g_rules = 0;
}

void OnBreach(void (*report)(const char*)) {
    g_report = report;
}

}  // namespace hvx::eracheck
