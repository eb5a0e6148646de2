#include <gtest/gtest.h>

#include "collect/collectors.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using test::kDialectName;

TEST(StorageSystems, GoldenOutputPerDialect) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        SCOPED_TRACE(kDialectName[d]);
        test::TestRun t(static_cast<Dialect>(d));
        t.AgentsFile("fixtures/storage/boxes.fix");
        t.run.group_id = d == kPlain ? 1 : 21;
        EXPECT_EQ(CollectStorageSystems(t.run), 0);
        test::ExpectGolden(t.mif.text, std::string("storage/boxes.") + kDialectName[d] + ".mif");
        test::ExpectCategoryWellFormed(t.mif.text, d);
        EXPECT_EQ(t.run.group_id, (d == kPlain ? 1 : 21) + 3);
        EXPECT_EQ(t.console.text, "");
    }
}

TEST(StorageSystems, UnreadableOrEmptyTable) {
    struct {
        const char* fixture;
        int dialect;
        int status;
        const char* mif;
        const char* console;
    } rows[] = {
        {"fail 46 5\n", kPlain, 5, "\n// Storage System Information Not Available //\n",
         "no Storage System found..."},
        {"", kTpem, 2, "\n// Storage System Information Not Available //\n",
         "no Storage System found..."},
        {"empty 46\n", kPlain, 0,
         "\nStart Component\n\tNAME = \"WORKSTATION\"\n\n// Halvex Storage System //\nEnd Component\n", ""},
        {"empty 46\n", kTpem2, 0, "\n// Halvex Storage System //\n", ""},
    };
    for (const auto& r : rows) {
        test::TestRun t(static_cast<Dialect>(r.dialect));
        t.Agents(r.fixture);
        EXPECT_EQ(CollectStorageSystems(t.run), r.status) << r.fixture << kDialectName[r.dialect];
        EXPECT_EQ(t.mif.text, r.mif) << r.fixture << kDialectName[r.dialect];
        EXPECT_EQ(t.console.text, r.console) << r.fixture << kDialectName[r.dialect];
        test::ExpectCategoryWellFormed(t.mif.text, r.dialect);
    }
}

TEST(StorageSystems, TruncatedRecordsAreReadWithinTheirBounds) {
    for (int size : {0, 1, 2, 3, 19, 20, 27, 28, 29}) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents("table 46\nrecord " + std::to_string(size) + "\nfill 0 " +
                     std::to_string(size) + " 66\n");
            EXPECT_EQ(CollectStorageSystems(t.run), 0) << "size " << size;
            test::ExpectCategoryWellFormed(t.mif.text, d);
        }
    }
}

// The sample machines of the README give well-formed output.
TEST(StorageSystems, SampleMachines) {
    for (const char* machine : {"server", "large-server"}) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(machine) + " " + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.AgentsFile(std::string("../../samples/") + machine + "/storage.fix");
            EXPECT_EQ(CollectStorageSystems(t.run), 0);
            EXPECT_GT(t.run.group_id, 1);
            test::ExpectCategoryWellFormed(t.mif.text, d);
        }
    }
}

}  // namespace
}  // namespace collect
