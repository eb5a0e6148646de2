// Stand-in program for the clean-up tests: runs until it is killed or, with
// an argument, for a short while; a run that ends by itself appends its
// command line to %TEMP%\agtclean-ran.log.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        for (;;) Sleep(1000);
    }
    Sleep(300);
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n + 20 >= sizeof temp) return 1;
    std::strcat(temp, "agtclean-ran.log");
    if (FILE* log = std::fopen(temp, "ab")) {
        std::fprintf(log, "%s\n", GetCommandLineA());
        std::fclose(log);
    }
    return 0;
}
