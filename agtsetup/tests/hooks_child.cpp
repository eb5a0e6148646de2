// agtsetup_hook_child <agtsetup.dll>: runs the three hooks in this process
// and exits with 0 when every one refused (-1), 100 when the library cannot
// be used, else 1 + the bit mask of the hooks that ran. Started by the hook
// tests under a token without administrator rights.
// agtsetup_hook_child <agtsetup.dll> uninst [...]: runs UninstInitialize
// alone and exits with its result (the further arguments reach the library
// through the command line, such as the silent switch "-s ").
// The library runs under the era check: 125 on a breach.
#include <windows.h>

#include "eracheck.h"

int main(int argc, char** argv) {
    if (argc < 2) return 100;
    HMODULE lib = LoadLibraryA(argv[1]);
    if (!lib) return 100;
    hvx::eracheck::Install(lib);
    using Inst = LONG(WINAPI*)(LONG, LONG);
    using Uninst = LONG(WINAPI*)(HWND, HINSTANCE, LONG);
    auto inst = reinterpret_cast<Inst>(reinterpret_cast<void*>(GetProcAddress(lib, "InstInitialize")));
    auto pre = reinterpret_cast<Uninst>(reinterpret_cast<void*>(GetProcAddress(lib, "UninstInitialize")));
    auto post = reinterpret_cast<Uninst>(reinterpret_cast<void*>(GetProcAddress(lib, "UninstUnInitialize")));
    int ran = 0;
    if (argc > 2) {
        ran = pre ? static_cast<int>(pre(nullptr, nullptr, 0)) : 99;
    } else if (!inst || !pre || !post) {
        ran = 99;
    } else {
        if (inst(0, 1) != -1) ran |= 1;
        if (pre(nullptr, nullptr, 0) != -1) ran |= 2;
        if (post(nullptr, nullptr, 0) != -1) ran |= 4;
        if (ran) ran += 1;
    }
    FreeLibrary(lib);
    return hvx::eracheck::Verdict(ran);
}
