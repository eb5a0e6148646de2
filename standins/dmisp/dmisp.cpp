// dmisp: stand-in DMI service provider.
//
//   dmisp [--lib <monci.dll>] run      one command of every kind, then the
//                                      outcomes, one line each
//   dmisp [--lib <monci.dll>] cycles N N times: load, three commands, unload
//   dmisp [--lib <monci.dll>] unload [in-callback]
//                                      after a command, frees the library
//                                      from the provider's thread or from
//                                      inside a response callback; prints
//                                      how long FreeLibrary took
//   dmisp [--lib <monci.dll>] exit     after a command, ends the process
//                                      (ExitProcess) with the library loaded
//                                      and another thread running
//   dmisp --era ...                    every load of the library under the
//                                      era check: each breach printed as an
//                                      "era check:" line on standard error,
//                                      and the exit code is 125
//
// Exit code 0 when every command was answered with a sound confirm record
// and the status expected of it (unload: FreeLibrary returned within a
// second, the library was gone soon after and loads and answers again), 1
// otherwise, 2 when the library does not load.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "eracheck.h"
#include "provider.h"

using namespace dmisp;

namespace {

struct Step {
    const char* what;
    DWORD code;
    DWORD status;  // expected
};

Command make(const Step& s, DWORD handle) {
    Command c(s.code, handle, std::strcmp(s.what, "get, buffer too small") == 0 ? 19 : 256);
    if (s.code <= 0x303 || s.code == 0x307) c.attribute(1, 6);
    if (std::strcmp(s.what, "get, buffer too small") == 0) c.attribute(1, 2);
    if (s.code == 0x304) c.row_a(3, 2, {1}, 1);
    if (s.code == 0x305) c.row_b(3, {1, 2}, 0, {});
    if (s.code == 0x306) c.row_b(3, {1}, 0, {1});
    return c;
}

const Step kSteps[] = {
    {"get", 0x300, 0},
    {"get, buffer too small", 0x300, 0x200},
    {"set", 0x301, 0x100},
    {"release", 0x302, 0},
    {"reserve", 0x303, 0},
    {"row, form A", 0x304, 0},
    {"row get, form B", 0x305, 0},
    {"row next, form B", 0x306, 0},
    {"unknown command", 0x307, 0x202},
};

int run_all(const std::string& lib_path) {
    Library lib;
    if (!lib.load(lib_path)) {
        std::fprintf(stderr, "dmisp: cannot load the instrumentation library\n");
        return 2;
    }
    Outcome out[sizeof kSteps / sizeof kSteps[0]];
    bool sound[sizeof kSteps / sizeof kSteps[0]];
    {
        Provider sp(lib);
        DWORD handle = 100;
        for (size_t i = 0; i < sizeof kSteps / sizeof kSteps[0]; ++i) {
            Command c = make(kSteps[i], handle++);
            out[i] = sp.run(c);
            sound[i] = out[i].answered && out[i].confirm.signature == kSignature &&
                       out[i].confirm.block == c.block() && c.guards_intact();
        }
    }
    lib.unload();
    // The library's window thread prints its last "callback done" after the
    // callback returned, then lets go of the library: the summary follows
    // once the library is gone (at most 10 s).
    const std::string path = lib_path.empty() ? default_library_path() : lib_path;
    const std::string base = path.substr(path.find_last_of("\\/") + 1);
    for (int tries = 0; tries < 1000 && GetModuleHandleA(base.c_str()); ++tries) Sleep(10);
    int rc = 0;
    for (size_t i = 0; i < sizeof kSteps / sizeof kSteps[0]; ++i) {
        const bool ok = sound[i] && out[i].confirm.status == kSteps[i].status;
        std::printf("%-22s cmd 0x%03lX: status 0x%03lX, confirm %s%s\n", kSteps[i].what,
                    static_cast<unsigned long>(kSteps[i].code), static_cast<unsigned long>(out[i].confirm.status),
                    sound[i] ? "sound" : "BAD", ok ? "" : "  <-- unexpected");
        if (!ok) rc = 1;
    }
    return rc;
}

int cycles(const std::string& lib_path, int n) {
    for (int i = 0; i < n; ++i) {
        Library lib;
        if (!lib.load(lib_path)) return 2;
        {
            Provider sp(lib);
            for (DWORD h = 0; h < 3; ++h) {
                Command c(0x300, h);
                c.attribute(3, 2, {1});
                const Outcome o = sp.run(c);
                if (!o.answered || o.confirm.signature != kSignature) {
                    std::fprintf(stderr, "dmisp: cycle %d command %lu not answered\n", i,
                                 static_cast<unsigned long>(h));
                    return 1;
                }
            }
        }
        lib.unload();
    }
    std::printf("%d cycles\n", n);
    return 0;
}

HMODULE g_freeing = nullptr;
HANDLE g_freed = nullptr;
DWORD g_free_ms = 0;

void WINAPI free_in_callback(void*) {
    const DWORD start = GetTickCount();
    FreeLibrary(g_freeing);
    g_free_ms = GetTickCount() - start;
    SetEvent(g_freed);
}

bool answers_one(Library& lib) {
    Provider sp(lib);
    Command c(0x300, 1);
    c.attribute(1, 6);
    const Outcome o = sp.run(c);
    return o.answered && o.confirm.signature == kSignature && o.confirm.status == 0;
}

int unload(const std::string& lib_path, bool in_callback) {
    Library lib;
    if (!lib.load(lib_path)) return 2;
    if (!answers_one(lib)) {
        std::fprintf(stderr, "dmisp: the first command was not answered\n");
        return 1;
    }
    char file[MAX_PATH];
    const DWORD n = GetModuleFileNameA(lib.module, file, sizeof file);
    if (n == 0 || n >= sizeof file) return 2;
    // From here the library is freed by hand, once.
    HMODULE module = lib.module;
    lib.module = nullptr;
    DWORD ms = 0;
    if (!in_callback) {
        const DWORD start = GetTickCount();
        FreeLibrary(module);
        ms = GetTickCount() - start;
    } else {
        g_freeing = module;
        g_freed = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        Command c(0x300, 2);
        c.attribute(1, 6);
        c.block()->callback = free_in_callback;
        if (lib.invoke(c.block()) != 0) {
            std::fprintf(stderr, "dmisp: the command was not queued\n");
            return 1;
        }
        if (WaitForSingleObject(g_freed, 10000) != WAIT_OBJECT_0) {
            std::printf("FreeLibrary from the response callback: no return within 10 s\n");
            return 1;
        }
        ms = g_free_ms;
    }
    std::printf("FreeLibrary%s returned after %lu ms\n", in_callback ? " from the response callback" : "",
                static_cast<unsigned long>(ms));
    const DWORD start = GetTickCount();
    while (GetModuleHandleA(file) && GetTickCount() - start < 5000) Sleep(10);
    const bool gone = GetModuleHandleA(file) == nullptr;
    std::printf("library %s\n", gone ? "unloaded" : "still loaded after 5 s");
    // What was left behind would run (and fail) now.
    Sleep(300);
    Library again;
    const bool works = again.load(lib_path) && answers_one(again);
    again.unload();
    std::printf("loaded again: %s\n", works ? "answers" : "FAILED");
    return ms < 1000 && gone && works ? 0 : 1;
}

DWORD WINAPI keep_busy(LPVOID) {
    for (;;) Sleep(1);
}

int exit_loaded(const std::string& lib_path) {
    Library lib;
    if (!lib.load(lib_path)) return 2;
    if (!answers_one(lib)) return 1;
    CreateThread(nullptr, 0, keep_busy, nullptr, 0, nullptr);
    std::printf("ending the process\n");
    std::fflush(stdout);
    ExitProcess(hvx::eracheck::Breaches().empty() ? 0 : 125);
}

int run(int argc, char** argv) {
    std::string lib_path;
    int i = 1;
    if (i < argc && std::strcmp(argv[i], "--era") == 0) {
        hvx::eracheck::OnBreach([](const char* text) { std::fprintf(stderr, "era check: %s\n", text); });
        Library::after_load = [](HMODULE m) { hvx::eracheck::Install(m); };
        ++i;
    }
    if (i + 1 < argc && std::strcmp(argv[i], "--lib") == 0) {
        lib_path = argv[i + 1];
        i += 2;
    }
    if (i < argc && std::strcmp(argv[i], "run") == 0) return run_all(lib_path);
    if (i + 1 < argc && std::strcmp(argv[i], "cycles") == 0) return cycles(lib_path, std::atoi(argv[i + 1]));
    if (i < argc && std::strcmp(argv[i], "unload") == 0)
        return unload(lib_path, i + 1 < argc && std::strcmp(argv[i + 1], "in-callback") == 0);
    if (i < argc && std::strcmp(argv[i], "exit") == 0) return exit_loaded(lib_path);
    std::fprintf(stderr, "usage: dmisp [--era] [--lib <monci.dll>] run | cycles <n> | unload [in-callback] | exit\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rc = run(argc, argv);
    return hvx::eracheck::Breaches().empty() ? rc : 125;
}
