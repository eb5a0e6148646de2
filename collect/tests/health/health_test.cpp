#include <gtest/gtest.h>

#include <string>

#include "collect/collectors.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using test::kDialectName;

TEST(Health, GoldenOutputs) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        SCOPED_TRACE(kDialectName[d]);
        test::TestRun t(static_cast<Dialect>(d));
        t.AgentsFile("fixtures/health/server.fix");
        t.run.group_id = 7;   // the TPEM dialects number on from earlier categories
        EXPECT_EQ(CollectHealth(t.run), 0);
        test::ExpectGolden(t.mif.text, std::string("health/server.") + kDialectName[d] + ".mif");
        test::ExpectCategoryWellFormed(t.mif.text, d, 0);
        EXPECT_EQ(t.run.group_id, 8);
        EXPECT_EQ(t.console.text, "");
    }
}

TEST(Health, CodesAndAttributeNumbering) {
    struct Row {
        const char* fields;   // fixture lines of the ASR record
        const char* want;     // the attributes written
    } rows[] = {
        {"u8 0 2\nu8 19 3\nu32 25 2\ntext 29 \"12\"",
         "1:ASR Status=\"Not Available\"|2:ASR Reboot to=\"Halvex Utilities\"|"
         "3:Pager Status=\"Disabled\"|4:Pager number=\"12\"|"},
        {"u8 0 3\nu8 19 0\nu32 25 3",
         "1:ASR Status=\"Disabled\"|2:Pager Status=\"Enabled\"|3:Pager number=\"\"|"},
        {"u8 0 5\nu8 19 1\nu32 25 259",   // 0x103: the whole 32-bit field counts
         "1:ASR Status=\"Unknown\"|2:Pager Status=\"Unknown\"|3:Pager number=\"\"|"},
        {"u8 0 0\nu8 19 4\nu32 25 0x03000000",
         "1:ASR Status=\"Unknown\"|2:Pager Status=\"Unknown\"|3:Pager number=\"\"|"},
        // A record that ends before the pager fields.
        {"u8 0 4\nu8 19 2",
         "1:ASR Status=\"Enabled\"|2:ASR Reboot to=\"Operating System\"|"
         "3:Pager Status=\"Unknown\"|4:Pager number=\"\"|"},
    };
    for (const Row& r : rows) {
        test::TestRun t;
        t.Agents(std::string("table 52\nrecord\n") + r.fields + "\n");
        EXPECT_EQ(CollectHealth(t.run), 0) << r.fields;
        EXPECT_EQ(test::AttributeList(t.mif.text, false), r.want) << r.fields;
    }
}

TEST(Health, TableMissingOrEmptyIsNotAvailable) {
    struct Row {
        const char* fixture;
        int status;
    } rows[] = {
        {"", 2},
        {"fail 52 5", 5},
        {"empty 52", 259},
    };
    for (const Row& r : rows) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            test::TestRun t(static_cast<Dialect>(d));
            t.Agents(r.fixture);
            EXPECT_EQ(CollectHealth(t.run), r.status) << "'" << r.fixture << "'";
            EXPECT_EQ(t.mif.text,
                      "\n// Health Information Not Available //\n"
                      "\n// no Health subsystem found...\n")
                << "'" << r.fixture << "'";
            EXPECT_EQ(t.run.group_id, 1);
        }
    }
}

}  // namespace
}  // namespace collect
