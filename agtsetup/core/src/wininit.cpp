#include "agtsetup/wininit.h"

#include "agtsetup/paths.h"
#include <hvx/text.h>

namespace agtsetup {

std::string WininitWithRename(const std::optional<std::string>& old, std::string_view target,
                              std::string_view source) {
    const std::string_view text = old ? std::string_view(*old) : std::string_view();
    // The first [rename] section: from the line after its header to the
    // next line that opens a section, or to the end.
    size_t insert = text.size();
    bool inRename = false;
    for (size_t at = 0; at < text.size();) {
        const size_t nl = text.find('\n', at);
        const size_t end = nl == std::string_view::npos ? text.size() : nl + 1;
        std::string_view row = text.substr(at, end - at);
        if (!row.empty() && row[0] == '[') {
            if (inRename) {
                insert = at;
                break;
            }
            inRename = hvx::StartsWithNoCase(row, "[rename]");
        } else if (inRename) {
            while (!row.empty() && (row.back() == '\n' || row.back() == '\r')) row.remove_suffix(1);
            // A line that is there already is not written twice.
            if (row.size() == target.size() + 1 + source.size() && row.substr(0, target.size()) == target &&
                row[target.size()] == '=' && row.substr(target.size() + 1) == source)
                return *old;
        }
        at = end;
    }
    std::string out(text.substr(0, insert));
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    if (!inRename) out += "[rename]\r\n";
    out.append(target).append(1, '=').append(source).append("\r\n").append(text.substr(insert));
    return out;
}

bool AddWininitRename(hvx::FileOps& fs, const std::string& iniPath, std::string_view target,
                      std::string_view source) {
    if (!hvx::SettleReplacement(fs, iniPath)) return false;
    const std::optional<std::string> old = fs.Read(iniPath);
    if (!old && fs.Exists(iniPath)) return false;
    std::string updated = WininitWithRename(old, target, source);
    return (old && updated == *old) || hvx::ReplaceWhole(fs, iniPath, updated);
}

}  // namespace agtsetup
