#include "collect/driver.h"

#include <gtest/gtest.h>

#include <cstring>

#include "collect/collectors.h"
#include "driver/fakehost.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect::test {
namespace {

const char kBanner[] =
    "Halvex Inventory Collector Version 4.90 beta\nCopyright (C) Halvex. All rights reserved.\n\n";

const char kServerUsage[] =
    "\nUsage:\n"
    "COLLECT: [/SMS|/SMS20 {/M | /F outfile}] [/SE|/SS|/SC|/SW|/H|/U|/I] | [/?]\n"
    "\t /SMS= open SMS.INI and add the path for NOIDMIF to the output file\n\t       -- this option requires /F or /M\n"
    "\t /SMS20=  adds the path to NOIDMIF directory to the output file\n\t       -- this option requires /F or /M\n"
    "\t /M  = create multiple output files, HALVEXx.MIF\n"
    "\t /SE = collect Standard Equipment information\n"
    "\t /SS = collect Storage System information\n"
    "\t /SC = collect SCSI information\n"
    "\t /SW = collect Software Version information\n"
    "\t /H  = collect Server Health information\n"
    "\t /I  = collect Drive Array information\n"
    "\t /?  = usage info (this screen)\n"
    "\tno parameter means collect all information and dump to stdout\n";

const char kDesktopUsage[] =
    "\nUsage:\n"
    "COLLECT [/SMS|/SMS20 {/M | /F outfile}] [/SC | /IDE | /MON] | [/?]\n"
    "\t /SMS= open SMS.INI and add the path for NOIDMIF to the output file\n\t       -- this option requires /F or /M\n"
    "\t /SMS20=  adds the path to NOIDMIF directory to the output file\n\t       -- this option requires /F or /M\n"
    "\t /M  = create multiple output files, HALVEXx.MIF\n"
    "\t /SE = collect Standard Equipment information\n"
    "\t /SC = collect SCSI information\n"
    "\t /IDE= collect IDE hard drive information\n"
    "\t /MON= collect video monitor information\n"
    "\t /?  = usage info (this screen)\n"
    "\tno parameter means collect all information and dump to stdout\n";

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Fixture(std::initializer_list<const char*> files) {
    std::string text;
    for (const char* f : files) text += ReadFile(TestsDir() + "/fixtures/" + f) + "\n";
    return text;
}

// A server with agent tables for several categories.
void SampleServer(FakeHost& p) {
    p.Agents(Fixture({"equipment/server.fix", "drivearray/array.fix", "storage/boxes.fix",
                      "software/versions.fix"}));
    p.AddService("HvMgHost");
    p.AddService("HVXMgmt");
}

TEST(ParseSwitches, TableOfCases) {
    struct Row {
        std::vector<const char*> args;
        uint32_t mask;
        Dialect dialect;
        bool multi, sms20, usage;
        const char* file;
    } rows[] = {
        {{}, 0x3DFF, kPlain, false, false, false, ""},
        {{"/SMS", "/M"}, 0x3FFF, kPlain, true, false, false, ""},
        {{"/SMS20", "/M"}, 0x3FFF, kPlain, true, true, false, ""},
        {{"/sms20"}, 0x3FFF, kPlain, false, true, false, ""},
        {{"/SMS", "/SE"}, 0x201, kPlain, false, false, false, ""},
        {{"/se"}, 0x001, kPlain, false, false, false, ""},
        {{"/SEX"}, 0x001, kPlain, false, false, false, ""},
        {{"/M"}, 0x3DFF, kPlain, true, false, false, ""},
        {{"/MON"}, 0x100, kPlain, false, false, false, ""},
        {{"/mon", "/m"}, 0x100, kPlain, true, false, false, ""},
        {{"/TPEM"}, 0x3DFF, kTpem, false, false, false, ""},
        {{"/TPEM2"}, 0x3DFF, kTpem2, false, false, false, ""},
        {{"/tpem2", "/SC"}, 0x020, kTpem2, false, false, false, ""},
        {{"/TPEM2", "/TPEM"}, 0x3DFF, kTpem, false, false, false, ""},
        {{"/H"}, 0x002, kPlain, false, false, false, ""},
        {{"/HELP"}, 0, kPlain, false, false, true, ""},
        {{"/help"}, 0, kPlain, false, false, true, ""},
        {{"/?"}, 0, kPlain, false, false, true, ""},
        {{"/SE", "/?", "/F"}, 0x001, kPlain, false, false, true, ""},
        {{"/I"}, 0x004, kPlain, false, false, false, ""},
        {{"/IDE"}, 0x080, kPlain, false, false, false, ""},
        {{"/SS", "/SC", "/SW"}, 0x070, kPlain, false, false, false, ""},
        {{"/RB", "/CLUS"}, 0xC00, kPlain, false, false, false, ""},
        {{"/U"}, 0x3DFF, kPlain, false, false, false, ""},
        {{"SE", "-SE", "x"}, 0x3DFF, kPlain, false, false, false, ""},
        {{"/F", "out.mif"}, 0x3DFF, kPlain, false, false, false, "out.mif"},
        {{"/f", "/SE"}, 0, kPlain, false, false, true, ""},
        {{"/F"}, 0, kPlain, false, false, true, ""},
        {{"/SE", "/F", "C:/x.mif"}, 0x001, kPlain, false, false, true, ""},
        {{"/F", "/SE.MIF"}, 0, kPlain, false, false, true, ""},
        {{"/F", "a.mif", "/F", "b.mif"}, 0x3DFF, kPlain, false, false, false, "b.mif"},
        // The file name is not examined as a switch.
        {{"/F", "-HELP", "/SW"}, 0x040, kPlain, false, false, false, "-HELP"},
        {{"/FILE", "x"}, 0x3DFF, kPlain, false, false, false, "x"},
        {{"/SMS", "/SMS20"}, 0x3FFF, kPlain, false, true, false, ""},
        {{"/UPS"}, 0x3DFF, kPlain, false, false, false, ""},
        {{""}, 0x3DFF, kPlain, false, false, false, ""},
    };
    for (size_t i = 0; i < sizeof rows / sizeof rows[0]; ++i) {
        const Row& r = rows[i];
        std::vector<const char*> argv{"collect"};
        argv.insert(argv.end(), r.args.begin(), r.args.end());
        Switches sw = ParseSwitches(static_cast<int>(argv.size()), argv.data(), BuiltinMessages());
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(sw.usage, r.usage);
        if (r.usage) continue;
        EXPECT_EQ(sw.mask, r.mask);
        EXPECT_EQ(sw.dialect, r.dialect);
        EXPECT_EQ(sw.multi_file, r.multi);
        EXPECT_EQ(sw.sms20, r.sms20);
        EXPECT_EQ(sw.file, r.file);
    }
}

// A message table that lacks a switch's row: that switch is never given,
// and the arguments still match the others.
TEST(ParseSwitches, RowMissingFromTheTable) {
    class WithoutRow final : public Messages {
    public:
        explicit WithoutRow(int row) : row_(row) {}
        std::string_view Row(int row) const override {
            return row == row_ ? std::string_view() : BuiltinMessages().Row(row);
        }

    private:
        int row_;
    };
    struct {
        int missing;             // the row the table lacks
        const char* arg;
        uint32_t mask;
    } rows[] = {
        {19, "/SE", 0x001},      // /SMS
        {19, "/SMS", 0x3DFF},
        {20, "/SC", 0x020},      // /M
        {287, "/SMS20", 0x3FFF}, // /SMS20: it is /SMS then
    };
    for (const auto& r : rows) {
        WithoutRow messages(r.missing);
        const char* argv[] = {"collect", r.arg};
        Switches sw = ParseSwitches(2, argv, messages);
        EXPECT_EQ(sw.mask, r.mask) << "row " << r.missing << " " << r.arg;
        EXPECT_FALSE(sw.usage);
        EXPECT_FALSE(sw.multi_file);
        EXPECT_FALSE(sw.sms20);
    }
}

TEST(NextFileName, DigitBeforeTheExtensionAndNineToTen) {
    struct { const char* in; const char* want; } rows[] = {
        {"HALVEX0.MIF", "HALVEX1.MIF"},
        {"HALVEX8.MIF", "HALVEX9.MIF"},
        {"HALVEX9.MIF", "HALVEX10.MIF"},
        {"C:\\MS9\\SMS\\NOIDMIFS\\HALVEX9.MIF", "C:\\MS9\\SMS\\NOIDMIFS\\HALVEX10.MIF"},
        {"C:\\X\\HALVEX3.MIF", "C:\\X\\HALVEX4.MIF"},
    };
    for (auto& r : rows) EXPECT_EQ(NextFileName(r.in), r.want) << r.in;
}

// The start-up's read of the software version table (for the early-agent
// flag) serves the software version step too, failed or not.
TEST(RunCollect, SoftwareVersionTableIsReadOnce) {
    // columns: table 75 of the fixture, text the step writes
    struct Row {
        const char* table;
        const char* mif;
    };
    const Row rows[] = {
        {"table 75\nrecord\nu8 4 2\ntext 6 \"HVXMGMT.EXE\"\ntext 522 \"3.40\"\n", "VALUE = \"HVXMGMT.EXE\""},
        {"fail 75 5\n", "\n// Software Version Information Not Available //\n"},
    };
    for (const Row& r : rows) {
        FakeHost p;
        p.Agents(std::string("service HvMgHost\n") + r.table);
        EXPECT_EQ(p.Run({"/SW"}), 0);
        EXPECT_EQ(p.tables.reads, 1) << r.table;
        EXPECT_NE(p.out.text.find(r.mif), std::string::npos) << p.out.text;
    }
}

TEST(RunCollect, ResourceModuleMissing) {
    FakeHost p;
    p.messages_load = false;
    p.own_messages = false;
    EXPECT_EQ(p.Run({"/SE"}), 1);
    EXPECT_EQ(p.loaded_module, "C:\\HVX\\collect.EXE");
    EXPECT_EQ(p.own_module_loads, 1);
    EXPECT_EQ(p.console.text,
              "COLLECTD: Critical ERROR: Failed to load resource module [C:\\HVX\\collect.EXE]\n");
    EXPECT_EQ(p.out.text, "");
}

// A launcher that passes the arguments alone makes the first of them
// argv[0]: when that names no module, the table comes from the program's
// own module and argv[0] is an argument like the others.
TEST(RunCollect, ArgumentsOnlyCommandLine) {
    // columns: argv, exit code, standard output
    struct Row {
        std::vector<const char*> argv;
        int exit;
        std::string out;
    };
    const Row rows[] = {
        {{"/?"}, 0, kServerUsage},
        {{"/HELP", "/SE"}, 0, kServerUsage},
        {{"/F"}, 0, kServerUsage},
        {{"/SE", "/F", "x.mif"}, 0, ""},
    };
    for (const Row& r : rows) {
        FakeHost p;
        p.Agents("service HvMgHost\ntable 4\nrecord\nu32 0 3\n");
        p.messages_load = false;
        EXPECT_EQ(RunCollect(static_cast<int>(r.argv.size()), r.argv.data(), p), r.exit) << r.argv[0];
        EXPECT_EQ(p.loaded_module, std::string(r.argv[0]) + ".EXE");
        EXPECT_EQ(p.own_module_loads, 1) << r.argv[0];
        EXPECT_EQ(p.out.text, r.out) << r.argv[0];
    }
    // /SE alone: that step and no other.
    FakeHost p;
    p.Agents("service HvMgHost\ntable 4\nrecord\nu32 0 3\n");
    p.messages_load = false;
    const char* argv[] = {"/SE", "/F", "x.mif"};
    ASSERT_EQ(RunCollect(3, argv, p), 0);
    EXPECT_EQ(p.console.text, std::string(kBanner) + "Output file=x.mif\n"
                                  "Collecting Standard Equipment data...done.\n");
    EXPECT_EQ(p.files.count("x.mif"), 1u);

    // The module argv[0] names is the one taken when it loads.
    FakeHost q;
    q.Agents("service HvMgHost\ntable 4\n");
    EXPECT_EQ(q.Run({"/SE"}), 0);
    EXPECT_EQ(q.own_module_loads, 0);
}

// argv[0] may name another program that loads, with a string table of its
// own: that table is not collect's, and the program's own is taken. argv[0]
// named a module, so it is the program name, not an argument.
TEST(RunCollect, AnotherProgramsTableIsNotTaken) {
    // A table whose rows are all there but name no switch.
    class OtherTable final : public Messages {
    public:
        std::string_view Row(int) const override { return "Untitled - Notepad"; }
    };
    // One that has collect's switch rows but one.
    class AlmostOurs final : public Messages {
    public:
        std::string_view Row(int row) const override { return row == 286 ? "" : BuiltinMessages().Row(row); }
    };
    OtherTable other;
    AlmostOurs almost;
    for (const Messages* table : {static_cast<const Messages*>(&other), static_cast<const Messages*>(&almost)}) {
        FakeHost p;
        p.Agents("service HvMgHost\ntable 4\nrecord\nu32 0 3\n");
        p.module_table = table;
        const char* argv[] = {"notepad", "/SE", "/F", "x.mif"};
        ASSERT_EQ(RunCollect(4, argv, p), 0);
        EXPECT_EQ(p.loaded_module, "notepad.EXE");
        EXPECT_EQ(p.own_module_loads, 1);
        EXPECT_EQ(p.console.text, std::string(kBanner) + "Output file=x.mif\n"
                                      "Collecting Standard Equipment data...done.\n");
        EXPECT_EQ(p.files.count("x.mif"), 1u);
        EXPECT_EQ(p.out.text, "");
    }
    // Neither table is collect's: the load error.
    FakeHost p;
    p.module_table = &other;
    p.own_messages = false;
    const char* argv[] = {"notepad", "/H"};
    EXPECT_EQ(RunCollect(2, argv, p), 1);
    EXPECT_EQ(p.console.text, "COLLECTD: Critical ERROR: Failed to load resource module [notepad.EXE]\n");
}

TEST(RunCollect, ModuleNameKeepsAnExeExtension) {
    for (const char* prog : {"collect.exe", "COLLECT.EXE", "a.Exe"}) {
        FakeHost p;
        const char* argv[] = {prog};
        RunCollect(1, argv, p);
        EXPECT_EQ(p.loaded_module, prog);
    }
}

TEST(RunCollect, NoAgentsLoaded) {
    FakeHost p;
    EXPECT_EQ(p.Run({}), 0);
    EXPECT_EQ(p.console.text, std::string(kBanner) + "\n\nNo Agents Loaded!\n");
    EXPECT_EQ(p.out.text, "");
    EXPECT_TRUE(p.opened.empty());
    // HVXHCI looked for by the search path only.
    EXPECT_EQ(p.hci_loads, std::vector<std::string>{"HVXHCI"});
}

TEST(RunCollect, EitherAgentServiceIsEnough) {
    for (const char* service : {"HVXMgmt", "HvMgHost"}) {
        FakeHost p;
        p.AddService(service);
        EXPECT_EQ(p.Run({"/SW"}), 0);
        EXPECT_EQ(p.console.text.find("No Agents"), std::string::npos) << service;
    }
}

TEST(RunCollect, UsageScreensOfBothModes) {
    struct { std::vector<std::string> args; bool desktop; } rows[] = {
        {{"/?"}, false}, {{"/HELP"}, false}, {{"/F"}, false}, {{"/F", "a/b"}, false},
        {{"/?"}, true}, {{"/help"}, true}, {{"/SE", "/F"}, true},
    };
    for (auto& r : rows) {
        FakeHost p;
        if (r.desktop) p.loadable_hci.insert("HVXHCI");
        EXPECT_EQ(p.Run(r.args), 0);
        EXPECT_EQ(p.out.text, r.desktop ? kDesktopUsage : kServerUsage) << r.args[0];
        std::string console = kBanner;
        if (r.desktop) console += "Halvex Hardware Component Interface activated.\n";
        EXPECT_EQ(p.console.text, console);
        EXPECT_TRUE(p.opened.empty());
    }
}

TEST(RunCollect, BindsTheLibraryBesideTheAlertProgramFirst) {
    struct { std::optional<std::string> app_path; std::set<std::string> loadable; bool hasRequest;
             std::vector<std::string> loads; bool desktop; } rows[] = {
        {std::string("C:\\HVX"), {"C:\\HVX\\HVXHCI"}, true, {"C:\\HVX\\HVXHCI"}, true},
        {std::string("C:\\HVX"), {"HVXHCI"}, true, {"C:\\HVX\\HVXHCI", "HVXHCI"}, true},
        {std::string("C:\\HVX"), {}, true, {"C:\\HVX\\HVXHCI", "HVXHCI"}, false},
        {std::nullopt, {"HVXHCI"}, false, {"HVXHCI"}, false},   // no HHCIRequest: server mode
    };
    for (auto& r : rows) {
        FakeHost p;
        p.app_path = r.app_path;
        p.loadable_hci = r.loadable;
        p.hci_has_request = r.hasRequest;
        p.Run({"/?"});
        EXPECT_EQ(p.hci_loads, r.loads);
        EXPECT_EQ(p.out.text, r.desktop ? kDesktopUsage : kServerUsage);
    }
}

TEST(RunCollect, ServerModeStepsAndProgress) {
    FakeHost p;
    SampleServer(p);
    EXPECT_EQ(p.Run({"/SE", "/IDE", "/MON", "/SW"}), 0);
    const std::string& c = p.console.text;
    EXPECT_EQ(c.rfind(kBanner, 0), 0u);
    EXPECT_EQ(c.find("IDE"), std::string::npos);
    EXPECT_EQ(c.find("video"), std::string::npos);
    size_t se = c.find("Collecting Standard Equipment data...");
    size_t sw = c.find("Collecting Software Version data...");
    ASSERT_NE(se, std::string::npos);
    ASSERT_NE(sw, std::string::npos);
    EXPECT_LT(se, sw);
    EXPECT_EQ(c.substr(c.size() - 6), "done.\n");
    // Plain dialect: each category has its own component; IDs restart.
    EXPECT_EQ(CountComponents(p.out.text), 2);
    EXPECT_NE(p.out.text.find("// Done! //\n"), std::string::npos);
}

TEST(RunCollect, HostAgentServiceChoosesThePathTable) {
    const std::string cpus =
        "table 4\nrecord\nu32 0 0\ntext 8 \"CPU\"\nu32 264 100\n"
        "table 11\nrecord\nu32 0 0\nu8 4 2\nu32 5 256\n";
    // tables at legacy or host-agent paths, services present, CPU group expected
    struct { const char* label; std::string fixture; bool cpuGroup; } rows[] = {
        {"older agents, legacy paths", "older\nservice HVXMgmt\n" + cpus, true},
        {"host agent, host paths", "service HvMgHost\n" + cpus, true},
        {"no host agent, host paths", "service HVXMgmt\n" + cpus, false},
    };
    for (auto& r : rows) {
        FakeHost p;
        p.Agents(r.fixture);
        ASSERT_EQ(p.Run({"/SE"}), 0) << r.label;
        EXPECT_EQ(p.out.text.find("\"HALVEX CPU\"") != std::string::npos, r.cpuGroup) << r.label;
    }
}

// The early-agent flag, set from the software version table at start-up,
// reaches the drive array collector.
TEST(RunCollect, EarlyAgentFlagFromTheSoftwareVersionTable) {
    const struct { const char* versions; const char* golden; } rows[] = {
        {"software/early.fix", "drivearray/array-early.plain.mif"},
        {"software/versions.fix", "drivearray/array.plain.mif"},
    };
    for (auto& r : rows) {
        FakeHost p;
        p.Agents(Fixture({"drivearray/array.fix", r.versions}));
        p.AddService("HvMgHost");
        ASSERT_EQ(p.Run({"/I"}), 0) << r.versions;
        std::string want = ReadFile(TestsDir() + "/golden/" + r.golden);
        ASSERT_FALSE(want.empty()) << r.golden;
        EXPECT_EQ(p.out.text, want + "// Done! //\n") << r.versions;
    }
}

TEST(RunCollect, ServerModeIdeOrMonitorAloneCollectsNothing) {
    for (const char* sw : {"/IDE", "/MON"}) {
        FakeHost p;
        SampleServer(p);
        EXPECT_EQ(p.Run({sw}), 0);
        EXPECT_EQ(p.console.text, kBanner);
        EXPECT_EQ(p.out.text, "");
    }
}

TEST(RunCollect, DesktopModeRunsAllTenSteps) {
    FakeHost p;
    p.loadable_hci.insert("HVXHCI");
    EXPECT_EQ(p.Run({}), 0);
    const std::string& c = p.console.text;
    size_t n = 0;
    for (size_t at = c.find("Not available...."); at != std::string::npos;
         at = c.find("Not available....", at + 1))
        ++n;
    EXPECT_GE(n, 6u);
    for (const char* row : {"Collecting IDE hard drive data...", "Collecting video monitor data...",
                            "Collecting Cluster Information...", "Collecting Remote Pervue Data..."})
        EXPECT_NE(c.find(row), std::string::npos) << row;
    size_t done = 0;
    for (size_t at = c.find("done.\n"); at != std::string::npos; at = c.find("done.\n", at + 1)) ++done;
    EXPECT_EQ(done, 10u);
    // The steps in their order, which is also the order of the /M files.
    const char* order[] = {
        "Collecting Standard Equipment data...", "Collecting IDE hard drive data...",
        "Collecting video monitor data...",      "Collecting Health data...",
        "Collecting TRX data...",                "Collecting Storage System data...",
        "Collecting SCSI data...",               "Collecting Software Version data...",
        "Collecting Remote Pervue Data...",      "Collecting Cluster Information...",
    };
    size_t at = 0;
    for (const char* row : order) {
        size_t found = c.find(row, at);
        ASSERT_NE(found, std::string::npos) << row << " after the step before it";
        at = found;
    }
}

TEST(RunCollect, SingleOutputFile) {
    FakeHost p;
    SampleServer(p);
    EXPECT_EQ(p.Run({"/SE", "/F", "inv.mif"}), 0);
    EXPECT_NE(p.console.text.find("Output file=inv.mif\n"), std::string::npos);
    ASSERT_EQ(p.files.count("inv.mif"), 1u);
    EXPECT_EQ(p.out.text, "");
    EXPECT_TRUE(CheckMif(p.files["inv.mif"]).empty()) << JoinProblems(CheckMif(p.files["inv.mif"]));
    EXPECT_TRUE(p.removed.empty());
}

TEST(RunCollect, OutputFileThatCannotBeOpened) {
    FakeHost p;
    SampleServer(p);
    p.unopenable.insert("x:\\no\\inv.mif");
    EXPECT_EQ(p.Run({"/F", "x:\\no\\inv.mif"}), 1);
    EXPECT_EQ(p.console.text, std::string(kBanner) +
                                  "Output file=x:\\no\\inv.mif\nERROR: Unable to open output file.\n");
}

TEST(RunCollect, FileNamesLongerThan255Characters) {
    std::string name255(251, 'a');
    name255 += ".MIF";
    std::string name256 = "b" + name255;
    struct { const char* label; std::vector<std::string> args; std::map<std::string, std::string> env;
             std::map<std::string, std::map<std::string, std::string>> ini; int exit; } rows[] = {
        {"255 characters", {"/F", name255}, {}, {}, 0},
        {"256 characters", {"/F", name256}, {}, {}, 1},
        {"after the SMS 2.0 directory", {"/SMS20", "/F", name255}, {{"windir", "C:\\WINDOWS"}}, {}, 1},
        {"after the SMS.INI directory", {"/SMS", "/M"}, {},
         {{"C:\\SMS.INI", {{"MachineISVMIFPath", std::string(250, 'd')}}}}, 1},
    };
    for (auto& r : rows) {
        FakeHost p;
        SampleServer(p);
        p.env = r.env;
        p.ini = r.ini;
        EXPECT_EQ(p.Run(r.args), r.exit) << r.label;
        if (r.exit) {
            EXPECT_TRUE(p.opened.empty()) << r.label;
            EXPECT_NE(p.console.text.find("ERROR: Unable to open output file.\n"), std::string::npos) << r.label;
            EXPECT_EQ(p.console.text.find("Collecting"), std::string::npos) << r.label;
        }
    }
    // A directory that leaves room for HALVEX9.MIF but not for HALVEX10.MIF:
    // the rotation stops with the open error, the files so far stay.
    FakeHost p;
    SampleServer(p);
    std::string dir(255 - 12, 'd');   // dir + "\HALVEX0.MIF" = 255
    p.ini["C:\\SMS.INI"]["MachineISVMIFPath"] = dir;
    EXPECT_EQ(p.Run({"/SMS", "/M"}), 1);
    EXPECT_EQ(p.opened.back(), dir + "\\HALVEX9.$$$");
    EXPECT_TRUE(EndsWith(p.console.text, "\nERROR: Unable to open output file.\n")) << p.console.text;
    EXPECT_EQ(p.files.count(dir + "\\HALVEX0.MIF"), 1u);
}

// Names of the files a run leaves, without the directory.
std::set<std::string> Left(const FakeHost& p, const std::string& dir) {
    std::set<std::string> names;
    for (auto& [name, text] : p.files) {
        EXPECT_EQ(name.rfind(dir, 0), 0u) << name;
        names.insert(name.substr(dir.size()));
    }
    return names;
}

TEST(RunCollect, MultiFileAndSmsDirectories) {
    struct Row {
        const char* label;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::map<std::string, std::map<std::string, std::string>> ini;
        const char* dir;          // where the files land
        const char* iniFile;      // SMS.INI read, or ""
    } rows[] = {
        {"/M", {"/M"}, {}, {}, "", ""},
        {"/SMS /M, SMS.INI on C:", {"/SMS", "/M"}, {},
         {{"C:\\SMS.INI", {{"MachineISVMIFPath", "D:\\SMS\\NOID"}}}}, "D:\\SMS\\NOID\\", "C:\\SMS.INI"},
        {"/SMS /M, OS set: SMS.INI on SystemDrive", {"/SMS", "/M"},
         {{"OS", "Windows_NT"}, {"SystemDrive", "E:"}},
         {{"E:\\SMS.INI", {{"MachineISVMIFPath", "E:\\NOID"}}}}, "E:\\NOID\\", "E:\\SMS.INI"},
        {"/SMS /M, SMS.INI missing", {"/SMS", "/M"}, {}, {}, "C:\\MS\\SMS\\NOIDMIFS\\", "C:\\SMS.INI"},
        {"/SMS /M, SMS.INI without the key", {"/SMS", "/M"}, {},
         {{"C:\\SMS.INI", {{"Other", "X"}}}}, "C:\\MS\\SMS\\NOIDMIFS\\", "C:\\SMS.INI"},
        {"/SMS20 /M", {"/SMS20", "/M"}, {{"windir", "C:\\WINNT"}}, {}, "C:\\WINNT\\MS\\SMS\\NOIDMIFS\\", ""},
    };
    for (auto& r : rows) {
        SCOPED_TRACE(r.label);
        FakeHost p;
        SampleServer(p);
        p.env = r.env;
        p.ini = r.ini;
        ASSERT_EQ(p.Run(r.args), 0);
        // Standard equipment, drive array, storage and software versions
        // wrote data; the other steps' files are gone, and so is number 10.
        EXPECT_EQ(Left(p, r.dir),
                  (std::set<std::string>{"HALVEX0.MIF", "HALVEX4.MIF", "HALVEX5.MIF", "HALVEX7.MIF"}));
        ASSERT_EQ(p.opened.size(), 11u);
        EXPECT_EQ(p.opened.back(), std::string(r.dir) + "HALVEX10.$$$");
        EXPECT_EQ(p.removed.back(), std::string(r.dir) + "HALVEX10.MIF");
        if (*r.iniFile) {
            EXPECT_EQ(p.ini_reads, std::vector<std::string>{r.iniFile});
        } else {
            EXPECT_TRUE(p.ini_reads.empty());
        }
        EXPECT_EQ(p.console.text.find("Output file="), std::string::npos);
        for (auto& [name, text] : p.files) {
            EXPECT_TRUE(CheckMif(text).empty()) << name << "\n" << JoinProblems(CheckMif(text));
            EXPECT_EQ(CountComponents(text), 1) << name;
        }
        // Which category lands in which file.
        const std::pair<const char*, const char*> holds[] = {
            {"HALVEX0.MIF", "NAME = \"HALVEX CPU\""},
            {"HALVEX4.MIF", "NAME = \"HALVEX DRIVE ARRAY CONTROLLER\""},
            {"HALVEX5.MIF", "NAME = \"HALVEX STORAGE SYSTEM\""},
            {"HALVEX7.MIF", "NAME = \"HALVEX SOFTWARE VERSIONS\""},
        };
        for (const auto& [file, group] : holds) {
            const std::string& text = p.files[std::string(r.dir) + file];
            EXPECT_NE(text.find(group), std::string::npos) << file << " lacks " << group;
        }
    }
}

// In /M mode each step writes its own numbered file: which category, by
// the line its step begins with, writes which file.
TEST(RunCategory, EachCategoryWritesItsNumberedFile) {
    const std::pair<const char*, const char*> want[] = {
        {"HALVEX0.MIF", "Collecting Standard Equipment data..."},
        {"HALVEX1.MIF", "Collecting IDE hard drive data..."},
        {"HALVEX2.MIF", "Collecting video monitor data..."},
        {"HALVEX3.MIF", "Collecting Health data..."},
        {"HALVEX4.MIF", "Collecting TRX data..."},
        {"HALVEX5.MIF", "Collecting Storage System data..."},
        {"HALVEX6.MIF", "Collecting SCSI data..."},
        {"HALVEX7.MIF", "Collecting Software Version data..."},
        {"HALVEX8.MIF", "Collecting Remote Pervue Data..."},
        {"HALVEX9.MIF", "Collecting Cluster Information..."},
    };
    ASSERT_EQ(kSteps, 10);
    for (bool desktop : {false, true}) {
        SCOPED_TRACE(desktop ? "desktop" : "server");
        FakeHost p;
        if (desktop) p.loadable_hci.insert("HVXHCI");
        collect::Run run;
        run.console = &p.console;
        run.agents = &p.tables;
        run.multi_file = true;
        Driver driver(run, p);
        driver.file_name = "HALVEX0.MIF";
        ASSERT_TRUE(driver.OpenOutput());
        for (int i = 0; i < kSteps; ++i) {
            const size_t before = p.console.text.size();
            const std::string file = driver.file_name;
            ASSERT_EQ(driver.RunCategory(kMaskDefault, i + 1, kCollectors[i], desktop), kStepOk);
            EXPECT_EQ(file, want[i].first) << i;
            EXPECT_EQ(p.console.text.substr(before, std::strlen(want[i].second)), want[i].second) << file;
        }
        EXPECT_EQ(driver.file_name, "HALVEX10.MIF");
    }
}

TEST(RunCollect, SmsWithoutMultiFileOrFileFailsBeforeAnyStep) {
    for (const char* sms : {"/SMS", "/SMS20"}) {
        FakeHost p;
        SampleServer(p);
        p.env["windir"] = "C:\\WINDOWS";
        EXPECT_EQ(p.Run({sms}), 1) << sms;
        EXPECT_EQ(p.console.text.find("Collecting"), std::string::npos) << sms;
        EXPECT_NE(p.console.text.find("Output file="), std::string::npos) << sms;
        EXPECT_NE(p.console.text.find("\\\nERROR: Unable to open output file.\n"), std::string::npos) << sms;
    }
}

TEST(RunCollect, SmsWithAFileName) {
    FakeHost p;
    SampleServer(p);
    p.env["windir"] = "C:\\WINDOWS";
    EXPECT_EQ(p.Run({"/SMS20", "/F", "inv.mif", "/SE"}), 0);
    EXPECT_NE(p.console.text.find("Output file=C:\\WINDOWS\\MS\\SMS\\NOIDMIFS\\inv.mif\n"), std::string::npos);
    EXPECT_EQ(p.files.count("C:\\WINDOWS\\MS\\SMS\\NOIDMIFS\\inv.mif"), 1u);
}

TEST(RunCollect, MultiFileReplacesTheNamedFile) {
    FakeHost p;
    SampleServer(p);
    EXPECT_EQ(p.Run({"/F", "inv.mif", "/M", "/SE"}), 0);
    EXPECT_EQ(p.files.count("inv.mif"), 0u);
    EXPECT_EQ(Left(p, ""), std::set<std::string>{"HALVEX0.MIF"});
}

TEST(RunCollect, NumberedFileThatCannotBeCreated) {
    FakeHost p;
    SampleServer(p);
    p.unopenable.insert("HALVEX3.MIF");
    EXPECT_EQ(p.Run({"/M"}), 1);
    EXPECT_EQ(Left(p, ""), std::set<std::string>{"HALVEX0.MIF"});
    EXPECT_TRUE(EndsWith(p.console.text, "\nERROR: Unable to open output file.\n")) << p.console.text;
    EXPECT_EQ(p.console.text.find("Collecting Health"), std::string::npos);
}

// Every file a run leaves is one whole component, in every dialect and
// with or without the standard equipment category. (A plain run of several
// categories into one file holds one component per category.)
TEST(RunCollect, EveryFileIsOneWholeComponent) {
    struct { std::vector<std::string> args; } rows[] = {
        {{"/M"}}, {{"/M", "/TPEM"}}, {{"/M", "/TPEM2"}},
        {{"/M", "/TPEM", "/SW", "/I"}}, {{"/M", "/TPEM2", "/SS"}},
        {{"/F", "x.mif", "/SE"}}, {{"/F", "x.mif", "/SW"}}, {{"/F", "x.mif", "/TPEM"}}, {{"/F", "x.mif", "/TPEM2"}},
        {{"/F", "x.mif", "/TPEM", "/SW"}}, {{"/F", "x.mif", "/TPEM2", "/SS", "/I"}},
        {{"/F", "x.mif", "/TPEM", "/SE", "/SW"}},
    };
    for (auto& r : rows) {
        std::string label;
        for (auto& a : r.args) label += a + " ";
        FakeHost p;
        SampleServer(p);
        ASSERT_EQ(p.Run(r.args), 0) << label;
        ASSERT_FALSE(p.files.empty()) << label;
        for (auto& [name, text] : p.files) {
            EXPECT_TRUE(CheckMif(text).empty()) << label << name << "\n" << JoinProblems(CheckMif(text)) << text;
            EXPECT_EQ(CountComponents(text), 1) << label << name;
        }
    }
}

TEST(RunCollect, TpemRunHasOneComponentAndRunningGroupIds) {
    FakeHost p;
    SampleServer(p);
    ASSERT_EQ(p.Run({"/TPEM", "/SE", "/SW"}), 0);
    const std::string& m = p.out.text;
    EXPECT_EQ(CountComponents(m), 1);
    EXPECT_EQ(m.substr(m.size() - 14), "End Component\n");
    EXPECT_EQ(m.find("End Component"), m.size() - 14);
    EXPECT_TRUE(CheckMif(m).empty()) << JoinProblems(CheckMif(m));
}

TEST(RunCollect, PlainMultiFileOutputIsWhatTheCollectorWrote) {
    // In the plain dialect the driver adds only "// Done! //" to a file.
    FakeHost p;
    SampleServer(p);
    ASSERT_EQ(p.Run({"/M", "/SE"}), 0);
    FakeHost q;
    SampleServer(q);
    ASSERT_EQ(q.Run({"/SE"}), 0);
    EXPECT_EQ(p.files["HALVEX0.MIF"], q.out.text);
}

}  // namespace
}  // namespace collect::test
