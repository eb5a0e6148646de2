// Failed writes of the MIF output: whatever write, flush, close or rename
// fails, the run ends with exit code 1 and the write error, and every file
// left is either whole (as a run without the failure writes it) or
// untouched (as it was before the run); no temporary file remains and no
// file outside the run's own names changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "collect/driver.h"
#include "driver/fakehost.h"
#include "kit/testkit.h"

namespace collect::testkit {
namespace {

const char kWriteError[] = "ERROR: Unable to write output file.\n";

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
        p.loadableHci = {"HVXHCI"};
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
            p.failAt = at;
            const int rc = p.Run(s.args);
            ++points;
            const std::string where = "failure point " + std::to_string(at) + " (" + p.failed + ")";
            kinds.insert(p.failed.substr(0, p.failed.find(' ')));
            ASSERT_EQ(rc, 1) << where;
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
                if (!own.count(name)) EXPECT_EQ(p.files.count(name), 1u) << where << ": " << name << " gone";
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
    // The first operation on HALVEX7 (software versions): fail its rename.
    struct { const char* label; std::string kind; } rows[] = {{"rename", "rename"}, {"close", "close"}};
    for (auto& r : rows) {
        int at = 0;
        for (int i = 1; at == 0 && i <= good.operations; ++i) {
            FakeHost p;
            Stage(p, false);
            p.failAt = i;
            p.Run({"/M"});
            if (p.failed.rfind(r.kind, 0) == 0 && p.opened.back() == "HALVEX7.$$$") at = i;
        }
        ASSERT_NE(at, 0) << r.label;
        FakeHost p;
        Stage(p, false);
        p.failAt = at;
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
    p.failAt = 1;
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
    for (int failAt : {0, 1}) {
        FakeHost p;
        Stage(p, false);
        p.failAt = failAt;
        EXPECT_EQ(p.Run({"/SE", "/F", "NUL"}), failAt ? 1 : 0) << failAt;
        EXPECT_EQ(p.opened, std::vector<std::string>{"NUL"});
        EXPECT_TRUE(p.renamed.empty());
        EXPECT_TRUE(p.removed.empty());
    }
}

}  // namespace
}  // namespace collect::testkit
