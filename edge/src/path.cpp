#include <hvx/edge/path.h>

#include <windows.h>

namespace hvx::edge {

std::optional<std::string> ShortPath(const char* path) {
    char buf[MAX_PATH];
    // The length without the NUL when it fits; the size it needs, NUL
    // included, when it does not.
    DWORD n = GetShortPathNameA(path, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return std::nullopt;
    return std::string(buf, n);
}

std::string ShortPathOr(const std::string& path) { return ShortPath(path.c_str()).value_or(path); }

namespace {
bool SystemLeadByte(unsigned char c) { return IsDBCSLeadByte(c) != FALSE; }
}  // namespace

hvx::mb::LeadByte CodePageLeadByte() {
    CPINFO info;
    if (GetCPInfo(CP_ACP, &info) && info.MaxCharSize > 1) return SystemLeadByte;
    return nullptr;
}

}  // namespace hvx::edge
