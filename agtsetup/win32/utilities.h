// The program folder command of the uninstall.
#pragma once

#include <windows.h>

namespace agt::clean {

// CmdDeleteProgramFolder: `item` inside the program group folder and then
// the folder (agt::PlanProgramFolders on the live machine); a null item is
// an empty one.
void DeleteProgramFolder(const char* item);

}  // namespace agt::clean

extern "C" WORD WINAPI CmdDeleteProgramFolder(const char* item);
