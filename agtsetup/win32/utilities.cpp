#include "utilities.h"

#include <hvx/guard.h>

#include "apply.h"
#include "live_machine.h"

namespace agtsetup::win32 {

void DeleteProgramFolder(const char* item) { Apply(PlanProgramFolders(LiveMachine(), item ? item : "")); }

}  // namespace agtsetup::win32

// The uninstall program ignores the result: 1 always.
extern "C" WORD WINAPI CmdDeleteProgramFolder(const char* item) {
    hvx::GuardedDo([&] { agtsetup::win32::DeleteProgramFolder(item); });
    return 1;
}
