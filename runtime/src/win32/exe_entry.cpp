// Entry point of the console program: start-up, argc/argv from the command
// line, main, the exit functions, the exit code.
#include <hvx/rt/cmdline.h>

#include "runtime.h"

int main(int argc, char** argv);

namespace {
bool g_started = false;

// Lead bytes of the system's ANSI code page (double-byte in 932, 936, 949
// and 950), as the C runtime skips them when it splits the command line.
bool IsLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
}  // namespace

// The compiler calls __main first thing in main; the constructors have run.
extern "C" void __main() {}

extern "C" void WINAPI hvx_rt_exe_entry() {
    // The x87 unit as the toolchain's start-up leaves it (64-bit precision),
    // so the size texts round as they always have.
    __asm__ volatile("fninit");
#if defined(HVX_RT_FAULT)
    hvx::rt::FaultFromEnvironment();
#endif
    int code = 1;
    if (hvx::rt::Start()) {
        g_started = true;
        const char* line = GetCommandLineA();
        int argc = 0;
        size_t chars = 0;
        hvx::rt::SplitCommandLine(line, nullptr, nullptr, &argc, &chars, IsLeadByte);
        const size_t table = (static_cast<size_t>(argc) + 1) * sizeof(char*);
        auto* block = static_cast<char*>(HeapAlloc(hvx::rt::g_heap, 0, table + chars));
        if (block) {
            auto** argv = reinterpret_cast<char**>(block);
            hvx::rt::SplitCommandLine(line, argv, block + table, &argc, &chars, IsLeadByte);
            code = main(argc, argv);
        }
    }
#if defined(HVX_RT_FAULT)
    hvx::rt::FaultReport();
#endif
    if (g_started) hvx::rt::Finish();
    ExitProcess(static_cast<UINT>(code));
}
