// The AUTOEXEC.BAT rewrite of the uninstall: the DMI service provider's
// "set win32dmipath=" line and the SNMP trap service's "hvxsntsr" line go,
// and the DMI folder leaves the "set path=" lines. Lines of any length;
// each line keeps its own line end.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <hvx/replace.h>

namespace agtsetup {

// The file split into lines, each with its own line end ("\r\n", "\n" or
// none for a last line without one).
std::vector<std::string_view> SplitLines(std::string_view text);

// The DMI folder named by the last line that begins (case-insensitively)
// with "set win32dmipath": the text after its "=", trailing white space and
// one trailing "\" removed. Nothing when no such line names a folder.
std::optional<std::string> FindDmiPathValue(std::string_view text);

// The rewritten file: lines containing "hvxsntsr" or "set win32dmipath"
// dropped, the DMI folder cut out of every "set path=" line, all else
// copied byte for byte.
std::string RewriteAutoexec(std::string_view text);

// The uninstall's rewrite of the file at `path`: when RewriteAutoexec
// changes it, the original becomes `backup` (an earlier backup goes) and the
// rewritten text takes its place, through a safe replacement, so that a
// failure leaves the original and the earlier backup as they were. A
// rewrite a crash interrupted is settled first (hvx::SettleReplacement). A
// missing file is created empty; one that cannot be read stays untouched.
void RestoreAutoexecFile(hvx::FileOps& fs, const std::string& path, const std::string& backup);

} // namespace agtsetup
