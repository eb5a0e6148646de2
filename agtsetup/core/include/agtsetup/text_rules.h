// Small text rules of the clean-up steps that read folder names from files
// and the registry.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace agtsetup {

// A folder value as AUTOEXEC.BAT's "set win32dmipath=" line and the
// WIN32DMIPATH environment value give it: trailing blanks, tabs and line
// ends removed, then one trailing "\" (the value names the folder with it).
std::string TrimFolderValue(std::string_view value);

// A start-menu folder stored as "%SystemRoot%..." (any case) lies below the
// Windows directory: those 12 characters are replaced by `windowsDir`.
// Other text comes back unchanged; nothing when the text needs the Windows
// directory and `windowsDir` is empty.
std::optional<std::string> SubstituteSystemRoot(std::string_view text, std::string_view windowsDir);

}  // namespace agtsetup
