// Stand-in program for the clean-up tests: runs until it is killed or, with
// an argument, for a short while; a run that ends by itself appends its
// command line to %TEMP%\agtsetup-ran.log. With "-SEND <window>" it first
// sends WM_APP + 1 (wParam 41) to that window, waiting at most 10 s for the
// reply, and adds "reply=<result>" (or "reply=none") to its log line.
// agtsetup_sleeper -hold <path> <event>: holds the file or folder open
// without delete sharing (as another program that uses it does), sets the
// named event, and runs until it is killed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        for (;;) Sleep(1000);
    }
    if (argc == 4 && std::strcmp(argv[1], "-hold") == 0) {
        HANDLE held = CreateFileA(argv[2], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (held == INVALID_HANDLE_VALUE) return 2;
        HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
        if (ready) SetEvent(ready);
        for (;;) Sleep(1000);
    }
    char reply[32] = "";
    if (argc >= 3 && std::strcmp(argv[1], "-SEND") == 0) {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(argv[2], nullptr, 10)));
        DWORD_PTR result = 0;
        if (SendMessageTimeoutA(window, WM_APP + 1, 41, 0, SMTO_NORMAL, 10000, &result))
            std::snprintf(reply, sizeof reply, " reply=%lu", static_cast<unsigned long>(result));
        else
            std::strcpy(reply, " reply=none");
    } else {
        Sleep(300);
    }
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n + 20 >= sizeof temp) return 1;
    std::strcat(temp, "agtsetup-ran.log");
    if (FILE* log = std::fopen(temp, "ab")) {
        std::fprintf(log, "%s%s\n", GetCommandLineA(), reply);
        std::fclose(log);
    }
    return 0;
}
