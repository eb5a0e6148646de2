#include <gtest/gtest.h>

#include <string>

#include "collect/collectors.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using test::kDialectName;

TEST(RemoteBoard, GoldenOutputs) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        SCOPED_TRACE(kDialectName[d]);
        test::TestRun t(static_cast<Dialect>(d));
        t.AgentsFile("fixtures/remoteboard/server.fix");
        t.run.group_id = 12;
        EXPECT_EQ(CollectRemoteBoard(t.run), 0);
        test::ExpectGolden(t.mif.text,
                              std::string("remoteboard/server.") + kDialectName[d] + ".mif");
        test::ExpectCategoryWellFormed(t.mif.text, d, 0);
        EXPECT_EQ(t.run.group_id, 13);
        EXPECT_EQ(t.console.text, "");
    }
}

TEST(RemoteBoard, StatusCodes) {
    // video, keyboard, alert, battery field values -> the attributes 3 to 6
    // (after an empty serial number and firmware revision)
    static constexpr char kTexts[] = "1:Serial Number=\"\"|2:Firmware Revision=\"\"|";
    static constexpr char kUnknown[] = "3:Video Status=\"Unknown\"|4:Keyboard Status=\"Unknown\"|"
                                       "5:Alert Status=\"Unknown\"|6:Battery Status=\"Unknown\"|";
    struct Row {
        uint32_t video, keyboard, alert, battery;
        const char* want;
    } rows[] = {
        {2, 2, 2, 2,
         "3:Video Status=\"Enabled\"|4:Keyboard Status=\"Connected\"|5:Alert Status=\"Enabled\"|"
         "6:Battery Status=\"Enabled\"|"},
        {3, 3, 3, 3,
         "3:Video Status=\"Disabled\"|4:Keyboard Status=\"Disconnected\"|5:Alert Status=\"Disabled\"|"
         "6:Battery Status=\"Disabled\"|"},
        {258, 259, 0, 1, kUnknown},
        {0x02000000, 4, 0xFFFFFFFF, 0x0302, kUnknown},
    };
    for (const Row& r : rows) {
        test::TestRun t;
        t.Agents("table 32\nrecord\nu32 24 " + std::to_string(r.video) + "\nu32 28 " +
                 std::to_string(r.battery) + "\nu32 40 " + std::to_string(r.alert) +
                 "\nu32 100 " + std::to_string(r.keyboard) + "\n");
        ASSERT_EQ(CollectRemoteBoard(t.run), 0);
        std::string row = "video " + std::to_string(r.video);
        EXPECT_EQ(test::AttributeList(t.mif.text, false), std::string(kTexts) + r.want) << row;
        EXPECT_NE(t.mif.text.find("TYPE = STRING(24)\n\t\t\tVALUE = \"\"\n"), std::string::npos);
    }
}

// Texts without their NUL end at their fields.
TEST(RemoteBoard, TextsEndAtTheirFields) {
    test::TestRun t;
    t.Agents("table 32\nrecord 128\nchars 18 \"ABCDEFGHIJ\"\nchars 72 \"" +
             std::string(40, 'S') + "\"\n");
    ASSERT_EQ(CollectRemoteBoard(t.run), 0);
    // The serial number cut to its width.
    EXPECT_EQ(test::AttributeList(t.mif.text, false),
              "1:Serial Number=\"SSSSSSSSSSSSSSSSSSSSSSSS\"|2:Firmware Revision=\"ABCDEF\"|"
              "3:Video Status=\"Unknown\"|4:Keyboard Status=\"Unknown\"|5:Alert Status=\"Unknown\"|"
              "6:Battery Status=\"Unknown\"|");
}

TEST(RemoteBoard, TableMissingOrEmptyIsNotAvailable) {
    struct Row {
        const char* fixture;
        int status;
    } rows[] = {{"", 2}, {"fail 32 1018", 1018}, {"empty 32", 259}};
    for (const Row& r : rows) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            test::TestRun t(static_cast<Dialect>(d));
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
