// Stand-in for the programs the setup hooks talk to through named events:
//   hvxpartner <event> auto|manual <ready event>
// creates the event (auto- or manual-reset, not signalled), as the
// rights-watch program does with RIGHTSGUARD_CLOSE_EVENT and the web agents
// with HvxWebMgmt and HvxWebDMI, sets the ready event, and waits for its
// event to be set. Exit codes: 0 told to close; 3 not told within 120 s;
// 2 the events could not be made; 100 bad arguments.
#include <windows.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc != 4) return 100;
    const bool manual = std::strcmp(argv[2], "manual") == 0;
    if (!manual && std::strcmp(argv[2], "auto") != 0) return 100;
    HANDLE close = CreateEventA(nullptr, manual, FALSE, argv[1]);
    if (!close || GetLastError() == ERROR_ALREADY_EXISTS) return 2;
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[3]);
    if (!ready || !SetEvent(ready)) return 2;
    CloseHandle(ready);
    const DWORD woke = WaitForSingleObject(close, 120000);
    CloseHandle(close);
    return woke == WAIT_OBJECT_0 ? 0 : 3;
}
