#include "netinf_date.h"

#include <cstdio>

namespace agt {

std::string InfDateText(int month, int day, int year) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%2d-%2d-%d", month, day, year);
    return buf;
}

std::string InfDateValue(std::string_view text) {
    std::string v(text.substr(0, kDriverDateBytes - 1));
    v.resize(kDriverDateBytes, '\0');
    return v;
}

bool IsHvxNetInf(std::string_view bytes) {
    size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    std::string_view want = kHvxNetInf;
    if (bytes.size() != want.size()) return false;
    for (size_t i = 0; i < want.size(); ++i) {
        char c = bytes[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != want[i]) return false;
    }
    return true;
}

}  // namespace agt
