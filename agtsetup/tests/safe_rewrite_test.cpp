// AUTOEXEC.BAT and wininit.ini are replaced, never half-written: each run
// below fails the 1st, 2nd, ... file operation in turn (temporary file,
// create, every write, flush, close, delete, rename) over an in-memory file
// system. After a failure every file is exactly as before and no temporary
// file remains; after every single operation the old or the new file
// exists whole.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>

#include <hvx/replace.h>

#include "agtsetup/autoexec.h"
#include "agtsetup/wininit.h"
#include "memory_fs.h"

namespace {

using agtsetup::test::File;
using agtsetup::test::Files;
using agtsetup::test::MemoryFs;

bool HoldsBytes(const Files& files, const std::string& bytes) {
    for (const auto& [name, f] : files)
        if (f.bytes == bytes) return true;
    return false;
}

// One rewrite over a starting set of files: `run` does it, `after` is the
// set of files a run without failure leaves.
struct Sweep {
    const char* what;
    Files before;
    Files after;
    std::function<void(MemoryFs&)> run;
};

// Runs `s` once without failure and then once per operation with that
// operation failing; after every operation `oldText` must be whole in some
// file or `newText` in `path`. Returns the number of failure points tried.
int RunSweep(const Sweep& s, const std::string& oldText, const std::string& newText, const std::string& path) {
    MemoryFs clean(s.before);
    s.run(clean);
    EXPECT_EQ(clean.files, s.after) << s.what << ": run without failure";
    EXPECT_TRUE(clean.open.empty()) << s.what;
    const int points = clean.ops;
    for (int k = 1; k <= points; ++k) {
        MemoryFs fs(s.before);
        fs.fail_at = k;
        fs.afterEach = [&](const Files& files) {
            auto at = files.find(path);
            const bool newInPlace = at != files.end() && at->second.bytes == newText;
            EXPECT_TRUE(HoldsBytes(files, oldText) || newInPlace)
                << s.what << ", failure at operation " << k << ": neither the old nor the new file is whole";
        };
        s.run(fs);
        EXPECT_EQ(fs.files, s.before) << s.what << ": failure at operation " << k << " of " << points;
        EXPECT_TRUE(fs.open.empty()) << s.what << ": failure at operation " << k << " left a file open";
    }
    std::cout << s.what << ": " << points << " failure points tried\n";
    return points;
}

TEST(SafeRewrite, AutoexecSurvivesAFailureAtEveryOperation) {
    const std::string bat = "C:\\AUTOEXEC.BAT", bak = "C:\\AUTOEXEC.BAK";
    const std::string small =
        "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\nC:\\HVX\\HVXSNTSR.EXE /Q\r\nSET PATH=C:\\WINDOWS;C:\\DMI\r\n";
    std::string big = "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\n";
    for (int i = 0; i < 900; ++i) big += "REM line " + std::to_string(i) + " of a long file\r\n";
    big += "SET PATH=C:\\WINDOWS;C:\\DMI\r\n";
    const File other{"unrelated", false};

    int total = 0;
    const std::string& longFile = big;
    for (const std::string* text : {&small, &longFile}) {
        const std::string rewritten = agtsetup::RewriteAutoexec(*text);
        ASSERT_NE(rewritten, *text);
        auto run = [&](MemoryFs& fs) { agtsetup::RestoreAutoexecFile(fs, bat, bak); };
        const char* size = text == &small ? " (one write)" : " (several writes)";
        const Sweep sweeps[] = {
            {"no earlier backup", {{bat, {*text}}, {"C:\\OTHER", other}},
             {{bat, {rewritten}}, {bak, {*text}}, {"C:\\OTHER", other}}, run},
            {"earlier read-only backup", {{bat, {*text}}, {bak, {"older", true}}, {"C:\\OTHER", other}},
             {{bat, {rewritten}}, {bak, {*text}}, {"C:\\OTHER", other}}, run},
        };
        for (const Sweep& s : sweeps) {
            SCOPED_TRACE(std::string(s.what) + size);
            total += RunSweep(s, *text, rewritten, bat);
        }
        MemoryFs probe(Files{{bat, {*text}}});
        probe.fail_at = -1;
        run(probe);
        if (text == &longFile) {
            EXPECT_GE(probe.writes, 3) << "the long file takes several writes";
        }
    }
    std::cout << "AUTOEXEC.BAT rewrite: " << total << " failure points tried in all\n";
}

TEST(SafeRewrite, MissingAutoexecIsCreatedEmptyOrNotAtAll) {
    const std::string bat = "C:\\AUTOEXEC.BAT", bak = "C:\\AUTOEXEC.BAK";
    const Sweep s{"no AUTOEXEC.BAT", {{bak, {"older"}}}, {{bat, {""}}, {bak, {"older"}}},
                  [&](MemoryFs& fs) { agtsetup::RestoreAutoexecFile(fs, bat, bak); }};
    RunSweep(s, "older", "", bat);
}

TEST(SafeRewrite, AutoexecThatNeedsNothingOrCannotBeReadStays) {
    const std::string bat = "C:\\AUTOEXEC.BAT", bak = "C:\\AUTOEXEC.BAK";
    MemoryFs same(Files{{bat, {"@ECHO OFF\r\n"}}, {bak, {"older"}}});
    agtsetup::RestoreAutoexecFile(same, bat, bak);
    EXPECT_EQ(same.ops, 0) << "nothing to take out: no file operation";
    MemoryFs locked(Files{{bat, {"SET WIN32DMIPATH=C:\\DMI\\\r\n"}}});
    locked.unreadable = bat;
    agtsetup::RestoreAutoexecFile(locked, bat, bak);
    EXPECT_EQ(locked.ops, 0) << "an unreadable file is never replaced";
}

TEST(SafeRewrite, WininitSurvivesAFailureAtEveryOperation) {
    const std::string ini = "C:\\WINDOWS\\wininit.ini";
    const File other{"unrelated", false};
    const std::string old = "[rename]\r\nNUL=C:\\X.TMP\r\n";
    const std::string added = old + "NUL=C:\\A.TMP\r\n";
    std::string big = "[rename]\r\n";
    for (int i = 0; i < 1200; ++i) big += "NUL=C:\\WINDOWS\\TEMP\\~DE" + std::to_string(i) + ".TMP\r\n";
    auto run = [&](MemoryFs& fs) { EXPECT_EQ(agtsetup::AddWininitRename(fs, ini, "NUL", "C:\\A.TMP"), fs.fail_at == 0); };
    int total = 0;
    total += RunSweep({"existing wininit.ini", {{ini, {old}}, {"C:\\WINDOWS\\OTHER", other}},
                       {{ini, {added}}, {"C:\\WINDOWS\\OTHER", other}}, run},
                      old, added, ini);
    total += RunSweep({"long wininit.ini", {{ini, {big}}}, {{ini, {big + "NUL=C:\\A.TMP\r\n"}}}, run}, big,
                      big + "NUL=C:\\A.TMP\r\n", ini);
    const std::string fresh = "[rename]\r\nNUL=C:\\A.TMP\r\n";
    total += RunSweep({"no wininit.ini", {{"C:\\WINDOWS\\OTHER", other}},
                       {{ini, {fresh}}, {"C:\\WINDOWS\\OTHER", other}}, run},
                      "unrelated", fresh, ini);
    std::cout << "wininit.ini update: " << total << " failure points tried in all\n";

    MemoryFs locked(Files{{ini, {old}}});
    locked.unreadable = ini;
    EXPECT_FALSE(agtsetup::AddWininitRename(locked, ini, "NUL", "C:\\A.TMP"));
    EXPECT_EQ(locked.ops, 0) << "an unreadable wininit.ini is never replaced";
}

// A process ended just before any file operation of a rewrite (a crash,
// a power cut), and then the same call again: the files are exactly as one
// call without a crash leaves them, the other program's lines of
// wininit.ini included, and no file of the replacement is left. The same
// holds when the second call is ended too, at any of its operations.
TEST(SafeRewrite, CrashAtEveryOperationThenTheSameCallAgain) {
    const std::string bat = "c:\\Autoexec.bat", bak = "c:\\Autoexec.bak";
    const std::string ini = "C:\\WINDOWS\\wininit.ini";
    const std::string autoexec =
        "@ECHO OFF\r\nSET WIN32DMIPATH=C:\\DMI\\\r\nC:\\HVX\\HVXSNTSR.EXE\r\nSET PATH=C:\\WINDOWS;C:\\DMI\r\n";
    const std::string pending = "[rename]\r\nNUL=C:\\OTHERAPP\\OLD.DLL\r\nNEWLIB.DLL=NEWLIB.TMP\r\n[other]\r\nx=y\r\n";
    const File other{"unrelated", false};
    auto restore = [&](MemoryFs& fs) { agtsetup::RestoreAutoexecFile(fs, bat, bak); };
    auto schedule = [&](MemoryFs& fs) {
        agtsetup::AddWininitRename(fs, ini, "NUL", "C:\\HVX\\~DE12.TMP");
        agtsetup::AddWininitRename(fs, ini, "NUL", "C:\\HVX");
    };
    struct Case {
        const char* what;
        Files before;
        std::function<void(MemoryFs&)> call;
        Files after;  // what one call without a crash leaves
    } cases[] = {
        {"AUTOEXEC.BAT, no backup", {{bat, {autoexec}}, {"C:\\OTHER", other}}, restore,
         {{bat, {"@ECHO OFF\r\nSET PATH=C:\\WINDOWS\r\n"}}, {bak, {autoexec}}, {"C:\\OTHER", other}}},
        {"AUTOEXEC.BAT, read-only earlier backup", {{bat, {autoexec}}, {bak, {"older", true}}}, restore,
         {{bat, {"@ECHO OFF\r\nSET PATH=C:\\WINDOWS\r\n"}}, {bak, {autoexec}}}},
        {"no AUTOEXEC.BAT", {{bak, {"older"}}}, restore, {{bat, {""}}, {bak, {"older"}}}},
        {"wininit.ini with another program's lines", {{ini, {pending}}}, schedule,
         {{ini, {"[rename]\r\nNUL=C:\\OTHERAPP\\OLD.DLL\r\nNEWLIB.DLL=NEWLIB.TMP\r\n"
                 "NUL=C:\\HVX\\~DE12.TMP\r\nNUL=C:\\HVX\r\n[other]\r\nx=y\r\n"}}}},
        {"no wininit.ini", {{"C:\\WINDOWS\\OTHER", other}}, schedule,
         {{ini, {"[rename]\r\nNUL=C:\\HVX\\~DE12.TMP\r\nNUL=C:\\HVX\r\n"}}, {"C:\\WINDOWS\\OTHER", other}}},
    };
    // Runs the call over `files`, ended at operation `crashAt` (0: never).
    auto runTo = [](const Case& c, const Files& files, int crashAt, int* ops = nullptr) {
        MemoryFs fs(files);
        fs.crashAt = crashAt;
        try {
            c.call(fs);
        } catch (const agtsetup::test::Crashed&) {
        }
        if (ops) *ops = fs.ops;
        return fs.files;
    };
    int total = 0;
    for (const Case& c : cases) {
        int points = 0;
        EXPECT_EQ(runTo(c, c.before, 0, &points), c.after) << c.what << ": call without a crash";
        for (int k = 1; k <= points; ++k) {
            const Files crashed = runTo(c, c.before, k);
            EXPECT_EQ(runTo(c, crashed, 0), c.after) << c.what << ": ended before operation " << k;
            int again = 0;
            runTo(c, crashed, 0, &again);
            for (int j = 1; j <= again; ++j)
                EXPECT_EQ(runTo(c, runTo(c, crashed, j), 0), c.after)
                    << c.what << ": ended before operation " << k << ", then before " << j << " of the next call";
            total += 1 + again;
        }
    }
    std::cout << "crash sweep of the system file rewrites: " << total << " crash points tried\n";
}

TEST(SafeRewrite, TemporaryFilesLieBesideTheFile) {
    // path, the names of its replacement: being written, whole, set aside
    struct Row { const char* path; const char* writing; const char* whole; const char* aside; } rows[] = {
        {"C:\\AUTOEXEC.BAT", "C:\\AUTOEXEC.~hw", "C:\\AUTOEXEC.~hn", "C:\\AUTOEXEC.~ho"},
        {"C:\\WINDOWS\\wininit.ini", "C:\\WINDOWS\\wininit.~hw", "C:\\WINDOWS\\wininit.~hn",
         "C:\\WINDOWS\\wininit.~ho"},
        {"Z:\\tmp\\x.d/y", "Z:\\tmp\\x.d/y.~hw", "Z:\\tmp\\x.d/y.~hn", "Z:\\tmp\\x.d/y.~ho"},
        {"\\x.ini", "\\x.~hw", "\\x.~hn", "\\x.~ho"},
        {"x", "x.~hw", "x.~hn", "x.~ho"},
    };
    for (const Row& r : rows) {
        const hvx::ReplaceNames n = hvx::NamesBeside(r.path);
        EXPECT_EQ(n.writing, r.writing) << r.path;
        EXPECT_EQ(n.whole, r.whole) << r.path;
        EXPECT_EQ(n.aside, r.aside) << r.path;
    }
}

}  // namespace
