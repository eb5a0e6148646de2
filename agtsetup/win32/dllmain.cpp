// Entry point of agtsetup.dll.
#include "state.h"

#include <hvx/guard.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    return hvx::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        switch (reason) {
        case DLL_PROCESS_ATTACH:
            return agtsetup::win32::State().Load(instance) ? TRUE : FALSE;
        case DLL_PROCESS_DETACH:
            // A reserved argument means the process is ending: the other
            // threads are gone, perhaps holding locks the service manager
            // calls need. Nothing is done then; the system closes the
            // driver and service manager handles, and the setup driver's
            // service stays registered until an unload by FreeLibrary.
            if (!reserved) agtsetup::win32::State().Unload();
            break;
        default:
            break;
        }
        return TRUE;
    });
}
