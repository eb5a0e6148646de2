// StartChecked: a program started suspended, a jump at its entry to a stub
// that loads eracheck.dll, puts the entry's bytes back and goes on there.
// By then the loader has bound the program's imports, so the check sees
// every call of the program's own code.
#include <cstring>

#include "eracheck.h"

namespace hvx::eracheck {

namespace {

void Put32(unsigned char* at, DWORD v) { std::memcpy(at, &v, 4); }

bool Prepare(HANDLE process, HANDLE thread, const char* dll) {
    CONTEXT context = {};
    context.ContextFlags = CONTEXT_INTEGER;
    if (!GetThreadContext(thread, &context)) return false;
    // The initial thread's EBX holds the PEB; its ImageBaseAddress is at 8.
    DWORD base = 0;
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(context.Ebx + 8), &base, 4, nullptr)) return false;
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(base), &dos, sizeof dos, nullptr) ||
        dos.e_magic != IMAGE_DOS_SIGNATURE ||
        !ReadProcessMemory(process, reinterpret_cast<void*>(base + dos.e_lfanew), &nt, sizeof nt, nullptr) ||
        nt.Signature != IMAGE_NT_SIGNATURE)
        return false;
    const DWORD entry = base + nt.OptionalHeader.AddressOfEntryPoint;
    auto* load = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("KERNEL32.DLL"), "LoadLibraryA"));
    auto* stub = static_cast<unsigned char*>(
        VirtualAllocEx(process, nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!stub || !load) return false;
    const DWORD at = reinterpret_cast<DWORD>(stub);
    unsigned char code[64 + MAX_PATH] = {};
    unsigned char* p = code;
    *p++ = 0x60;                                   // pushad
    *p++ = 0x68; Put32(p, at + 64); p += 4;        // push dll path
    *p++ = 0xB8; Put32(p, reinterpret_cast<DWORD>(load)); p += 4;  // mov eax, LoadLibraryA
    *p++ = 0xFF; *p++ = 0xD0;                      // call eax
    *p++ = 0xBF; Put32(p, entry); p += 4;          // mov edi, entry
    *p++ = 0xBE; Put32(p, at + 48); p += 4;        // mov esi, saved bytes
    *p++ = 0xFC;                                   // cld
    *p++ = 0xA5;                                   // movsd
    *p++ = 0xA4;                                   // movsb
    *p++ = 0x61;                                   // popad
    *p++ = 0x68; Put32(p, entry); p += 4;          // push entry
    *p++ = 0xC3;                                   // ret
    if (!ReadProcessMemory(process, reinterpret_cast<void*>(entry), code + 48, 5, nullptr)) return false;
    if (std::strlen(dll) >= MAX_PATH) return false;
    std::strcpy(reinterpret_cast<char*>(code + 64), dll);
    if (!WriteProcessMemory(process, stub, code, sizeof code, nullptr)) return false;
    unsigned char jump[5] = {0xE9};
    Put32(jump + 1, at - (entry + 5));
    DWORD old = 0;
    if (!VirtualProtectEx(process, reinterpret_cast<void*>(entry), 5, PAGE_EXECUTE_READWRITE, &old)) return false;
    if (!WriteProcessMemory(process, reinterpret_cast<void*>(entry), jump, 5, nullptr)) return false;
    FlushInstructionCache(process, reinterpret_cast<void*>(entry), 5);
    return true;
}

}  // namespace

bool StartChecked(const char* application, char* commandLine, BOOL inherit, DWORD flags, STARTUPINFOA* startup,
                  PROCESS_INFORMATION* out, const char* checkDll, const char* log) {
    char had[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA("HVX_ERACHECK_LOG", had, sizeof had);
    SetEnvironmentVariableA("HVX_ERACHECK_LOG", log);
    const BOOL started = CreateProcessA(application, commandLine, nullptr, nullptr, inherit,
                                        flags | CREATE_SUSPENDED, nullptr, nullptr, startup, out);
    SetEnvironmentVariableA("HVX_ERACHECK_LOG", n && n < sizeof had ? had : nullptr);
    if (!started) return false;
    if (!Prepare(out->hProcess, out->hThread, checkDll)) {
        TerminateProcess(out->hProcess, 125);
        CloseHandle(out->hThread);
        CloseHandle(out->hProcess);
        return false;
    }
    if (!(flags & CREATE_SUSPENDED)) ResumeThread(out->hThread);
    return true;
}

}  // namespace hvx::eracheck
