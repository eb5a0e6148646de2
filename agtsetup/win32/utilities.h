// The program folder command of the uninstall.
#pragma once

#include <windows.h>

namespace agtsetup::win32 {

// CmdDeleteProgramFolder: `item` inside the program group folder and then
// the folder (agtsetup::PlanProgramFolders on the live machine); a null item is
// an empty one.
void DeleteProgramFolder(const char* item);

}  // namespace agtsetup::win32

extern "C" WORD WINAPI CmdDeleteProgramFolder(const char* item);
