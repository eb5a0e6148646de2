#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "collect/collectors.h"
#include "desktop/equipment.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using test::kDialectName;

// The value of the attribute `name` in the first group that has it, or
// "<none>".
std::string ValueOf(const std::string& mif, const std::string& name, size_t from = 0) {
    size_t at = mif.find("NAME = \"" + name + "\"", from);
    if (at == std::string::npos) return "<none>";
    size_t v = mif.find("VALUE = ", at);
    size_t eol = mif.find('\n', v);
    return mif.substr(v + 8, eol - v - 8);
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(DesktopEquipment, GoldenOutputPerFixtureAndDialect) {
    for (const char* fixture : {"desktop", "nocpu-noslots"}) {
        for (int d = kPlain; d <= kTpem2; ++d) {
            SCOPED_TRACE(std::string(fixture) + "." + kDialectName[d]);
            test::TestRun t(static_cast<Dialect>(d));
            t.LibraryFile(std::string("fixtures/desktop/") + fixture + ".hci");
            t.run.group_id = 7;   // continues whatever came before
            EXPECT_EQ(CollectDesktopEquipment(t.run), 0);
            test::ExpectGolden(t.mif.text, std::string("desktop/") + fixture + "." +
                                                  kDialectName[d] + ".mif");
            test::ExpectCategoryWellFormed(t.mif.text, d);
            EXPECT_EQ(t.console.text, "");
        }
    }
}

TEST(DesktopEquipment, SlotNumbersRunAcrossEisaAndPci) {
    test::TestRun t;
    t.LibraryFile("fixtures/desktop/desktop.hci");
    CollectDesktopEquipment(t.run);
    const char* want[] = {"\"sysbrd0\"", "\"5\"", "\"sysbrd1\"", "\"sysbrd2\"", "\"sysbrd3\""};
    size_t at = 0;
    for (const char* w : want) {
        SCOPED_TRACE(w);
        std::string v = ValueOf(t.mif.text, "Slot Number", at);
        EXPECT_EQ(v, w);
        at = t.mif.text.find("NAME = \"Slot Number\"", at) + 1;
    }
    EXPECT_EQ(Count(t.mif.text, "NAME = \"Slot Number\""), 5);
}

TEST(DesktopEquipment, NoLibraryWritesOnlyTheFraming) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        test::TestRun t(static_cast<Dialect>(d));
        EXPECT_EQ(CollectDesktopEquipment(t.run), 0);
        std::string want =
            "\nStart Component\n\tNAME = \"WORKSTATION\"\n\n// Halvex Standard Equipment //\n"
            "\n// Halvex CPU Information //\n";
        if (d == kPlain) want += "End Component\n";
        EXPECT_EQ(t.mif.text, want) << kDialectName[d];
        EXPECT_EQ(t.run.group_id, 1);
    }
}

TEST(DesktopEquipment, AnyOfTheSixSystemReadsFailingDropsTheGroup) {
    // request, offset
    const struct { int code, offset; } rows[] = {
        {16, 4}, {16, 17}, {18, 0}, {14, 0}, {14, 27}, {17, 0},
    };
    for (const auto& r : rows) {
        test::TestRun t;
        t.LibraryFile("fixtures/desktop/desktop.hci");
        t.hci.fixture.Parse("fail-at " + std::to_string(r.code) + " " + std::to_string(r.offset) + " 1\n");
        CollectDesktopEquipment(t.run);
        EXPECT_EQ(t.mif.text.find("HALVEX SYSTEM"), std::string::npos)
            << "request " << r.code << " offset " << r.offset;
        EXPECT_NE(t.mif.text.find("HALVEX MEMORY MODULES"), std::string::npos);
    }
}

TEST(DesktopEquipment, SystemGroupIdsLeaveOutThreeAndNine) {
    test::TestRun t;
    t.LibraryFile("fixtures/desktop/desktop.hci");
    CollectDesktopEquipment(t.run);
    size_t start = t.mif.text.find("NAME = \"HALVEX SYSTEM\"");
    ASSERT_NE(start, std::string::npos);
    std::string group = t.mif.text.substr(start, t.mif.text.find("End Group", start) - start);
    std::string ids;
    for (size_t at = group.find("\t\t\tID = "); at != std::string::npos;
         at = group.find("\t\t\tID = ", at + 1))
        ids += group.substr(at + 8, group.find('\n', at) - at - 8) + ",";
    EXPECT_EQ(ids, "1,2,4,5,6,7,8,10,11,");
}

TEST(DesktopEquipment, RomRevisionYears) {
    const struct { const char* date; const char* want; } rows[] = {
        {"03/27/99", "03/27/1999"},
        {"01/15/02", "01/15/2002"},
        {"10/21/1999", "10/21/1999"},
        {"06/01/82", "06/01/1982"},
        {"06/01/81", "06/01/1981"},   // 81 is a year of the 1900s
        {"06/01/80", "06/01/2080"},
        {"06/01/00", "06/01/2000"},
        {"06/01/", "06/01/2000"},     // no digits: year 0
        {"", "2000"},
        {"06/01/2k", "06/01/2002"},   // leading digits only
        {"06/01/99999999999999", "06/01/999999999"},
    };
    for (const auto& r : rows) EXPECT_EQ(RomRevisionText(r.date), r.want) << "date " << r.date;
    // A date field that fills its image: the year ends with the field, not
    // at a digit that follows it.
    static constexpr char kFieldThenDigit[] = "03/27/991";
    EXPECT_EQ(RomRevisionText(std::string_view(kFieldThenDigit, 8)), "03/27/1999");
}

TEST(DesktopEquipment, HoodRemovalOnATwelveHourDial) {
    // year, month, day, hour, minute, second -> text
    const struct { uint16_t year; uint8_t month, day, hour, minute, second; const char* want; } rows[] = {
        {2001, 5, 17, 15, 4, 5, "2001/05/17 03:04:05 PM"},
        {2001, 5, 17, 12, 30, 0, "2001/05/17 12:30:00 PM"},   // noon
        {2001, 5, 17, 0, 10, 0, "2001/05/17 12:10:00 AM"},    // after midnight
        {2001, 5, 17, 1, 0, 0, "2001/05/17 01:00:00 AM"},
        {2001, 5, 17, 11, 59, 59, "2001/05/17 11:59:59 AM"},
        {2001, 5, 17, 23, 0, 0, "2001/05/17 11:00:00 PM"},
    };
    for (const auto& r : rows) {
        uint8_t rec[7] = {0, 0, r.month, r.day, r.hour, r.minute, r.second};
        hvx::put_le16(rec, r.year);
        EXPECT_EQ(HoodRemovalText(hvx::ByteView(rec, sizeof rec)), r.want) << "hour " << int(r.hour);
    }
}

TEST(DesktopEquipment, ModuleTypeBits) {
    // type bits -> form, error checking, technology
    const struct { uint8_t bits; const char *form, *check, *tech; } rows[] = {
        {0x1B, "DIMM", "ECC", "FPM"},
        {0x10, "SIMM", "Parity", "FPM"},
        {0x21, "PCMCIA card", "None", "EDO"},
        {0x42, "HVX Specific", "None", "BEDO"},
        {0x64, "SODIMM", "None", "SYNC DRAM"},
        {0x85, "RIMM", "None", "REG SDRAM"},
        {0xA6, "SRIMM", "None", "RDRAM"},
        {0xCF, "Unknown", "ECC", "None"},
        {0xF7, "Unknown", "Parity", "None"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(ModuleFormText(r.bits), r.form) << "bits " << int(r.bits);
        EXPECT_EQ(ModuleCheckText(r.bits), r.check) << "bits " << int(r.bits);
        EXPECT_EQ(ModuleTechnologyText(r.bits), r.tech) << "bits " << int(r.bits);
    }
}

TEST(DesktopEquipment, RepliesWithoutNulsStayWithinTheirFields) {
    test::TestRun t;
    t.Library("fill 0 0 304 65\nfill 1 0 4 0\nfill 11 0 128 66\nfill 10 0 128 66\n"
              "fill 16 0 145 67\nfill 18 0 179 68\nfill 14 0 129 69\nfill 17 0 4 0\n"
              "fill 6 key 00 0 150 3\n");
    EXPECT_EQ(CollectDesktopEquipment(t.run), 0);
    EXPECT_EQ(ValueOf(t.mif.text, "CPU Type"), "\"" + std::string(128, 'A') + "\"");
    EXPECT_EQ(ValueOf(t.mif.text, "Board EISA/PCI ID"), "\"BBBBBBBB\"");
    EXPECT_EQ(ValueOf(t.mif.text, "Asset Tag"), "\"" + std::string(17, 'E') + "\"");
    // Control bytes of a text are blanked.
    EXPECT_EQ(ValueOf(t.mif.text, "Module Part Number"), "\"" + std::string(32, ' ') + "\"");
    // A library that goes on answering every slot ends the walk.
    EXPECT_EQ(Count(t.mif.text, "NAME = \"Slot Number\""), 256);
    test::ExpectCategoryWellFormed(t.mif.text, kPlain);
}

TEST(DesktopEquipment, RequestsOfAFullRun) {
    test::TestRun t;
    t.LibraryFile("fixtures/desktop/desktop.hci");
    CollectDesktopEquipment(t.run);
    // Processors: 5 for the first (speed, type, two caches, serial text), 6
    // for the second (its raw serial words too), 1 for the third that does
    // not answer. EISA: 4 for the first slot, 4 for each further one, 1 for
    // the end. PCI: 465 pairs. System: 6, hood removal, ownership tag, ROM
    // family. Modules: 3 + 4 details for each DIMM socket (two), 3 for the
    // SIMM, 1 for each socket that does not answer (five). Portable parts:
    // 4 batteries, 4 PC card slots, the docking station.
    uint32_t want = (5 + 6 + 1) + (4 + 4 + 4 + 1) + 465 + 9 + (7 + 7 + 3 + 5) + 9;
    EXPECT_EQ(t.hci.fixture.requests, want);
}

// The fixture statement the desktop fixtures use for one failing field.
TEST(HciFixtureFailAt, OneFieldOfAnInstanceFails) {
    hvx::test::HciFixture f;
    ASSERT_TRUE(f.Parse("text 0 key 01 10 \"CPU\"\nfail-at 0 key 01 233 7\n"));
    uint8_t key1[4] = {1, 0, 0, 0}, key2[4] = {2, 0, 0, 0};
    uint8_t buf[8];
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(f.Request(0, 233, 8, key1, buf), 7);
    EXPECT_EQ(buf[0], 0xEE);                          // nothing delivered
    EXPECT_EQ(f.Request(0, 10, 4, key1, buf), 0);     // the other fields answer
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf)), "CPU");
    EXPECT_EQ(f.Request(0, 232, 4, key1, buf), 0);    // only a field that starts there
    EXPECT_EQ(f.Request(0, 233, 8, key2, buf), 1);    // another instance: no entry
    for (const char* bad : {"fail-at 0 x 1", "fail-at 0 5", "fail-at 0 -1 1"}) {
        hvx::test::HciFixture g;
        EXPECT_FALSE(g.Parse(bad)) << bad;
    }
}

}  // namespace
}  // namespace collect
