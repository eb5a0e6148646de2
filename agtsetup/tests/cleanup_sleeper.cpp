// Stand-in program for the clean-up tests: runs until it is killed or, with
// an argument, for a short while; a run that ends by itself appends its
// command line to %TEMP%\agtclean-ran.log. With "-SEND <window>" it first
// sends WM_APP + 1 (wParam 41) to that window, waiting at most 10 s for the
// reply, and adds "reply=<result>" (or "reply=none") to its log line.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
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
    std::strcat(temp, "agtclean-ran.log");
    if (FILE* log = std::fopen(temp, "ab")) {
        std::fprintf(log, "%s%s\n", GetCommandLineA(), reply);
        std::fclose(log);
    }
    return 0;
}
