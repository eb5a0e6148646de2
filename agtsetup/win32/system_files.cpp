#include "system_files.h"

#include <hvx/edge/replace.h>

#include "agtsetup/autoexec.h"
#include "agtsetup/wininit.h"

namespace agtsetup::win32 {

bool ScheduleWininitRenameIn(const std::string& windowsDir, const char* target, const char* source) {
    if (windowsDir.empty() || !target || !source) return false;
    hvx::edge::Win32FileOps fs;
    return AddWininitRename(fs, windowsDir + "\\wininit.ini", target, source);
}

void RestoreAutoexecAt(const char* path, const char* backup) {
    if (!path || !*path || !backup || !*backup) return;
    hvx::edge::Win32FileOps fs;
    RestoreAutoexecFile(fs, path, backup);
}

}  // namespace agtsetup::win32
