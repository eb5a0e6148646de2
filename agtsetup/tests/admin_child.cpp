// agtsetup_admin_child <agtsetup.dll>: exits with what IsAdministrator
// answers in this process (100 when the library cannot be used). Started by
// the administrator test under tokens of its choosing; 125 on a breach of
// the era check.
#include <windows.h>

#include "eracheck.h"

int main(int argc, char** argv) {
    if (argc != 2) return 100;
    HMODULE lib = LoadLibraryA(argv[1]);
    if (!lib) return 100;
    // The win98 personality only keeps the load off the driver service; the
    // token calls under test are NT's, held to NT 4.0's rules.
    hvx::eracheck::JudgeAsNt();
    hvx::eracheck::Install(lib);
    auto probe = reinterpret_cast<WORD(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(lib, "IsAdministrator")));
    int result = probe ? probe() : 100;
    FreeLibrary(lib);
    return hvx::eracheck::Verdict(result);
}
