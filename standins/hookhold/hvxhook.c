/* The hook procedure of hookhold.exe: passes every event on. */
#include <windows.h>

LRESULT CALLBACK HookProc(int code, WPARAM wp, LPARAM lp) {
    return CallNextHookEx(NULL, code, wp, lp);
}
