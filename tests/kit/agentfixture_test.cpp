#include "hvx/agentfixture.h"

#include <gtest/gtest.h>

#include "hvx/agentpaths.h"

namespace {

using Records = std::vector<std::vector<uint8_t>>;

const Records* TableOf(const hvx::test::AgentFixture& f, std::string_view path) {
    for (const auto& t : f.tables)
        if (t.first == path) return &t.second;
    return nullptr;
}

// An index names its path through the table "older" chose when the line is
// read; fields land at their offsets, grow a record without a size and are
// cut at the end of a record with one.
TEST(AgentFixture, RecordsOfEachDataItemPath) {
    hvx::test::AgentFixture f;
    std::string error;
    ASSERT_TRUE(f.Parse("service HVXMgmt   # the management agent\n"
                        "table 75\nrecord\nu16 2 0x0102\ntext 4 \"a#\\x41\"\n"
                        "record 3\nu32 1 0x11223344\nrepeat 1\n"
                        "table path Custom\\Key\nrecord\nfill 1 2 7\nhex 3 aa bb\n"
                        "empty 4\nfail 24 5\nfail 24 6\n"
                        "older\ntable 4\nrecord\nchars 0 \"x\"\nfail 0 9\n",
                        &error))
        << error;
    EXPECT_TRUE(f.older);
    EXPECT_EQ(f.services, std::vector<std::string>{"HVXMgmt"});

    const Records* software = TableOf(f, "HalvexPermanent\\Host\\Component\\SoftwareVersion\\Table");
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(*software, (Records{{0, 0, 2, 1, 'a', '#', 'A', 0}, {0, 0x44, 0x33}, {0, 0x44, 0x33}}));
    const Records* custom = TableOf(f, "Custom\\Key");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(*custom, (Records{{0, 7, 7, 0xaa, 0xbb}}));
    const Records* hostCpu = TableOf(f, "HalvexServer\\Std_Equip\\Component\\Cpu");
    ASSERT_NE(hostCpu, nullptr);
    EXPECT_TRUE(hostCpu->empty());
    const Records* legacyCpu = TableOf(f, "Halvex\\Std_Equip\\Component\\Cpu");
    ASSERT_NE(legacyCpu, nullptr);
    EXPECT_EQ(*legacyCpu, (Records{{'x'}}));

    using Failure = std::pair<std::string, int>;
    EXPECT_EQ(f.failures, (std::vector<Failure>{{"HalvexStorage\\DriveArray\\Controller", 6},
                                                {"Halvex", 9}}));
}

TEST(AgentFixture, PathTablesEdges) {
    // columns: index, legacy, path
    struct Row {
        int index;
        bool legacy;
        const char* path;
    };
    const Row rows[] = {
        {0, false, ""},                              // unused slot
        {5, false, ""},
        {1, false, "HalvexServer\\System\\Component\\Security"},
        {131, false, "Halvex\\SCSI\\PhyTape"},       // the last slot
        {132, false, ""},                            // outside the table
        {-1, false, ""},
        {0, true, "Halvex"},
        {119, true, "Halvex\\ExternalStatus\\Component\\MibStatus"},
        {120, true, ""},
        {-1, true, ""},
    };
    for (const Row& r : rows)
        EXPECT_EQ(hvx::agent::DataItemPath(r.index, r.legacy), r.path) << r.index << " " << r.legacy;
}

// A bad line is named with its number and why; the statements before it
// stay.
TEST(AgentFixture, BadLines) {
    struct Row {
        const char* text;
        const char* error;
    };
    const Row rows[] = {
        {"service\n", "line 1: service without a name"},
        {"table x\n", "line 1: bad table index"},
        {"record\n", "line 1: record outside a table"},
        {"empty 4\nrecord\n", "line 2: record outside a table"},
        {"table 4\nrecord 1048577\n", "line 2: bad record size"},
        {"table 4\nu8 0 1\n", "line 2: field outside a record"},
        {"table 4\nrecord\ntable 6\nu8 0 1\n", "line 4: field outside a record"},
        {"table 4\nrecord\nu8 -1 1\n", "line 3: bad field"},
        {"table 4\nrecord\nu32 1048577 1\n", "line 3: field outside a record"},
        {"table 4\nrecord\ntext 0 unquoted\n", "line 3: bad text"},
        {"table 4\nrecord\nhex 0 abc\n", "line 3: bad hex"},
        {"table 4\nrecord\nfill 0 1048577 0\n", "line 3: bad fill"},
        {"table 4\nrepeat 1\n", "line 2: bad repeat"},
        {"fail 4\n", "line 1: bad fail"},
        {"\n# note\nolder\nsample 4\n", "line 4: unknown statement"},
    };
    for (const Row& r : rows) {
        hvx::test::AgentFixture f;
        std::string error;
        EXPECT_FALSE(f.Parse(r.text, &error)) << r.text;
        EXPECT_EQ(error, r.error) << r.text;
    }
    hvx::test::AgentFixture f;
    EXPECT_FALSE(f.Parse("service A\ntable 4\nrecord\nu8 0 1\nbogus\n"));
    EXPECT_EQ(f.services, std::vector<std::string>{"A"});
    ASSERT_EQ(f.tables.size(), 1u);
    EXPECT_EQ(f.tables[0].second, (Records{{1}}));
}

// A field may start at any offset up to 1 MiB (0x100000) and no further.
TEST(AgentFixture, FieldsUpToTheLastOffset) {
    hvx::test::AgentFixture f;
    std::string error;
    ASSERT_TRUE(f.Parse("table 4\nrecord\nu8 1048576 7\n", &error)) << error;
    ASSERT_EQ(f.tables.size(), 1u);
    ASSERT_EQ(f.tables[0].second.size(), 1u);
    ASSERT_EQ(f.tables[0].second[0].size(), 1048577u);
    EXPECT_EQ(f.tables[0].second[0][1048576], 7);
    EXPECT_FALSE(f.Parse("table 4\nrecord\nu8 1048577 7\n", &error));
}

}  // namespace
