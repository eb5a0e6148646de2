#include <gtest/gtest.h>

#include "collect/collectors.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"
#include "server/drivearray.h"

namespace collect {
namespace {

using test::kDialectName;

// Whole-category output per fixture and dialect, against golden files.
TEST(DriveArray, GoldenOutputPerFixtureAndDialect) {
    struct {
        const char* fixture;   // fixtures/drivearray/<name>.fix
        bool early_agent;
        int status;            // expected result
        const char* golden;    // golden/drivearray/<name>.<dialect>.mif
    } rows[] = {
        {"array", false, 0, "array"},
        {"array", true, 0, "array-early"},
        {"nological", false, 0, "nological"},
        {"nophysical", false, 2, "nophysical"},
        {"nocontrollers", false, 0, "nocontrollers"},
    };
    for (const auto& r : rows) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(r.golden) + "." + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.AgentsFile(std::string("fixtures/drivearray/") + r.fixture + ".fix");
            t.run.early_agent = r.early_agent;
            t.run.group_id = 1;
            EXPECT_EQ(CollectDriveArray(t.run), r.status);
            test::ExpectGolden(t.mif.text, std::string("drivearray/") + r.golden + "." +
                                                  kDialectName[d] + ".mif");
            test::ExpectCategoryWellFormed(t.mif.text, d);
            EXPECT_EQ(t.console.text, "");
        }
    }
}

TEST(DriveArray, MissingControllerTableWritesOnlyTheNote) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        test::TestRun t(static_cast<Dialect>(d));
        t.Agents("fail 24 1016\n");
        t.run.group_id = 7;
        EXPECT_EQ(CollectDriveArray(t.run), 1016) << kDialectName[d];
        EXPECT_EQ(t.mif.text, "\n// TRX Controller Information Not Available //\n") << kDialectName[d];
        EXPECT_EQ(t.console.text, "\n// TRX Controller Information Not Available //\n") << kDialectName[d];
        EXPECT_EQ(t.run.group_id, 7) << kDialectName[d];
        EXPECT_EQ(t.tables.reads, 1) << kDialectName[d];
        test::ExpectCategoryWellFormed(t.mif.text, d);
    }
}

TEST(DriveArray, GroupIdsRunOnInTheTpemDialects) {
    test::TestRun t(kTpem);
    t.AgentsFile("fixtures/drivearray/array.fix");
    t.run.group_id = 12;
    EXPECT_EQ(CollectDriveArray(t.run), 0);
    EXPECT_EQ(t.run.group_id, 12 + 3 + 4 + 3);
    EXPECT_NE(t.mif.text.find("\t\tID = 12\n\t\tCLASS = \"HALVEX/TRXCNTLR/1.1\""), std::string::npos);
    EXPECT_EQ(t.mif.text.find("Start Component"), std::string::npos);
}

TEST(DriveArray, OlderAgentsReadTheLegacyPaths) {
    test::TestRun t;
    t.Agents("older\ntable 24\nrecord 9\nu8 1 2\nu8 8 6\nempty 26\nempty 28\n");
    EXPECT_EQ(CollectDriveArray(t.run), 0);
    EXPECT_NE(t.mif.text.find("VALUE = 6\n"), std::string::npos);
}

TEST(DriveArray, ControllerModelNames) {
    struct { int code; const char* name; } rows[] = {
        {0, "Unknown"},
        {1, "Unknown"},
        {2, "Halvex DA-110 EISA Array Controller"},
        {3, "Halvex DA-120 EISA Array Controller"},
        {4, "Halvex DA-130 EISA Array Controller"},
        {5, "Halvex DA-140 EISA Array Controller"},
        {6, "Halvex DA-150 EISA Array Controller"},
        {7, "Halvex DA-210 PCI Array Controller"},
        {8, "Halvex DA-220 PCI Array Controller"},
        {9, "Halvex DA-230 PCI Array Controller"},
        {10, "Halvex DA-240 PCI Array Controller"},
        {11, "Halvex DA-250 PCI Wide Ultra Array Controller"},
        {12, "Halvex DA-260 PCI Dual Channel Array Controller"},   // one of the longest
        {13, "Halvex DA-310 Integrated Array Controller"},
        {14, "Halvex DA-320 Integrated Array Controller"},
        {15, "Halvex DA-410 PCI Ultra2 Array Controller"},
        {16, "Halvex DA-420 PCI Ultra2 Array Controller"},
        {17, "Halvex DA-430 PCI Ultra2 Cache Array Controller"},
        {18, "Halvex DA-510 64-bit PCI Array Controller"},
        {19, "Unknown"},
        {255, "Unknown"},
        {-1, "Unknown"},
    };
    for (const auto& r : rows) {
        std::string name = ControllerModelName(r.code);
        EXPECT_EQ(name, r.name) << "code " << r.code;
    }
}

TEST(DriveArray, FaultToleranceTextsPerDialect) {
    struct { int code; const char* plain; const char* tpem; } rows[] = {
        {1, nullptr, nullptr}, {2, "None", "None"}, {3, "Raid1", "RAID1"},
        {4, "Raid4", "RAID4"}, {5, "Raid5", "RAID5"}, {6, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        auto same = [](const char* a, const char* b) {
            return (!a && !b) || (a && b && std::string(a) == b);
        };
        EXPECT_TRUE(same(FaultToleranceText(r.code, kPlain), r.plain)) << "code " << r.code;
        EXPECT_TRUE(same(FaultToleranceText(r.code, kTpem), r.tpem)) << "code " << r.code;
        EXPECT_TRUE(same(FaultToleranceText(r.code, kTpem2), r.tpem)) << "code " << r.code;
    }
}

TEST(DriveArray, BayCorrectionOfEarlyAgents) {
    struct { int bay; bool early; int want; } rows[] = {
        {9, true, 3}, {9, false, 9}, {6, true, 6}, {7, true, 1}, {0, true, 0}, {255, true, 249},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CorrectedBay(r.bay, r.early), r.want) << "bay " << r.bay << " early " << r.early;
}

// Records shorter than their layouts, and texts without a NUL: every field
// beyond the record reads 0 or "", nothing is read past it (ASan watches).
TEST(DriveArray, TruncatedRecordsAreReadWithinTheirBounds) {
    for (int size : {0, 1, 2, 8, 9, 13, 14, 46, 49, 50, 51, 73, 216, 219, 227, 229, 230}) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            std::string fx;
            for (int table : {24, 26, 28})
                fx += "table " + std::to_string(table) + "\nrecord " + std::to_string(size) +
                      "\nfill 0 " + std::to_string(size) + " 65\n";
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents(fx);
            EXPECT_EQ(CollectDriveArray(t.run), 0) << "size " << size;
            EXPECT_EQ(t.run.group_id, 4) << "size " << size;
            test::ExpectCategoryWellFormed(t.mif.text, d);
        }
    }
}

// The sample machines of the README give well-formed output.
TEST(DriveArray, SampleMachines) {
    for (const char* machine : {"server", "large-server"}) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(machine) + " " + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.AgentsFile(std::string("../../samples/") + machine + "/drivearray.fix");
            t.run.early_agent = std::string(machine) == "large-server";
            EXPECT_EQ(CollectDriveArray(t.run), 0);
            EXPECT_GT(t.run.group_id, 1);
            test::ExpectCategoryWellFormed(t.mif.text, d);
        }
    }
}

}  // namespace
}  // namespace collect
