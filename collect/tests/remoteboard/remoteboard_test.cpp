#include <gtest/gtest.h>

#include <string>

#include "collect/collectors.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using testkit::kDialectName;

TEST(RemoteBoard, GoldenOutputs) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        SCOPED_TRACE(kDialectName[d]);
        testkit::TestRun t(static_cast<Dialect>(d));
        t.AgentsFile("fixtures/remoteboard/server.fix");
        t.run.groupId = 12;
        EXPECT_EQ(CollectRemoteBoard(t.run), 0);
        testkit::ExpectGolden(t.mif.text,
                              std::string("remoteboard/server.") + kDialectName[d] + ".mif");
            testkit::ExpectCategoryWellFormed(t.mif.text, d, 0);
        EXPECT_EQ(t.run.groupId, 13);
        EXPECT_EQ(t.console.text, "");
    }
}

// The value of the attribute with the given ID.
std::string Value(const std::string& mif, int id) {
    size_t at = mif.find("\t\t\tID = " + std::to_string(id) + "\n");
    if (at == std::string::npos) return "<missing>";
    size_t v0 = mif.find("VALUE = \"", at) + 9;
    return mif.substr(v0, mif.find("\"\n", v0) - v0);
}

TEST(RemoteBoard, StatusCodes) {
    // video, keyboard, alert, battery field values -> texts of IDs 3 to 6
    struct Row {
        uint32_t video, keyboard, alert, battery;
        const char *v, *k, *a, *b;
    } rows[] = {
        {2, 2, 2, 2, "Enabled", "Connected", "Enabled", "Enabled"},
        {3, 3, 3, 3, "Disabled", "Disconnected", "Disabled", "Disabled"},
        {258, 259, 0, 1, "Unknown", "Unknown", "Unknown", "Unknown"},
        {0x02000000, 4, 0xFFFFFFFF, 0x0302, "Unknown", "Unknown", "Unknown", "Unknown"},
    };
    for (const Row& r : rows) {
        testkit::TestRun t;
        t.Agents("table 32\nrecord\nu32 24 " + std::to_string(r.video) + "\nu32 28 " +
                 std::to_string(r.battery) + "\nu32 40 " + std::to_string(r.alert) +
                 "\nu32 100 " + std::to_string(r.keyboard) + "\n");
        ASSERT_EQ(CollectRemoteBoard(t.run), 0);
        std::string row = "video " + std::to_string(r.video);
        EXPECT_EQ(Value(t.mif.text, 3), r.v) << row;
        EXPECT_EQ(Value(t.mif.text, 4), r.k) << row;
        EXPECT_EQ(Value(t.mif.text, 5), r.a) << row;
        EXPECT_EQ(Value(t.mif.text, 6), r.b) << row;
        EXPECT_EQ(Value(t.mif.text, 1), "") << row;   // empty serial number
        EXPECT_NE(t.mif.text.find("TYPE = STRING(24)\n\t\t\tVALUE = \"\"\n"), std::string::npos);
    }
}

// Texts without their NUL end at their fields.
TEST(RemoteBoard, TextsEndAtTheirFields) {
    testkit::TestRun t;
    t.Agents("table 32\nrecord 128\nchars 18 \"ABCDEFGHIJ\"\nchars 72 \"" +
             std::string(40, 'S') + "\"\n");
    ASSERT_EQ(CollectRemoteBoard(t.run), 0);
    EXPECT_EQ(Value(t.mif.text, 2), "ABCDEF");
    EXPECT_EQ(Value(t.mif.text, 1), std::string(24, 'S'));   // cut to its width
}

TEST(RemoteBoard, TableMissingOrEmptyIsNotAvailable) {
    struct Row {
        const char* fixture;
        int status;
    } rows[] = {{"", 2}, {"fail 32 1018", 1018}, {"empty 32", 259}};
    for (const Row& r : rows) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            testkit::TestRun t(static_cast<Dialect>(d));
            t.Agents(r.fixture);
            EXPECT_EQ(CollectRemoteBoard(t.run), r.status) << "'" << r.fixture << "'";
            EXPECT_EQ(t.mif.text,
                      "\n//Remote Pervue Board Info Not Available //\n"
                      "\n//There was no Remote Pervue Board found...\n");
            EXPECT_EQ(t.console.text, "");
        }
    }
}

}  // namespace
}  // namespace collect
