#include "agtsetup/wininit.h"

#include "agtsetup/paths.h"
#include <hvx/text.h>

namespace agt {

std::string WininitWithRename(const std::optional<std::string>& old, std::string_view target,
                              std::string_view source) {
    std::string out = old.value_or(std::string());
    if (!old) {
        out = "[rename]\r\n";
    } else {
        if (!out.empty() && out.back() != '\n') out += "\r\n";
        // The line belongs to [rename]: open that section again when the
        // file ends in another one (or has none).
        const std::string lower = hvx::ToLower(*old);
        const size_t last = lower.rfind("\n[");
        std::string_view lastHeader;
        if (last != std::string::npos)
            lastHeader = std::string_view(lower).substr(last + 1);
        else if (lower.rfind('[', 0) == 0)
            lastHeader = lower;
        if (lastHeader.substr(0, 8) != "[rename]") out += "[rename]\r\n";
    }
    out.append(target);
    out += '=';
    out.append(source);
    out += "\r\n";
    return out;
}

bool AddWininitRename(hvx::FileOps& fs, const std::string& iniPath, std::string_view target,
                      std::string_view source) {
    const std::optional<std::string> old = fs.Read(iniPath);
    if (!old && fs.Exists(iniPath)) return false;
    return hvx::ReplaceWhole(fs, iniPath, WininitWithRename(old, target, source));
}

}  // namespace agt
