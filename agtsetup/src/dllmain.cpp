// Entry point of agtsetup.dll.
#include "state.h"

#include <hvx/guard.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    return hvx::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        switch (reason) {
        case DLL_PROCESS_ATTACH:
            return agt::State().Load(instance) ? TRUE : FALSE;
        case DLL_PROCESS_DETACH:
            agt::State().Unload();
            break;
        default:
            break;
        }
        return TRUE;
    });
}
