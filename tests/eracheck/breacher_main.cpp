// breacher [wait|clean]: with "wait" it waits with the toolchain's wake
// mask, a breach; exits 7 either way.
#include <windows.h>

#include <cstring>

// QS_ALLINPUT as the toolchain gives it with QS_RAWINPUT (Windows XP).
constexpr DWORD QS_ALLINPUT_XP = 0x4FF;

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "wait") == 0) MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT_XP);
    return 7;
}
