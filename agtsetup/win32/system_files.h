// The two system text files the clean-up rewrites, at paths given by the
// caller: wininit.ini of a Windows directory and AUTOEXEC.BAT. Both are
// replaced safely (hvx/edge/replace.h): a full disk or a failed write
// leaves the old files whole.
#pragma once

#include <string>

namespace agtsetup::win32 {

// Adds "target=source" to the [rename] section of `windowsDir`\wininit.ini;
// false (nothing written) for an empty folder or any failure.
bool ScheduleWininitRenameIn(const std::string& windowsDir, const char* target, const char* source);

// The uninstall's AUTOEXEC.BAT rewrite (agtsetup::RestoreAutoexecFile) of the
// file at `path`, keeping the original as `backup`.
void RestoreAutoexecAt(const char* path, const char* backup);

}  // namespace agtsetup::win32
