// collect: the hardware inventory of this machine as DMI MIF text.
#include "win32.h"

#include <hvx/guard.h>

int main(int argc, char** argv) {
    return hvx::Guarded(1, [&] {
        collect::win32::Win32Platform platform;
        return collect::RunCollect(argc, argv, platform);
    });
}
