// hvxsvctest.exe: a tiny own-process service for the service command tests.
// It reports running (after an optional start-pending pause given as the
// first service argument or command-line argument, in ms) and stops on the
// stop control.
#include <windows.h>

#include <cstdlib>

namespace {

SERVICE_STATUS_HANDLE g_handle;
SERVICE_STATUS g_status;
HANDLE g_stop;

void Report(DWORD state) {
    g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    g_status.dwCurrentState = state;
    g_status.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
    g_status.dwWin32ExitCode = NO_ERROR;
    g_status.dwWaitHint = state == SERVICE_START_PENDING ? 3000 : 0;
    ++g_status.dwCheckPoint;
    SetServiceStatus(g_handle, &g_status);
}

DWORD WINAPI Control(DWORD control, DWORD, LPVOID, LPVOID) {
    if (control == SERVICE_CONTROL_STOP) {
        Report(SERVICE_STOP_PENDING);
        SetEvent(g_stop);
    }
    return NO_ERROR;
}

DWORD g_pending_ms;

void WINAPI ServiceMain(DWORD argc, LPSTR* argv) {
    g_handle = RegisterServiceCtrlHandlerExA("HvxSvcTest", Control, nullptr);
    if (!g_handle) return;
    g_stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD pending = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : g_pending_ms;
    Report(SERVICE_START_PENDING);
    if (pending) Sleep(pending);
    Report(SERVICE_RUNNING);
    WaitForSingleObject(g_stop, INFINITE);
    Report(SERVICE_STOPPED);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_pending_ms = static_cast<DWORD>(std::atoi(argv[1]));
    char name[] = "HvxSvcTest";
    SERVICE_TABLE_ENTRYA table[] = {{name, ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherA(table) ? 0 : 1;
}
