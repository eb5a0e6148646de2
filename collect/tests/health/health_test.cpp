#include <gtest/gtest.h>

#include <string>

#include "collect/collectors.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using testkit::kDialectName;

TEST(Health, GoldenOutputs) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        SCOPED_TRACE(kDialectName[d]);
        testkit::TestRun t(static_cast<Dialect>(d));
        t.AgentsFile("fixtures/health/server.fix");
        t.run.groupId = 7;   // the TPEM dialects number on from earlier categories
        EXPECT_EQ(CollectHealth(t.run), 0);
        testkit::ExpectGolden(t.mif.text, std::string("health/server.") + kDialectName[d] + ".mif");
            testkit::ExpectCategoryWellFormed(t.mif.text, d, 0);
        EXPECT_EQ(t.run.groupId, 8);
        EXPECT_EQ(t.console.text, "");
    }
}

// The attribute lines of one run, as "id name value" lines.
std::string Attributes(const std::string& mif) {
    std::string out;
    size_t at = 0;
    while ((at = mif.find("\t\t\tNAME = \"", at)) != std::string::npos) {
        size_t n0 = at + 11, n1 = mif.find('"', n0);
        size_t i0 = mif.find("ID = ", n1) + 5, i1 = mif.find('\n', i0);
        size_t t0 = mif.find("TYPE = ", i1) + 7, t1 = mif.find('\n', t0);
        size_t v0 = mif.find("VALUE = \"", t1) + 9, v1 = mif.find("\"\n", v0);
        out += mif.substr(i0, i1 - i0) + " " + mif.substr(n0, n1 - n0) + " " +
               mif.substr(t0, t1 - t0) + " " + mif.substr(v0, v1 - v0) + "\n";
        at = v1;
    }
    return out;
}

TEST(Health, CodesAndAttributeNumbering) {
    struct Row {
        const char* fields;   // fixture lines of the ASR record
        const char* want;     // attributes written
    } rows[] = {
        {"u8 0 2\nu8 19 3\nu32 25 2\ntext 29 \"12\"",
         "1 ASR Status STRING(14) Not Available\n2 ASR Reboot to STRING(18) Halvex Utilities\n"
         "3 Pager Status STRING(14) Disabled\n4 Pager number STRING(64) 12\n"},
        {"u8 0 3\nu8 19 0\nu32 25 3",
         "1 ASR Status STRING(14) Disabled\n2 Pager Status STRING(14) Enabled\n"
         "3 Pager number STRING(64) \n"},
        {"u8 0 5\nu8 19 1\nu32 25 259",   // 0x103: the whole 32-bit field counts
         "1 ASR Status STRING(14) Unknown\n2 Pager Status STRING(14) Unknown\n"
         "3 Pager number STRING(64) \n"},
        {"u8 0 0\nu8 19 4\nu32 25 0x03000000",
         "1 ASR Status STRING(14) Unknown\n2 Pager Status STRING(14) Unknown\n"
         "3 Pager number STRING(64) \n"},
        // A record that ends before the pager fields.
        {"u8 0 4\nu8 19 2",
         "1 ASR Status STRING(14) Enabled\n2 ASR Reboot to STRING(18) Operating System\n"
         "3 Pager Status STRING(14) Unknown\n4 Pager number STRING(64) \n"},
    };
    for (const Row& r : rows) {
        testkit::TestRun t;
        t.Agents(std::string("table 52\nrecord\n") + r.fields + "\n");
        EXPECT_EQ(CollectHealth(t.run), 0) << r.fields;
        EXPECT_EQ(Attributes(t.mif.text), r.want) << r.fields;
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
            testkit::TestRun t(static_cast<Dialect>(d));
            t.Agents(r.fixture);
            EXPECT_EQ(CollectHealth(t.run), r.status) << "'" << r.fixture << "'";
            EXPECT_EQ(t.mif.text,
                      "\n// Health Information Not Available //\n"
                      "\n// no Health subsystem found...\n")
                << "'" << r.fixture << "'";
            EXPECT_EQ(t.run.groupId, 1);
        }
    }
}

}  // namespace
}  // namespace collect
