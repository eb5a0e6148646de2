// A second HVXHCI stand-in for the cancel tests: every request announces
// itself on the event "HvxDmispGateInside", then waits until the test sets
// "HvxDmispGateOpen" (10 s at most) and fails with 1. Built into its own
// folder; a test loads it by full path before the instrumentation asks for
// "hvxhci.dll", which then finds this module already loaded.
#include <windows.h>

extern "C" {

int WINAPI HHCIGetVersion(DWORD* version) { return 1; }

int WINAPI HHCIRequest(int, int, int, int, void*, void*) {
    HANDLE inside = OpenEventA(EVENT_MODIFY_STATE, FALSE, "HvxDmispGateInside");
    HANDLE open = OpenEventA(SYNCHRONIZE, FALSE, "HvxDmispGateOpen");
    if (inside) SetEvent(inside);
    if (open) WaitForSingleObject(open, 10000);
    if (inside) CloseHandle(inside);
    if (open) CloseHandle(open);
    return 1;
}

}  // extern "C"
