#include <gtest/gtest.h>

#include <string>

#include "collect/collectors.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using test::kDialectName;

std::string Fixture(const char* name) {
    return test::ReadFile(test::TestsDir() + "/fixtures/cluster/" + name);
}

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(Cluster, GoldenOutputs) {
    struct Case {
        const char* name;     // fixtures/cluster/<name>.fix, golden cluster/<name>.<dialect>.mif
        int status;
    } cases[] = {
        {"server", 0},
        {"partial", 2},
    };
    for (const Case& c : cases) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(c.name) + " " + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents(Fixture((std::string(c.name) + ".fix").c_str()));
            t.run.group_id = 20;
            EXPECT_EQ(CollectCluster(t.run), c.status);
            test::ExpectGolden(t.mif.text, std::string("cluster/") + c.name + "." +
                                                  kDialectName[d] + ".mif");
            test::ExpectCategoryWellFormed(t.mif.text, d, c.status);
            EXPECT_EQ(t.console.text, "");
            EXPECT_EQ(t.run.component_open, false);
        }
    }
}

TEST(Cluster, InformationMissingOrEmptyIsNotAvailable) {
    struct Row {
        const char* fixture;
        int status;
    } rows[] = {{"", 2}, {"fail 99 5", 5}, {"empty 99\ntable 109\nrecord\nu8 2 1\n", 259}};
    for (const Row& r : rows) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents(r.fixture);
            EXPECT_EQ(CollectCluster(t.run), r.status) << "'" << r.fixture << "'";
            EXPECT_EQ(t.mif.text, "// Cluster Information Not Available //\n");
            EXPECT_EQ(t.console.text, "// Cluster Information Not Available //\n");
        }
    }
}

// The FCA array controller is data item 105 of the older agents and 106
// of the host agents.
TEST(Cluster, ControllerIndexFollowsTheAgentGeneration) {
    const char* controller = "record\nu8 2 6\nu8 3 2\ntext 5 \"1.90\"\ntext 32 \"CTL-OLD\"\n";
    for (bool older : {false, true}) {
        test::TestRun t;
        t.Agents(std::string(older ? "older\n" : "") + "table 99\nrecord\ntext 0 \"C\"\n" +
                 "table " + (older ? "105\n" : "106\n") + controller);
        EXPECT_EQ(CollectCluster(t.run), 2) << older;   // no physical drive table
        EXPECT_NE(t.mif.text.find("VALUE = \"CTL-OLD\""), std::string::npos) << older;
    }
}

TEST(Cluster, LogicalDriveCodes) {
    struct Row {
        int fault, accel;
        const char* ftText;
        const char* ftType;
        const char* accelText;
    } rows[] = {
        {2, 3, "None", "STRING(24)", "Enabled"},
        {3, 4, "Mirroring", "STRING(24)", "Disabled"},
        {4, 2, "RAID 4 - Parity Shield", "STRING(48)", "Unavailable"},
        {5, 5, "RAID 5 - Distributed Parity Shield", "STRING(48)", "Unavailable"},
        {7, 0, "Unknown", "STRING(14)", "Unavailable"},
        {1, 255, "Unknown", "STRING(14)", "Unavailable"},
    };
    for (const Row& r : rows) {
        test::TestRun t(kTpem2);
        t.Agents("table 99\nrecord\ntext 0 \"C\"\ntable 107\nrecord 64\nu8 3 " +
                 std::to_string(r.fault) + "\nu8 6 " + std::to_string(r.accel) + "\n");
        CollectCluster(t.run);
        std::string row = "fault " + std::to_string(r.fault);
        EXPECT_NE(t.mif.text.find(std::string("NAME = \"Fault_Tolerance\"\n\t\t\tID = 3\n\t\t\tTYPE = ") +
                                  r.ftType + "\n\t\t\tVALUE = \"" + r.ftText + "\""),
                  std::string::npos)
            << row;
        EXPECT_NE(t.mif.text.find(std::string("NAME = \"Accelerator_State\"\n\t\t\tID = 6\n"
                                              "\t\t\tTYPE = STRING(16)\n\t\t\tVALUE = \"") +
                                  r.accelText + "\""),
                  std::string::npos)
            << row;
        EXPECT_EQ(Count(t.mif.text, "Physical_Drv_IDs"), 0u) << row;
    }
}

TEST(Cluster, HostAdapterModels) {
    struct Row {
        int code;
        const char* type;
    } rows[] = {{2, "STRING(72)"}, {3, "STRING(72)"}, {4, "STRING(72)"}, {5, "STRING(48)"},
                {0, "STRING(48)"}};
    for (const Row& r : rows) {
        test::TestRun t;
        t.Agents("table 99\nrecord\ntext 0 \"C\"\ntable 111\nrecord\nu8 5 " +
                 std::to_string(r.code) + "\n");
        CollectCluster(t.run);
        size_t at = t.mif.text.find("HALVEX FCA HOST CONTROLLER");
        ASSERT_NE(at, std::string::npos) << r.code;
        size_t type = t.mif.text.find("TYPE = ", at);
        EXPECT_EQ(t.mif.text.substr(type + 7, t.mif.text.find('\n', type) - type - 7), r.type)
            << r.code;
        bool unknown = t.mif.text.find("VALUE = \"Unknown\"", at) != std::string::npos;
        EXPECT_EQ(unknown, r.code < 2 || r.code > 4) << r.code;
    }
}

TEST(Cluster, DriveSizes) {
    struct Row {
        uint32_t mb;
        const char* text;
    } rows[] = {{0, "0 MB"}, {999, "999 MB"}, {1000, "1.00 GB"}, {4096, "4.10 GB"},
                {18200, "18.20 GB"}, {100000, "100.00 GB"}};
    for (const Row& r : rows) {
        test::TestRun t;
        t.Agents("table 99\nrecord\ntext 0 \"C\"\ntable 107\nrecord\nu32 12 " +
                 std::to_string(r.mb) + "\ntable 109\nrecord\nu32 127 " + std::to_string(r.mb) +
                 "\n");
        EXPECT_EQ(CollectCluster(t.run), 0);
        EXPECT_EQ(Count(t.mif.text, std::string("VALUE = \"") + r.text + "\""), 2u) << r.mb;
    }
}

// A count byte past the record end lists only the IDs the record holds.
TEST(Cluster, DriveListEndsWithTheRecord) {
    test::TestRun t;
    t.Agents("table 99\nrecord\ntext 0 \"C\"\ntable 107\nrecord 57\nu8 54 9\nhex 55 04 05\n");
    CollectCluster(t.run);
    EXPECT_NE(t.mif.text.find("NAME = \"Physical Drive IDs\"\n\t\t\tID = 5\n"
                              "\t\t\tTYPE = STRING(10)\n\t\t\tVALUE = \"4,5\""),
              std::string::npos)
        << t.mif.text;
}

// Records shorter than their layouts, in every table, read nothing past
// their end.
TEST(Cluster, TruncatedRecords) {
    for (int size : {0, 1, 3, 6, 13, 55, 60, 128, 160, 300, 520}) {
        std::string fx;
        for (int table : {99, 100, 102, 106, 111, 107, 109})
            fx += "table " + std::to_string(table) + "\nrecord " + std::to_string(size) +
                  "\nfill 0 " + std::to_string(size) + " 0x33\n";
        for (int d = kPlain; d <= kTpem2; ++d) {
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents(fx);
            EXPECT_EQ(CollectCluster(t.run), 0) << size;
        }
    }
}

}  // namespace
}  // namespace collect
