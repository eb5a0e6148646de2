// Default settings from the site INI file.
#include <vector>
#include <hvx/guard.h>

#include "agtsetup/defaults_plan.h"
#include "apply.h"
#include <hvx/edge/handles.h>
#include <hvx/edge/path.h>
#include <hvx/edge/registry.h>
#include "agtsetup/ini.h"
#include "state.h"

using namespace agtsetup;
using namespace agtsetup::win32;

namespace {

// The profile functions look for a bare file name in the Windows directory.
std::string ProfilePath(const char* path) {
    std::string p(path);
    if (p.find_first_of("\\/:") == std::string::npos) {
        std::string dir = hvx::edge::WindowsDir();
        if (!dir.empty()) p = dir + "\\" + p;
    }
    return p;
}

// The file's text; empty when it cannot be read. A UTF-16 file (with its
// byte order mark) is turned into ANSI text as the profile functions read it.
std::string ReadIniText(const std::string& path) {
    hvx::edge::unique_file f(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return {};
    std::string text;
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(f.get(), chunk, sizeof chunk, &got, nullptr) || got == 0) break;
        text.append(chunk, got);
    }
    if (std::optional<std::u16string> units = Utf16LeUnits(text)) {
        if (units->empty()) return {};
        std::vector<wchar_t> wide(units->begin(), units->end());
        const int count = static_cast<int>(wide.size());
        int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), count, nullptr, 0, nullptr, nullptr);
        if (n <= 0) return {};
        std::string ansi(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(CP_ACP, 0, wide.data(), count, ansi.data(), n, nullptr, nullptr);
        return ansi;
    }
    return text;
}

}  // namespace

// The installer ignores the result (always 0). A missing file reads as
// empty sections.
extern "C" WORD WINAPI InstallDefaultIni(const char* path) {
    return hvx::Guarded<WORD>(kStatusOk, [&]() -> WORD {
        std::string text;
        if (path && *path) text = ReadIniText(ProfilePath(path));
        win32::Apply(DefaultsPlan(IniFile::Parse(text, hvx::edge::CodePageLeadByte())));
        return kStatusOk;
    });
}
