// AUTOEXEC.BAT rewrite: time per file against a baseline that only splits
// the same file into lines and copies them. Files: a typical one, and one
// with a 32 KB path line that lists the DMI folder many times.
#include <chrono>
#include <cstdio>
#include <string>

#include "../lib/seconds.h"
#include "agtsetup/autoexec.h"

namespace {

size_t CopyLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::string_view line : agtsetup::SplitLines(text)) out.append(line);
    return out.size();
}

}  // namespace

int main() {
    std::string typical = "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\nC:\\HVX\\HVXSNTSR.EXE\r\n"
                          "SET PATH=C:\\WINDOWS;C:\\WINDOWS\\COMMAND;C:\\DMI;C:\\HVX\r\n";
    for (int i = 0; i < 30; ++i) typical += "REM line " + std::to_string(i) + " of a batch file\r\n";
    std::string longPath = "SET WIN32DMIPATH=C:\\DMI\\\r\nSET PATH=C:\\WINDOWS";
    while (longPath.size() < 32768) longPath += ";C:\\TOOLS\\SOMEWHERE;C:\\DMI";
    longPath += "\r\n";

    struct Case { const char* name; const char* id; const std::string* text; int runs; } cases[] = {
        {"typical AUTOEXEC.BAT", "autoexec_typical", &typical, 200000},
        {"32 KB path line", "autoexec_long_path", &longPath, 2000},
    };
    std::printf("%-22s %14s %14s %8s\n", "file", "rewrite us", "copy us", "ratio");
    for (const Case& c : cases) {
        double rewrite = bench::SecondsPerRun(c.runs, [&] { return agtsetup::RewriteAutoexec(*c.text).size(); });
        double copy = bench::SecondsPerRun(c.runs, [&] { return CopyLines(*c.text); });
        std::printf("%-22s %14.3f %14.3f %8.2f\n", c.name, rewrite * 1e6, copy * 1e6,
                    rewrite / copy);
        std::printf("RESULT %s %.2f rewrite time / plain line copy of the same file\n", c.id, rewrite / copy);
    }
    return 0;
}
