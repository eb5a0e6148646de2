// dmisp: stand-in DMI service provider.
//
//   dmisp [--lib <monci.dll>] run      one command of every kind, then the
//                                      outcomes, one line each
//   dmisp [--lib <monci.dll>] cycles N N times: load, three commands, unload
//
// Exit code 0 when every command was answered with a sound confirm record
// and the status expected of it, 1 otherwise, 2 when the library does not
// load.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    std::string lib_path;
    int i = 1;
    if (i + 1 < argc && std::strcmp(argv[i], "--lib") == 0) {
        lib_path = argv[i + 1];
        i += 2;
    }
    if (i < argc && std::strcmp(argv[i], "run") == 0) return run_all(lib_path);
    if (i + 1 < argc && std::strcmp(argv[i], "cycles") == 0) return cycles(lib_path, std::atoi(argv[i + 1]));
    std::fprintf(stderr, "usage: dmisp [--lib <monci.dll>] run | cycles <n>\n");
    return 2;
}
