#include "agtsetup/text_rules.h"

#include "agtsetup/paths.h"
#include <hvx/text.h>

namespace agtsetup {

std::string TrimFolderValue(std::string_view value) {
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r' ||
                              value.back() == '\n'))
        value.remove_suffix(1);
    if (!value.empty() && value.back() == '\\') value.remove_suffix(1);
    return std::string(value);
}

std::optional<std::string> SubstituteSystemRoot(std::string_view text, std::string_view windowsDir) {
    constexpr std::string_view kSystemRoot = "%SystemRoot%";
    if (!hvx::StartsWithNoCase(text, kSystemRoot)) return std::string(text);
    if (windowsDir.empty()) return std::nullopt;
    std::string out(windowsDir);
    out.append(text.substr(kSystemRoot.size()));
    return out;
}

}  // namespace agtsetup
