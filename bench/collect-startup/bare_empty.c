// bare_empty: a program that starts and ends, nothing else. No C runtime:
// the loader calls Start directly.
#include <windows.h>

void WINAPI Start(void) { ExitProcess(0); }
