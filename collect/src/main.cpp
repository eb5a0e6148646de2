// collect: the hardware inventory of this machine as DMI MIF text.
#include "win32.h"

int main(int argc, char** argv) {
    try {
        collect::win32::Win32Platform platform;
        return collect::RunCollect(argc, argv, platform);
    } catch (...) {
        return 1;
    }
}
