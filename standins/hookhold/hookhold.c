/* hookhold: holds a global hook until told to let go.
 *
 *   hookhold <held event> <release event> [callwndproc|getmessage|cbt]
 *
 * Sets a global hook of the given kind (default WH_CALLWNDPROC) whose
 * procedure lives in hvxhook.dll beside this program, signals the named
 * "held" event, and waits (dispatching its messages, at most two minutes)
 * until the named "release" event is signalled. Exit code 0, or 2 when the
 * hook cannot be set. */
#include <windows.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    char path[MAX_PATH];
    DWORD n;
    char* slash;
    HMODULE dll;
    HOOKPROC proc;
    HHOOK hook;
    HANDLE held, release;
    DWORD start;
    int kind = WH_CALLWNDPROC;
    if (argc < 3) {
        fprintf(stderr, "usage: hookhold <held event> <release event> [callwndproc|getmessage|cbt]\n");
        return 2;
    }
    if (argc > 3 && strcmp(argv[3], "getmessage") == 0) kind = WH_GETMESSAGE;
    if (argc > 3 && strcmp(argv[3], "cbt") == 0) kind = WH_CBT;
    n = GetModuleFileNameA(NULL, path, sizeof path);
    if (n == 0 || n >= sizeof path) return 2;
    slash = strrchr(path, '\\');
    if (!slash || (size_t)(slash + 1 - path) + sizeof "hvxhook.dll" > sizeof path) return 2;
    strcpy(slash + 1, "hvxhook.dll");
    dll = LoadLibraryA(path);
    proc = dll ? (HOOKPROC)GetProcAddress(dll, "HookProc") : NULL;
    hook = proc ? SetWindowsHookExA(kind, proc, dll, 0) : NULL;
    if (!hook) {
        fprintf(stderr, "hookhold: cannot set the hook (%lu)\n", GetLastError());
        return 2;
    }
    held = CreateEventA(NULL, TRUE, FALSE, argv[1]);
    release = CreateEventA(NULL, TRUE, FALSE, argv[2]);
    if (!held || !release) return 2;
    SetEvent(held);
    start = GetTickCount();
    while (GetTickCount() - start < 120000) {
        MSG m;
        if (MsgWaitForMultipleObjects(1, &release, FALSE, 1000, QS_ALLINPUT) == WAIT_OBJECT_0) break;
        while (PeekMessageA(&m, NULL, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    UnhookWindowsHookEx(hook);
    return 0;
}
