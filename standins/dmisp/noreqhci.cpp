// An "hvxhci.dll" without the request entry point, for the tests of the
// instrumentation's retry: loaded first by full path, it is what the
// instrumentation finds until the test releases it.
#include <windows.h>

extern "C" int WINAPI HHCIGetVersion(DWORD* version) { return 1; }
