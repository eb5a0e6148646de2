// Entry point of agtsetup.dll.
#include "state.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    try {
        switch (reason) {
        case DLL_PROCESS_ATTACH:
            return agt::State().Load(instance) ? TRUE : FALSE;
        case DLL_PROCESS_DETACH:
            agt::State().Unload();
            break;
        default:
            break;
        }
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}
