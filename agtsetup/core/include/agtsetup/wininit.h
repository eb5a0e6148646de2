// Restart renames of Windows 95/98: lines "target=source" of the [rename]
// section of wininit.ini in the Windows directory ("NUL" as target deletes
// the source at the next restart).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <hvx/replace.h>

namespace agtsetup {

// The file with the line "target=source" added (CR LF line ends). A new
// file (`old` empty: there was none) begins with "[rename]". An existing
// file keeps every byte; the line goes at the end of its first [rename]
// section, wherever that stands (after a line end when the file lacks one),
// or, when the file has none, after a new "[rename]" header at the end. A
// section that holds the line already comes back unchanged.
std::string WininitWithRename(const std::optional<std::string>& old, std::string_view target,
                              std::string_view source);

// Adds the line to the file at `iniPath` through a safe replacement: on
// any failure the file stays as it was. A replacement a crash interrupted
// is settled first (hvx::SettleReplacement). A file that exists but cannot
// be read is never replaced. True when the line is in the file.
bool AddWininitRename(hvx::FileOps& fs, const std::string& iniPath, std::string_view target,
                      std::string_view source);

}  // namespace agtsetup
