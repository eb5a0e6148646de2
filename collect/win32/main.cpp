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
    size_t n = collect::win32::LoadMessageRow(GetModuleHandleA(nullptr), kRowOutOfMemory, text, sizeof text - 2);
    if (n == 0) {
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
        collect::win32::Win32Host host;
        return collect::RunCollect(argc, argv, host);
    });
    if (code != kAbandoned) return code;
    // Nothing of the abandoned run may replace an output file: its pending
    // temporary file goes.
    collect::win32::DiscardPendingOutput();
    ReportOutOfMemory();
    return 1;
}
