#include <gtest/gtest.h>

#include <string>

#include "collect/collectors.h"
#include "desktop/monitor.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using test::kDialectName;

// One monitor at index 0 with EDID 1.3 and every field.
constexpr char kMonitor[] =
    "text 20 key 00 0 \"Plug and Play Monitor\"\n"
    "u32 20 key 00 128 1\n"
    "text 20 key 00 260 \"HVX M17\"\n"
    "text 20 key 00 388 \"942AB\"\n"
    "u16 20 key 00 445 1280\n"
    "u16 20 key 00 447 1024\n"
    "u8 20 key 00 451 3\n"
    "u8 20 key 00 452 1\n"
    "u8 20 key 00 453 50\nu8 20 key 00 454 120\nu8 20 key 00 455 30\nu8 20 key 00 456 70\n"
    "text 20 key 00 459 \"HVX\"\n";

constexpr char kFirstSix[] =
    "1:Description=\"Plug and Play Monitor\"|2:Name=\"HVX M17\"|3:Serial Number=\"942AB\"|"
    "4:Maximum Horizontal Pixels=1280|5:Maximum Vertical Pixels=1024|6:EDID Version=\"1.3\"|";

TEST(Monitor, GoldenOutputPerDialect) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        SCOPED_TRACE(kDialectName[d]);
        test::TestRun t(static_cast<Dialect>(d));
        t.LibraryFile("fixtures/monitor/monitor.hci");
        t.run.group_id = 20;
        EXPECT_EQ(CollectMonitor(t.run), 0);
        test::ExpectGolden(t.mif.text, std::string("monitor/monitor.") + kDialectName[d] + ".mif");
        test::ExpectCategoryWellFormed(t.mif.text, d);
        EXPECT_EQ(t.run.group_id, 23);
    }
}

TEST(Monitor, LibraryVersionGate) {
    // version -> details written
    const struct { const char* version; bool details; } rows[] = {
        {"3.29", false}, {"3.30", true}, {"3.99", true}, {"3.01", false}, {"2.50", false},
        {"4.00", true}, {"4.10", true}, {"5.29", true}, {"0.00", false},
    };
    for (const auto& r : rows) {
        test::TestRun t;
        t.Library(std::string("version ") + r.version + "\n" + kMonitor);
        EXPECT_EQ(CollectMonitor(t.run), 0);
        std::string want = std::string(kFirstSix);
        if (r.details)
            want += "7:Vertical (Hz) and Horizontal (Khz) Frequency Range=\"(50, 120, 30, 70)\"|"
                    "8:Fault Management Support=\"NO\"|9:Manufacture=\"HVX\"|";
        EXPECT_EQ(test::AttributeList(t.mif.text, false), want) << "version " << r.version;
    }
}

TEST(Monitor, FailedReads) {
    // statements added to the one monitor -> its attributes
    // (noDetails: attributes 7 to 9 are left out)
    const struct { const char* extra; const char* want; bool noDetails = false; } rows[] = {
        {"u8 20 key 00 451 0\n", "|6:EDID Version=\"1.0\"|", true},   // revision 0
        {"u8 20 key 00 451 0\nu8 20 key 00 452 2\n", "|6:EDID Version=\"2.0\"|", true},
        {"u8 20 key 00 452 0\nu8 20 key 00 451 1\n", "|6:EDID Version=\"0.1\"|", true},
        // without an EDID version there is nothing to test the details by
        {"fail-at 20 key 00 451 1\n", "|5:Maximum Vertical Pixels=1024|", true},
        {"fail-at 20 key 00 453 1\n",
         "7:Vertical (Hz) and Horizontal (Khz) Frequency Range=\"N/A\"|"
         "8:Fault Management Support=\"NO\"|9:Manufacture=\"HVX\"|"},
        {"fail-at 20 key 00 459 1\n", "8:Fault Management Support=\"NO\"|"},
        {"u8 20 key 00 468 4\n", "8:Fault Management Support=\"YES\"|9:Manufacture=\"HVX\"|"},
        {"u8 20 key 00 472 1\nfail-at 20 key 00 467 1\n", "8:Fault Management Support=\"N/A\"|9:"},
        {"fail-at 20 key 00 472 1\n", "8:Fault Management Support=\"N/A\"|9:"},
        {"fail-at 20 key 00 0 1\n", "1:Name=\"HVX M17\"|2:Serial Number="},
    };
    for (const auto& r : rows) {
        test::TestRun t;
        t.Library(std::string("version 3.30\n") + kMonitor + r.extra);
        CollectMonitor(t.run);
        std::string a = test::AttributeList(t.mif.text, false);
        EXPECT_NE(a.find(r.want), std::string::npos) << r.extra << " gives " << a;
        if (r.noDetails) {
            EXPECT_EQ(a.find("Frequency"), std::string::npos) << r.extra;
            EXPECT_EQ(a.find("Fault"), std::string::npos) << r.extra;
            EXPECT_EQ(a.find("Manufacture"), std::string::npos) << r.extra;
        }
    }
}

TEST(Monitor, VersionFailureWritesNothing) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        test::TestRun t(static_cast<Dialect>(d));
        t.Library(std::string("version-result 5\n") + kMonitor);
        EXPECT_EQ(CollectMonitor(t.run), 1);
        EXPECT_EQ(t.mif.text, "");
        EXPECT_EQ(t.hci.fixture.requests, 0u);
    }
    test::TestRun unbound;
    EXPECT_EQ(CollectMonitor(unbound.run), 1);
    EXPECT_EQ(unbound.mif.text, "");
}

TEST(Monitor, GroupsOfIndicesZeroAndThreeHaveConsecutiveIds) {
    test::TestRun t(kTpem);
    t.Library(std::string(kMonitor) + "u32 20 key 03 128 1\n");
    t.run.group_id = 4;
    CollectMonitor(t.run);
    EXPECT_NE(t.mif.text.find("\t\tID = 4\n"), std::string::npos);
    EXPECT_NE(t.mif.text.find("\t\tID = 5\n"), std::string::npos);
    EXPECT_EQ(t.run.group_id, 6);
}

TEST(Monitor, VersionWords) {
    const struct { uint32_t word; bool details; } rows[] = {
        {0x0003001D, false}, {0x0003001E, true}, {0x00040000, true}, {0x00020063, false},
        {0xFFFF0000, true}, {0x0000FFFF, false},
    };
    for (const auto& r : rows)
        EXPECT_EQ(MonitorLibraryHasEdidDetails(r.word), r.details) << std::hex << r.word;
}

}  // namespace
}  // namespace collect
