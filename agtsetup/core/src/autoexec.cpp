#include "agtsetup/autoexec.h"

#include "agtsetup/paths.h"
#include "agtsetup/text_rules.h"
#include <hvx/text.h>

namespace agtsetup {

std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

std::optional<std::string> FindDmiPathValue(std::string_view text) {
    std::optional<std::string> found;
    for (std::string_view line : SplitLines(text)) {
        if (!hvx::StartsWithNoCase(line, "set win32dmipath")) continue;
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // The line names the folder with its trailing backslash; a value
        // without one is the folder itself.
        std::string value = TrimFolderValue(line.substr(eq + 1));
        if (value.empty())
            found.reset();
        else
            found = value;
    }
    return found;
}

std::string RewriteAutoexec(std::string_view text) {
    std::optional<std::string> dmiPath = FindDmiPathValue(text);
    std::string out;
    out.reserve(text.size());
    for (std::string_view line : SplitLines(text)) {
        if (hvx::FindNoCase(line, "hvxsntsr") != std::string_view::npos ||
            hvx::FindNoCase(line, "set win32dmipath") != std::string_view::npos)
            continue;
        size_t set = hvx::FindNoCase(line, "set path=");
        if (set == std::string_view::npos || !dmiPath) {
            out.append(line);
            continue;
        }
        std::string rewritten(line);
        RemoveListEntries(rewritten, set + 9, *dmiPath);
        out.append(rewritten);
    }
    return out;
}

void RestoreAutoexecFile(hvx::FileOps& fs, const std::string& path, const std::string& backup) {
    // A rewrite that a crash interrupted is finished or undone first, so
    // that a file set aside is never taken for a missing one.
    if (!hvx::SettleReplacement(fs, path, backup)) return;
    const std::optional<std::string> original = fs.Read(path);
    if (!original) {
        // No AUTOEXEC.BAT: leave an empty one, as Windows setup does. An
        // existing file that cannot be read is never replaced.
        if (!fs.Exists(path)) hvx::ReplaceWhole(fs, path, "");
        return;
    }
    const std::string rewritten = RewriteAutoexec(*original);
    // Nothing to take out: the file and an earlier backup stay as they are.
    if (rewritten == *original) return;
    hvx::ReplaceWhole(fs, path, rewritten, backup);
}

} // namespace agtsetup
