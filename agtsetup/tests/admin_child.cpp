// agtsetup_admin_child <agtsetup.dll>: exits with what IsAdministrator
// answers in this process (100 when the library cannot be used). Started by
// the administrator test under tokens of its choosing.
#include <windows.h>

int main(int argc, char** argv) {
    if (argc != 2) return 100;
    HMODULE lib = LoadLibraryA(argv[1]);
    if (!lib) return 100;
    auto probe = reinterpret_cast<WORD(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(lib, "IsAdministrator")));
    int result = probe ? probe() : 100;
    FreeLibrary(lib);
    return result;
}
