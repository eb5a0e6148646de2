// Failed writes of the MIF output: whatever write, flush or close fails,
// the run ends with exit code 1 and the write error; a failed rename costs
// its category only (reported, exit code 1). Every file left is either
// whole (as a run without the failure writes it) or untouched (as it was
// before the run); no temporary file remains and no file outside the run's
// own names changes. A run ended before any file operation never loses an
// older file, and the next run leaves what a run without the end leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "collect/driver.h"
#include "driver/fakehost.h"
#include "kit/testkit.h"

namespace collect::test {
namespace {

const char kWriteError[] = "ERROR: Unable to write output file.\n";
const char kReplaceError[] = "ERROR: Unable to replace or delete ";

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Fixtures(std::initializer_list<const char*> files) {
    std::string text;
    for (const char* f : files) text += ReadFile(TestsDir() + "/fixtures/" + f) + "\n";
    return text;
}

// A sample machine with files of an earlier run and of others beside the
// ones this run writes.
void Stage(FakeHost& p, bool desktop) {
    if (desktop) {
        p.loadable_hci = {"HVXHCI"};
        std::string error;
        ASSERT_TRUE(p.hci.fixture.Parse(Fixtures({"scsi/desktop.hci", "desktop/desktop.hci", "ide/ide.hci",
                                                   "monitor/monitor.hci"}),
                                        &error))
            << error;
    } else {
        p.Agents(Fixtures({"equipment/server.fix", "drivearray/array.fix", "storage/boxes.fix",
                           "software/versions.fix"}));
        p.AddService("HvMgHost");
        p.AddService("HVXMgmt");
    }
    p.ini["C:\\SMS.INI"]["MachineISVMIFPath"] = "C:\\NOID";
    for (const char* dir : {"", "C:\\NOID\\"})
        for (const char* name : {"HALVEX0.MIF", "HALVEX3.MIF", "HALVEX7.MIF", "HALVEX10.MIF", "OTHER.MIF",
                                 "HALVEX0.TXT", "inv.mif", "inv.txt"})
            p.files[std::string(dir) + name] = std::string("earlier ") + name + "\n";
}

struct Sample {
    std::string label;
    std::vector<std::string> args;
    bool desktop;
};

std::vector<Sample> Samples() {
    std::vector<Sample> samples;
    const std::vector<std::vector<std::string>> modes = {
        {"/F", "inv.mif"}, {"/M"}, {"/SMS", "/M"}, {}};
    for (bool desktop : {false, true}) {
        for (const char* dialect : {"", "/TPEM", "/TPEM2"}) {
            for (const auto& mode : modes) {
                Sample s{desktop ? "desktop" : "server", mode, desktop};
                if (*dialect) s.args.push_back(dialect);
                for (auto& a : s.args) s.label += " " + a;
                samples.push_back(s);
            }
        }
    }
    samples.push_back({"usage screen /?", {"/?"}, false});
    return samples;
}

TEST(OutputFaults, EveryFailurePointEndsTheRunAndLeavesNoPartialFile) {
    int points = 0;
    std::set<std::string> kinds;
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.label);
        FakeHost good;
        Stage(good, s.desktop);
        const std::map<std::string, std::string> before = good.files;
        ASSERT_EQ(good.Run(s.args), 0);
        const int operations = good.operations;
        ASSERT_GT(operations, 0);
        // The names a run may touch: its final files and their temporary
        // names.
        std::set<std::string> own;
        for (auto* list : {&good.opened, &good.removed, &good.renamed})
            for (const std::string& name : *list) {
                own.insert(name);
                own.insert(TemporaryName(name));
            }
        for (int at = 1; at <= operations; ++at) {
            FakeHost p;
            Stage(p, s.desktop);
            p.fail_at = at;
            const int rc = p.Run(s.args);
            ++points;
            const std::string where = "failure point " + std::to_string(at) + " (" + p.failed + ")";
            kinds.insert(p.failed.substr(0, p.failed.find(' ')));
            ASSERT_EQ(rc, 1) << where;
            if (p.failed.rfind("rename", 0) == 0)
                ASSERT_NE(p.console.text.find(kReplaceError), std::string::npos) << where << "\n" << p.console.text;
            else
                ASSERT_TRUE(EndsWith(p.console.text, kWriteError)) << where << "\n" << p.console.text;
            for (const auto& [name, text] : p.files) {
                EXPECT_FALSE(EndsWith(name, ".$$$")) << where << ": " << name << " left";
                auto w = good.files.find(name);
                auto b = before.find(name);
                bool whole = w != good.files.end() && w->second == text;
                bool untouched = b != before.end() && b->second == text;
                EXPECT_TRUE(whole || untouched) << where << ": " << name << " holds\n" << text;
            }
            for (const auto& [name, text] : before)
                if (!own.count(name)) {
                    EXPECT_EQ(p.files.count(name), 1u) << where << ": " << name << " gone";
                }
            for (auto* list : {&p.opened, &p.removed, &p.renamed})
                for (const std::string& name : *list) EXPECT_TRUE(own.count(name)) << where << ": " << name;
        }
    }
    for (const char* kind : {"write", "flush", "close", "rename"}) EXPECT_TRUE(kinds.count(kind)) << kind;
    std::printf("output fault sweep: %d failure points tried over %zu sample runs\n", points, Samples().size());
}

// The step whose file failed loses its final file too (as a failed step
// does), the steps after it do not run, and the files before it stay.
TEST(OutputFaults, TheFailingStepsFileGoesAndTheRunStops) {
    FakeHost good;
    Stage(good, false);
    ASSERT_EQ(good.Run({"/M"}), 0);
    // The first operation on HALVEX7 (software versions): fail its close.
    struct { const char* label; std::string kind; } rows[] = {{"close", "close"}};
    for (auto& r : rows) {
        int at = 0;
        for (int i = 1; at == 0 && i <= good.operations; ++i) {
            FakeHost p;
            Stage(p, false);
            p.fail_at = i;
            p.Run({"/M"});
            if (p.failed.rfind(r.kind, 0) == 0 && p.opened.back() == "HALVEX7.$$$") at = i;
        }
        ASSERT_NE(at, 0) << r.label;
        FakeHost p;
        Stage(p, false);
        p.fail_at = at;
        EXPECT_EQ(p.Run({"/M"}), 1) << r.label;
        EXPECT_EQ(p.files.count("HALVEX7.MIF"), 0u) << r.label;
        EXPECT_EQ(p.files["HALVEX0.MIF"], good.files["HALVEX0.MIF"]) << r.label;
        EXPECT_EQ(p.files["HALVEX10.MIF"], "earlier HALVEX10.MIF\n") << r.label;   // not reached
        EXPECT_EQ(p.console.text.find("Collecting Remote"), std::string::npos) << r.label;
        EXPECT_TRUE(EndsWith(p.console.text, std::string("Collecting Software Version data...done.\n") +
                                                 kWriteError))
            << r.label << "\n" << p.console.text;
    }
}

// A write that fails inside a step: the progress line ends without "done.".
TEST(OutputFaults, AWriteFailureInsideAStep) {
    FakeHost p;
    Stage(p, false);
    p.fail_at = 1;
    EXPECT_EQ(p.Run({"/SE", "/F", "inv.mif"}), 1);
    EXPECT_TRUE(EndsWith(p.console.text, std::string("Collecting Standard Equipment data...\n") + kWriteError))
        << p.console.text;
    EXPECT_EQ(p.files.count("inv.mif"), 0u);
    EXPECT_EQ(p.files.count("inv.$$$"), 0u);
    EXPECT_EQ(p.files["inv.txt"], "earlier inv.txt\n");
}

// A successful run writes each file under its temporary name and renames
// it: the same files as ever, none of them temporary.
TEST(OutputFaults, FilesAreWrittenUnderTemporaryNames) {
    FakeHost p;
    Stage(p, false);
    ASSERT_EQ(p.Run({"/SMS", "/M", "/SE", "/SW"}), 0);
    EXPECT_EQ(p.renamed, (std::vector<std::string>{"C:\\NOID\\HALVEX0.MIF", "C:\\NOID\\HALVEX7.MIF"}));
    for (const std::string& name : p.opened) EXPECT_TRUE(EndsWith(name, ".$$$")) << name;
    EXPECT_EQ(p.files.count("C:\\NOID\\HALVEX3.MIF"), 0u);   // unselected: the older file goes
    EXPECT_EQ(p.files["C:\\NOID\\OTHER.MIF"], "earlier OTHER.MIF\n");
}

TEST(TemporaryName, SameDirectoryOtherExtension) {
    struct { const char* name; const char* want; } rows[] = {
        {"HALVEX0.MIF", "HALVEX0.$$$"},
        {"C:\\MS\\SMS\\NOIDMIFS\\HALVEX10.MIF", "C:\\MS\\SMS\\NOIDMIFS\\HALVEX10.$$$"},
        {"inv", "inv.$$$"},
        {"C:\\my.dir\\inv", "C:\\my.dir\\inv.$$$"},
        {"a.b.mif", "a.b.$$$"},
        {"D:inv.mif", "D:inv.$$$"},
        {"x.$$$", "x.$$~"},
        {"..\\out.mif", "..\\out.$$$"},
        {".mif", ".$$$"},
        {"C:\\DIR\\.mif", "C:\\DIR\\.$$$"},
    };
    for (auto& r : rows) EXPECT_EQ(TemporaryName(r.name), r.want) << r.name;
}

TEST(NamesDevice, ReservedNamesInAnyDirectoryWithAnyExtension) {
    struct { const char* name; bool device; } rows[] = {
        {"NUL", true}, {"nul", true}, {"CON", true}, {"PRN", true}, {"AUX", true},
        {"LPT1", true}, {"lpt1:", true}, {"COM9", true}, {"C:\\DIR\\NUL.MIF", true}, {"nul.txt", true},
        {"\\\\.\\PIPE\\x", true}, {"NULL", false}, {"LPT0", false}, {"COM10", false}, {"CONSOLE.MIF", false},
        {"inv.mif", false}, {"C:\\NUL\\inv.mif", false}, {"HALVEX0.MIF", false},
    };
    for (auto& r : rows) EXPECT_EQ(NamesDevice(r.name), r.device) << r.name;
}

// A device is written directly: never renamed, never deleted.
TEST(OutputFaults, ADeviceIsWrittenDirectly) {
    for (int fail_at : {0, 1}) {
        FakeHost p;
        Stage(p, false);
        p.fail_at = fail_at;
        EXPECT_EQ(p.Run({"/SE", "/F", "NUL"}), fail_at ? 1 : 0) << fail_at;
        EXPECT_EQ(p.opened, std::vector<std::string>{"NUL"});
        EXPECT_TRUE(p.renamed.empty());
        EXPECT_TRUE(p.removed.empty());
    }
}


// An older file that cannot be replaced or deleted costs its own category:
// it stays as it was, the run names it, collects the other categories and
// ends with exit code 1.
TEST(OutputFaults, AnOlderFileThatCannotGoCostsItsCategoryOnly) {
    FakeHost good;
    Stage(good, false);
    ASSERT_EQ(good.Run({"/M"}), 0);
    // columns: label, read-only file, file in use
    struct Row {
        const char* label;
        const char* read_only;
        const char* in_use;
        const char* name;   // the file reported and kept
    } rows[] = {
        {"read-only, a category a server never writes", "HALVEX1.MIF", nullptr, "HALVEX1.MIF"},
        {"read-only, a category with data", "HALVEX0.MIF", nullptr, "HALVEX0.MIF"},
        {"in use, a category with data", nullptr, "HALVEX7.MIF", "HALVEX7.MIF"},
        {"in use, a category without data", nullptr, "HALVEX3.MIF", "HALVEX3.MIF"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        FakeHost p;
        Stage(p, false);
        p.files["HALVEX1.MIF"] = "earlier HALVEX1.MIF\n";
        if (r.read_only) p.read_only.insert(r.read_only);
        if (r.in_use) p.in_use.insert(r.in_use);
        EXPECT_EQ(p.Run({"/M"}), 1);
        EXPECT_EQ(p.files[r.name], std::string("earlier ") + r.name + "\n");
        const std::string report = std::string(kReplaceError) + r.name + ".\n";
        const size_t at = p.console.text.find(report);
        EXPECT_NE(at, std::string::npos) << p.console.text;
        EXPECT_EQ(p.console.text.find(report, at + 1), std::string::npos) << "reported twice";
        // Every step ran; every other file is what a run without the old
        // file leaves.
        EXPECT_NE(p.console.text.find("Collecting Cluster Information..."), std::string::npos);
        for (const auto& [name, text] : good.files) {
            if (name != r.name) EXPECT_EQ(p.files[name], text) << name;
        }
        for (const auto& [name, text] : p.files) EXPECT_FALSE(EndsWith(name, ".$$$")) << name;
    }
    // /F: a read-only file of the name is not opened at all.
    FakeHost f;
    Stage(f, false);
    f.read_only.insert("inv.mif");
    EXPECT_EQ(f.Run({"/SE", "/F", "inv.mif"}), 1);
    EXPECT_TRUE(EndsWith(f.console.text, "ERROR: Unable to open output file.\n")) << f.console.text;
    EXPECT_EQ(f.files["inv.mif"], "earlier inv.mif\n");
}

// The process ended before each file operation in turn (a kill, a power
// cut), on NT and on Windows 95/98: a final name holds a whole file (the
// older or the new one) or, on 95/98 only, its older file stands under the
// aside name; no older file is ever lost. The next run restores what was
// set aside and leaves exactly the files of a run that was never cut.
TEST(OutputFaults, ARunEndedAtAnyFileOperationLosesNoOlderFile) {
    int points = 0;
    const std::vector<std::vector<std::string>> runs = {{"/M"}, {"/SE", "/F", "HALVEX0.MIF"}};
    for (bool nt : {true, false}) {
        for (const auto& args : runs) {
            SCOPED_TRACE(std::string(nt ? "NT " : "95/98 ") + args[0]);
            FakeHost good;
            Stage(good, false);
            good.one_step_replace = nt;
            const std::map<std::string, std::string> before = good.files;
            ASSERT_EQ(good.Run(args), 0);
            const int operations = good.file_operations;
            for (int at = 1; at <= operations; ++at) {
                const std::string where = "ended before file operation " + std::to_string(at);
                FakeHost p;
                Stage(p, false);
                p.one_step_replace = nt;
                p.die_at = at;
                p.Run(args);
                ++points;
                // Every older file of a name the run keeps: whole, in place
                // or (95/98) aside.
                for (const auto& [name, text] : good.files) {
                    auto b = before.find(name);
                    if (b == before.end()) continue;
                    const std::string aside = AsideName(name);
                    auto f = p.files.find(name);
                    auto a = p.files.find(aside);
                    bool inPlace = f != p.files.end() && (f->second == text || f->second == b->second);
                    bool setAside = !nt && a != p.files.end() && a->second == b->second;
                    EXPECT_TRUE(inPlace || setAside) << where << ": " << name;
                }
                for (const auto& [name, text] : p.files) {
                    if (EndsWith(name, ".$$$")) continue;   // the unfinished temporary file
                    auto w = good.files.find(name);
                    auto b = before.find(name);
                    auto o = before.end();
                    if (EndsWith(name, ".$$-")) o = before.find(name.substr(0, name.size() - 4) + ".MIF");
                    bool whole = (w != good.files.end() && w->second == text) ||
                                 (b != before.end() && b->second == text) ||
                                 (o != before.end() && o->second == text);
                    EXPECT_TRUE(whole) << where << ": " << name << " holds\n" << text;
                }
                // The next run, uncut.
                FakeHost q;
                Stage(q, false);
                q.one_step_replace = nt;
                q.files = p.files;
                ASSERT_EQ(q.Run(args), 0) << where;
                for (const auto& [name, text] : good.files) EXPECT_EQ(q.files[name], text) << where << ": " << name;
                for (const auto& [name, text] : q.files)
                    EXPECT_TRUE(good.files.count(name) || EndsWith(name, ".$$$") == false) << where << ": " << name;
                for (const auto& [name, text] : q.files) {
                    EXPECT_FALSE(EndsWith(name, ".$$$") || EndsWith(name, ".$$-")) << where << ": " << name << " left";
                }
            }
        }
    }
    std::printf("end-of-process sweep: %d points tried\n", points);
}

// On Windows 95/98 the older file stands aside while the new one moves in;
// an aside a cut-off run left goes back when its file is missing and goes
// when the file is there.
TEST(OutputFaults, AnOlderFileSetAsideIsRestored) {
    FakeHost good;
    Stage(good, false);
    good.one_step_replace = false;
    ASSERT_EQ(good.Run({"/SE", "/M"}), 0);
    EXPECT_EQ(good.renamed, (std::vector<std::string>{"HALVEX0.$$-", "HALVEX0.MIF"}));
    EXPECT_EQ(good.files.count("HALVEX0.$$-"), 0u);

    // columns: HALVEX0.MIF before the run ("" none), NT, the names given
    // in order (a restored aside first), whether the first file deleted is
    // the aside (stale, or on 95/98 the older file once the new one is in)
    using Names = std::vector<std::string>;
    struct Row {
        const char* file;
        bool nt;
        Names renamed;
        bool staleDeleted;
    } rows[] = {
        {"", true, {"HALVEX0.MIF", "HALVEX0.MIF"}, false},
        {"", false, {"HALVEX0.MIF", "HALVEX0.$$-", "HALVEX0.MIF"}, true},
        {"newer\n", true, {"HALVEX0.MIF"}, true},
        {"newer\n", false, {"HALVEX0.$$-", "HALVEX0.MIF"}, true},
    };
    for (const Row& r : rows) {
        {
            const bool nt = r.nt;
            SCOPED_TRACE(std::string(r.file) + (nt ? " NT" : " 95/98"));
            FakeHost p;
            Stage(p, false);
            p.one_step_replace = nt;
            p.files.erase("HALVEX0.MIF");
            if (*r.file) p.files["HALVEX0.MIF"] = r.file;
            p.files["HALVEX0.$$-"] = "set aside\n";
            ASSERT_EQ(p.Run({"/SE", "/M"}), 0);
            EXPECT_EQ(p.renamed, r.renamed);
            ASSERT_FALSE(p.removed.empty());
            EXPECT_EQ(p.removed.front() == "HALVEX0.$$-", r.staleDeleted);
            EXPECT_EQ(p.files.count("HALVEX0.$$-"), 0u);
            EXPECT_EQ(p.files["HALVEX0.MIF"], good.files["HALVEX0.MIF"]);
        }
    }
}

// Long names: every name up to 255 characters has a temporary name of at
// most 255 characters in its last component; double-byte names are cut
// and split by characters, never by bytes.
TEST(TemporaryName, LongAndDoubleByteNames) {
    auto sjis = [](unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
    const std::string a251(251, 'a'), a252(252, 'a'), a255(255, 'a');
    // columns: name, lead bytes (cp932?), temporary name, aside name
    struct Row {
        std::string name;
        bool cp932;
        std::string temp, aside;
    } rows[] = {
        {a255, false, a251 + ".$$$", a251 + ".$$-"},
        {a252, false, a251 + ".$$$", a251 + ".$$-"},
        {a251, false, a251 + ".$$$", a251 + ".$$-"},
        {a251 + ".MIF", false, a251 + ".$$$", a251 + ".$$-"},
        {"C:\\d\\" + a252, false, "C:\\d\\" + a251 + ".$$$", "C:\\d\\" + a251 + ".$$-"},
        {"x.$$-", false, "x.$$$", "x.$$_"},
        // 表 is 0x95 0x5C: its trail byte is no separator.
        {"\x95\x5C", true, "\x95\x5C.$$$", "\x95\x5C.$$-"},
        {"a.b\x95\x5C", true, "a.$$$", "a.$$-"},
        {"\x83\x5C.mif", true, "\x83\x5C.$$$", "\x83\x5C.$$-"},
        // Cut by whole characters: a double-byte character stays or goes whole.
        {std::string(249, 'a') + "\x95\x5C" + "bc", true, std::string(249, 'a') + "\x95\x5C.$$$",
         std::string(249, 'a') + "\x95\x5C.$$-"},
        {std::string(250, 'a') + "\x95\x5C" + "b", true, std::string(250, 'a') + ".$$$",
         std::string(250, 'a') + ".$$-"},
        {std::string(250, 'a') + "b\x95\x5C", true, std::string(250, 'a') + "b.$$$",
         std::string(250, 'a') + "b.$$-"},
    };
    for (const Row& r : rows) {
        hvx::mb::LeadByte lead = r.cp932 ? +sjis : nullptr;
        EXPECT_EQ(TemporaryName(r.name, lead), r.temp) << r.name;
        EXPECT_EQ(AsideName(r.name, lead), r.aside) << r.name;
    }
}

TEST(NamesDevice, DoubleByteNames) {
    auto sjis = [](unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); };
    struct { const char* name; bool device; } rows[] = {
        {"\x95\x5C" "CON", false},   // 表CON: one component, no device
        {"\x95\x5C" "CON.MIF", false},
        {"C:\\\x95\x5C\\CON", true},
        {"\x95\x5C", false},
    };
    for (auto& r : rows) EXPECT_EQ(NamesDevice(r.name, +sjis), r.device) << r.name;
}

// With /SMS20 a file over the 100 KB an SMS 2.0 site takes by default is
// named with its size on the console; the run is not failed by it.
TEST(OutputFaults, AnSms20FileOver100KbIsNamed) {
    const std::string dir = "C:\\WINDOWS\\MS\\SMS\\NOIDMIFS\\";
    const std::string warning = "WARNING: " + dir +
                                "HALVEX0.MIF: 102401 bytes, over SMS 2.0's Max MIF Size (100 KB)\n";
    // columns: switches, size of HALVEX0, warned
    struct Row {
        std::vector<std::string> args;
        uint32_t size;
        bool warned;
    } rows[] = {
        {{"/SMS20", "/M", "/SE"}, 102401, true},
        {{"/SMS20", "/M", "/SE"}, 102400, false},
        {{"/SMS20", "/F", "HALVEX0.MIF", "/SE"}, 102401, true},
        {{"/SMS", "/M", "/SE"}, 102401, false},
        {{"/M", "/SE"}, 200000, false},
    };
    for (const Row& r : rows) {
        FakeHost p;
        Stage(p, false);
        p.env["windir"] = "C:\\WINDOWS";
        for (const char* d : {"C:\\WINDOWS\\MS\\SMS\\NOIDMIFS\\", "C:\\NOID\\", ""})
            p.sizes[std::string(d) + "HALVEX0.$$$"] = r.size;
        EXPECT_EQ(p.Run(r.args), 0) << r.args[0] << " " << r.size;
        EXPECT_EQ(p.console.text.find(warning) != std::string::npos, r.warned)
            << r.args[0] << " " << r.size << "\n" << p.console.text;
        EXPECT_EQ(p.console.text.find("WARNING") != std::string::npos, r.warned) << p.console.text;
    }
}
}  // namespace
}  // namespace collect::test
