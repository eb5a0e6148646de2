// collect: the hardware inventory of this machine as DMI MIF text.
#include "win32.h"

#include <hvx/guard.h>

namespace {

// Row 298 of the message table on standard error, without allocating: the
// memory has run out.
void ReportOutOfMemory() {
    constexpr int kRowOutOfMemory = 298;
    static const char kFallback[] = "ERROR: Not enough memory.";
    char text[256];
    int n = LoadStringA(GetModuleHandleA(nullptr), kRowOutOfMemory, text, sizeof text - 2);
    if (n <= 0) {
        for (n = 0; kFallback[n]; ++n) text[n] = kFallback[n];
    }
    text[n++] = '\r';
    text[n++] = '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), text, static_cast<DWORD>(n), &written, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    constexpr int kAbandoned = -1;   // an allocation failed: the run was abandoned
    const int code = hvx::Guarded(kAbandoned, [&] {
        collect::win32::Win32Platform platform;
        return collect::RunCollect(argc, argv, platform);
    });
    if (code != kAbandoned) return code;
    // ---- Abandoned run: drop the pending temporary output file here. ----
    // (The atomic output files' "drop what is pending" call goes on this
    // line; nothing of the abandoned run may replace an output file.)
    ReportOutOfMemory();
    return 1;
}
