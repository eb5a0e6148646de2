#include "utilities.h"

#include <hvx/guard.h>

#include "apply.h"
#include "live_machine.h"

namespace agt::clean {

void DeleteProgramFolder(const char* item) { Apply(PlanProgramFolders(LiveMachine(), item ? item : "")); }

}  // namespace agt::clean

// The uninstall program ignores the result: 1 always.
extern "C" WORD WINAPI CmdDeleteProgramFolder(const char* item) {
    hvx::GuardedDo([&] { agt::clean::DeleteProgramFolder(item); });
    return 1;
}
