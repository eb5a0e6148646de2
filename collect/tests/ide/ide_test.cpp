#include <gtest/gtest.h>

#include <string>

#include "collect/collectors.h"
#include "desktop/ide.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using test::kDialectName;

TEST(Ide, GoldenOutputPerDialect) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        SCOPED_TRACE(kDialectName[d]);
        test::TestRun t(static_cast<Dialect>(d));
        t.LibraryFile("fixtures/ide/ide.hci");
        t.run.group_id = 12;
        EXPECT_EQ(CollectIde(t.run), 0);
        test::ExpectGolden(t.mif.text, std::string("ide/ide.") + kDialectName[d] + ".mif");
        test::ExpectCategoryWellFormed(t.mif.text, d);
        EXPECT_EQ(t.run.group_id, 18);
        EXPECT_EQ(t.console.text, "");
    }
}

TEST(Ide, LabelsCountTheDevicesFound) {
    // presence per index (- = no answer) -> labels
    const struct { const char* presence; const char* labels; } rows[] = {
        {"1-1-----", "0/0 0/1 "},
        {"11111---", "0/0 0/1 1/0 1/1 1/0 "},
        {"0-0-0-0-", ""},
        {"11111111", "0/0 0/1 1/0 1/1 1/0 1/1 1/0 1/1 "},
        {"-------1", "0/0 "},
    };
    for (const auto& r : rows) {
        std::string fx;
        for (int i = 0; i < 8; ++i)
            if (r.presence[i] != '-')
                fx += "u32 5 key 0" + std::to_string(i) + "000000 0 " + r.presence[i] + "\n";
        test::TestRun t(kTpem);
        t.Library(fx);
        CollectIde(t.run);
        std::string labels;
        for (size_t at = t.mif.text.find("\"Controller_Drive\""); at != std::string::npos;
             at = t.mif.text.find("\"Controller_Drive\"", at + 1)) {
            size_t v = t.mif.text.find("VALUE = \"", at) + 9;
            labels += t.mif.text.substr(v, t.mif.text.find('"', v) - v) + " ";
        }
        EXPECT_EQ(labels, r.labels) << "presence " << r.presence;
    }
}

TEST(Ide, FailedReadsMoveLaterAttributesUp) {
    // fixture of device 0 (present) -> its attributes
    const struct { const char* fixture; const char* want; } rows[] = {
        {"fail-at 5 66 1\nfail-at 5 57 1\nfail-at 5 17 1\nfail-at 5 36 1\nfail-at 5 107 1\n"
         "fail-at 5 111 1\nfail-at 5 115 1\nfail-at 5 116 1\n",
         "1:Controller/Drive=\"0/0\"|2:Type=\"Disk\"|\n"},
        {"u8 5 115 3\ntext 5 66 \"HVX SERVALON 1\"\nfail-at 5 57 1\nfail-at 5 17 1\n"
         "fail-at 5 36 1\nfail-at 5 107 1\nfail-at 5 111 1\nfail-at 5 116 1\n",
         "1:Controller/Drive=\"0/0\"|2:Name=\"HVX SERVALON 1\"|3:Type=\"Storage System\"|"
         "4:Device Type=\"Storage System\"|\n"},
        // the test is case-sensitive; without a name it sees an empty one
        {"u8 5 115 3\ntext 5 66 \"Servalon\"\nfail-at 5 57 1\nfail-at 5 17 1\n"
         "fail-at 5 36 1\nfail-at 5 107 1\nfail-at 5 111 1\nfail-at 5 116 1\n",
         "1:Controller/Drive=\"0/0\"|2:Name=\"Servalon\"|3:Type=\"Processor\"|"
         "4:Device Type=\"Processor\"|\n"},
        {"u8 5 115 3\nfail-at 5 66 1\nfail-at 5 57 1\nfail-at 5 17 1\n"
         "fail-at 5 36 1\nfail-at 5 107 1\nfail-at 5 111 1\nfail-at 5 116 1\n",
         "1:Controller/Drive=\"0/0\"|2:Type=\"Processor\"|3:Device Type=\"Processor\"|\n"},
    };
    for (const auto& r : rows) {
        // Every statement of the row is about device 0.
        std::string fx = std::string("u32 5 0 1\n") + r.fixture;
        for (size_t at = fx.find(" 5 "); at != std::string::npos; at = fx.find(" 5 ", at + 1))
            fx.replace(at, 3, " 5 key 00000000 ");
        test::TestRun t;
        t.Library(fx);
        CollectIde(t.run);
        EXPECT_EQ(test::AttributeList(t.mif.text, true), r.want) << r.fixture;
    }
}

TEST(Ide, TypeTexts) {
    // code, name -> row text
    const struct { int code; const char* name; const char* want; } rows[] = {
        {0, "", "Disk"}, {1, "", "Tape"}, {2, "", "Printer"},
        {3, "A SERVALON B", "Storage System"}, {3, "SERVALO", "Processor"},
        {4, "", "WORM Drive"}, {5, "", "CD-ROM"}, {6, "", "Scanner"},
        {7, "", "Optical Storage"}, {8, "", "CD jukebox"}, {9, "", "Communications device"},
        {10, "", "Other"}, {200, "", "Other"}, {255, "", "Other"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(BuiltinMessages().Row(IdeTypeRow(static_cast<uint8_t>(r.code), r.name)), r.want)
            << "code " << r.code;
    const struct { int code; const char* want; } ext[] = {
        {0, "None"}, {1, "None"}, {2, "Power Drive with removable media"},
        {3, "Device with removable media"}, {4, "None"}, {7, "None"}, {255, "None"},
    };
    for (const auto& r : ext)
        EXPECT_EQ(IdeExtendedTypeText(static_cast<uint8_t>(r.code)), r.want) << "code " << r.code;
}

TEST(Ide, NoDeviceWritesOnlyTheFraming) {
    const struct { Dialect d; const char* want; } rows[] = {
        {kPlain, "\nStart Component\n\tNAME = \"WORKSTATION\"\n\n// IDE Hard Drive Information //\n"
                 "End Component\n"},
        {kTpem, "\n// IDE Hard Drive Information //\n"},
        {kTpem2, "\n// IDE Hard Drive Information //\n"},
    };
    for (const auto& r : rows) {
        test::TestRun t(r.d);
        t.Library("u32 5 0 0\n");
        EXPECT_EQ(CollectIde(t.run), 0);
        EXPECT_EQ(t.mif.text, r.want) << kDialectName[r.d];
    }
}

TEST(Ide, TextsThatFillTheirFieldsEndThere) {
    test::TestRun t;
    t.Library("fill 5 key 00 0 117 90\n");
    CollectIde(t.run);
    std::string a = test::AttributeList(t.mif.text, true);
    EXPECT_NE(a.find("Name=\"" + std::string(41, 'Z') + "\""), std::string::npos) << a;
    EXPECT_NE(a.find("Firmware Revision=\"" + std::string(9, 'Z') + "\""), std::string::npos) << a;
    EXPECT_NE(a.find("Serial Number=\"" + std::string(21, 'Z') + "\""), std::string::npos) << a;
    EXPECT_NE(a.find("Type=\"Other\""), std::string::npos) << a;
}

}  // namespace
}  // namespace collect
