#include <gtest/gtest.h>

#include "collect/collectors.h"
#include "collect/softwarerecord.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using test::kDialectName;

// The early-agent rule over the software version table of a run's agents.
bool EarlyAgentsOf(test::TestRun& t) {
    RecordTable versions;
    EXPECT_EQ(QueryAgentTable(t.run, kSoftwareVersionTable, versions), kStatusOk);
    return EarlyAgents(versions);
}

TEST(SoftwareVersions, GoldenOutputPerFixtureAndDialect) {
    struct {
        const char* fixture;   // fixtures/software/<name>.fix, golden/software/<name>.*
        bool early;            // the table names early agents
        int groups;
    } rows[] = {
        {"versions", false, 3},
        {"early", true, 1},
    };
    for (const auto& r : rows) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(r.fixture) + "." + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.AgentsFile(std::string("fixtures/software/") + r.fixture + ".fix");
            t.run.group_id = d == kPlain ? 1 : 30;
            EXPECT_EQ(CollectSoftwareVersions(t.run), 0);
            EXPECT_EQ(EarlyAgentsOf(t), r.early);
            EXPECT_EQ(t.run.group_id, (d == kPlain ? 1 : 30) + r.groups);
            test::ExpectGolden(t.mif.text, std::string("software/") + r.fixture + "." +
                                                  kDialectName[d] + ".mif");
            test::ExpectCategoryWellFormed(t.mif.text, d);
            EXPECT_EQ(t.console.text, "");
        }
    }
}

// The start-up settles the flag; the collector leaves it as it is.
TEST(SoftwareVersions, EarlyAgentFlagIsLeftAsItIs) {
    for (const char* fixture : {"versions", "early"}) {
        for (bool flag : {false, true}) {
            test::TestRun t;
            t.AgentsFile(std::string("fixtures/software/") + fixture + ".fix");
            t.run.early_agent = flag;
            EXPECT_EQ(CollectSoftwareVersions(t.run), 0);
            EXPECT_EQ(t.run.early_agent, flag) << fixture;
        }
    }
}

TEST(EarlyAgentRule, OneRecord) {
    struct {
        int type;
        const char* name;
        const char* version;
        bool early;
    } rows[] = {
        {2, "HVXMGMT.EXE", "3.40", true},
        {2, "HVXMGMT.EXE", "3.4", true},       // its end comes first
        {2, "HVXMGMT.EXE", "3.", true},
        {2, "HVXMGMT.EXE", "", true},
        {2, "HVXMGMT.EXE", "3.39", true},
        {2, "HVXMGMT.EXE", "3.3Z", true},
        {2, "HVXMGMT.EXE", "2.10", true},
        {2, "HVXMGMT.EXE", "10.0", true},      // compared as text
        {2, "HVXMGMT.EXE", "3.40b", true},     // four characters compared
        {2, "HVXMGMT.EXE", "3.401", true},
        {2, "HVXMGMT.EXE", "3.41", false},
        {2, "HVXMGMT.EXE", "3.5", false},
        {2, "HVXMGMT.EXE", "4.00", false},
        // Letters, "_" and "[" sort after the digits in either case.
        {2, "HVXMGMT.EXE", "3.4a", false},
        {2, "HVXMGMT.EXE", "3.4A", false},
        {2, "HVXMGMT.EXE", "3.4_", false},
        {2, "HVXMGMT.EXE", "3.4[", false},
        {2, "HVXMGMT.EXE", "3_40", false},
        {2, "hvxmgmt.exe", "3.00", true},
        {2, "hvxmgmt.exe", "3.2A", true},
        {2, "HvxMgmt.Exe", "3.40", true},
        {2, "HVXMGMT.EXE.OLD", "3.00", true},  // the first 11 characters
        {2, "HVXMGMT.EX", "3.00", false},
        {2, "HVXMGMT", "3.00", false},
        {2, "HVXMGMT_EXE", "3.00", false},
        {2, "HVXMGM_.EXE", "3.00", false},
        {2, "HVXMGM[.EXE", "3.00", false},
        {2, "HVXHCI.DLL", "3.00", false},
        {3, "HVXMGMT.EXE", "3.00", false},     // not a reported record
        {1, "HVXMGMT.EXE", "3.00", false},
        {0, "HVXMGMT.EXE", "3.00", false},
    };
    for (const auto& r : rows) {
        test::TestRun t;
        t.Agents("table 75\nrecord 530\nu8 4 " + std::to_string(r.type) + "\ntext 6 \"" + r.name +
                 "\"\ntext 522 \"" + r.version + "\"\n");
        RecordTable versions;
        ASSERT_EQ(QueryAgentTable(t.run, kSoftwareVersionTable, versions), kStatusOk);
        EXPECT_EQ(IsEarlyAgentRecord(versions.Record(0)), r.early)
            << r.name << " " << r.version << " type " << r.type;
        EXPECT_EQ(EarlyAgents(versions), r.early) << r.name << " " << r.version;
    }
}

TEST(EarlyAgentRule, AnyRecordOfTheTable) {
    struct {
        const char* records;
        bool early;
    } rows[] = {
        {"", false},
        {"record\nu8 4 2\ntext 6 \"HVXHOST.EXE\"\ntext 522 \"3.00\"\n"
         "record\nu8 4 2\ntext 6 \"HVXMGMT.EXE\"\ntext 522 \"2.10\"\n", true},
        {"record\nu8 4 2\ntext 6 \"HVXMGMT.EXE\"\ntext 522 \"4.00\"\n"
         "record\nu8 4 3\ntext 6 \"HVXMGMT.EXE\"\ntext 522 \"3.00\"\n", false},
        // A record too short for the version: the version reads as "".
        {"record\nu8 4 2\ntext 6 \"HVXMGMT.EXE\"\n", true},
        // Too short for the name.
        {"record 8\nu8 4 2\ntext 6 \"HVXMGMT.EXE\"\n", false},
    };
    for (const auto& r : rows) {
        test::TestRun t;
        t.Agents(std::string("table 75\n") + r.records);
        EXPECT_EQ(EarlyAgentsOf(t), r.early) << r.records;
    }
}

TEST(SoftwareVersions, OnlyUnreportedRecordsGiveAnEmptyComponent) {
    test::TestRun t;
    t.Agents("table 75\nrecord 530\nu8 4 1\ntext 6 \"HVXMGMT.EXE\"\ntext 522 \"3.00\"\n"
             "record 530\nu8 4 1\n");
    EXPECT_EQ(CollectSoftwareVersions(t.run), 0);
    EXPECT_EQ(t.mif.text,
              "\nStart Component\n\tNAME = \"WORKSTATION\"\n\n// Halvex Software Versions //\n"
              "End Component\n");
    EXPECT_FALSE(EarlyAgentsOf(t));
    EXPECT_EQ(t.run.group_id, 1);
}

TEST(SoftwareVersions, UnreadableTable) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        test::TestRun t(static_cast<Dialect>(d));
        t.Agents("fail 75 1018\n");
        EXPECT_EQ(CollectSoftwareVersions(t.run), 1018);
        EXPECT_EQ(t.mif.text, "\n// Software Version Information Not Available //\n");
        EXPECT_EQ(t.console.text, "no Software Versions found...");
        // A following line (the run's final End Component) stays outside
        // the comment.
        std::string file = "\nStart Component\n\tNAME = \"W\"\n" + t.mif.text + "End Component\n";
        EXPECT_EQ(test::CheckMif(file), std::vector<std::string>{});
    }
}

TEST(SoftwareVersions, TruncatedRecordsAreReadWithinTheirBounds) {
    for (int size : {0, 4, 5, 6, 17, 132, 133, 200, 521, 522, 523}) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents("table 75\nrecord " + std::to_string(size) + "\nfill 0 " +
                     std::to_string(size) + " 2\n");
            EXPECT_EQ(CollectSoftwareVersions(t.run), 0) << "size " << size;
            EXPECT_EQ(t.run.group_id, size > 4 ? 2 : 1) << "size " << size;
            test::ExpectCategoryWellFormed(t.mif.text, d);
        }
    }
}

// The sample machines of the README give well-formed output.
TEST(SoftwareVersions, SampleMachines) {
    for (const char* machine : {"server", "large-server"}) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(machine) + " " + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.AgentsFile(std::string("../../samples/") + machine + "/software.fix");
            EXPECT_EQ(CollectSoftwareVersions(t.run), 0);
            EXPECT_GT(t.run.group_id, 1);
            test::ExpectCategoryWellFormed(t.mif.text, d);
            // The large sample runs agents of version 3.40.
            EXPECT_EQ(EarlyAgentsOf(t), std::string(machine) == "large-server");
        }
    }
}

}  // namespace
}  // namespace collect
