#include "agtsetup/netinf_date.h"

#include "hvx/text.h"

namespace agtsetup {

namespace {

// "%2d": the number right-aligned in two places.
std::string Width2(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? std::string(2 - s.size(), ' ') + s : s;
}

}  // namespace

// "%2d-%2d-%d" of month, day and year, without the printf machinery (the
// library has no other use for it).
std::string InfDateText(int month, int day, int year) {
    return Width2(month) + "-" + Width2(day) + "-" + std::to_string(year);
}

std::string InfDateValue(std::string_view text) {
    std::string v(text.substr(0, kDriverDateBytes - 1));
    v.resize(kDriverDateBytes, '\0');
    return v;
}

bool IsHvxNetInf(std::string_view bytes) {
    size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
    return hvx::EqualNoCase(bytes, kHvxNetInf);
}

}  // namespace agtsetup
