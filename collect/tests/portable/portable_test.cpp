#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "collect/collectors.h"
#include "desktop/portable.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect {
namespace {

using test::kDialectName;

// The whole standard equipment of a portable: its groups and the portable
// parts after them in the one component.
TEST(Portable, GoldenOutputPerDialect) {
    for (int d = kPlain; d <= kTpem2; ++d) {
        SCOPED_TRACE(kDialectName[d]);
        test::TestRun t(static_cast<Dialect>(d));
        t.LibraryFile("fixtures/portable/portable.hci");
        EXPECT_EQ(CollectDesktopEquipment(t.run), 0);
        test::ExpectGolden(t.mif.text, std::string("portable/portable.") + kDialectName[d] + ".mif");
        test::ExpectCategoryWellFormed(t.mif.text, d);
        // processor, system, module, 2 batteries, 2 PC card slots, the dock
        EXPECT_EQ(t.run.group_id, 1 + 8);
    }
}

TEST(Portable, Batteries) {
    // chemistry code -> text
    const struct { int code; const char* text; } rows[] = {
        {2, "Unknown"}, {3, "Lead Acid"}, {4, "Nickel Cadmium"}, {5, "Nickel metal hydride"},
        {6, "Lithium-ion"}, {7, "Zinc air"}, {8, "Lithium Polymer"}, {9, "Unknown"},
        {0, "Unknown"}, {255, "Unknown"},
    };
    for (const auto& r : rows) {
        test::TestRun t(kTpem);
        t.Library("u16 35 key 00000000 40 1999\nu8 35 key 00000000 42 12\nu8 35 key 00000000 43 31\n"
                  "u8 35 key 00000000 83 " + std::to_string(r.code) + "\n");
        CollectPortableBatteries(t.run);
        EXPECT_EQ(test::AttributeList(t.mif.text, true),
                  std::string("1:Battery_Index=0|2:Manufacturer=\"\"|3:Battery_Date=\"12/31/1999\"|"
                              "4:Serial_Number=\"\"|5:Asset_Tag=\"\"|6:Chemistry=\"") +
                      r.text + "\"|\n")
            << "code " << r.code;
    }
}

TEST(Portable, PcCardResults) {
    // results of slots 0 to 3 (- = no answer, which is result 1) -> groups
    const struct { const char* results[4]; int groups; } rows[] = {
        {{"1", "1", "1", "1"}, 0},
        {{"0", "21", "1", "1"}, 2},
        {{"2", "-", "0", "-"}, 2},
        {{"0", "0", "0", "0"}, 4},
    };
    for (const auto& r : rows) {
        std::string fx;
        for (int i = 0; i < 4; ++i) {
            std::string key = "key 0" + std::to_string(i) + "000000";
            if (std::string(r.results[i]) == "0")
                fx += "text 42 " + key + " 320 \"Socket " + std::to_string(i) + "\"\nu8 42 " + key +
                      " 373 3\n";
            else if (std::string(r.results[i]) != "-")
                fx += "fail 42 " + key + " " + r.results[i] + "\n";
        }
        test::TestRun t;
        t.Library(fx);
        CollectPcCardSlots(t.run);
        std::string a = test::AttributeList(t.mif.text, true);
        int groups = 0;
        for (char c : a) groups += c == '\n';
        EXPECT_EQ(groups, r.groups) << fx;
        for (int i = 0; i < 4; ++i) {
            std::string index = "1:Index=" + std::to_string(i) + "|";
            std::string res = r.results[i];
            if (res == "0")
                EXPECT_NE(a.find(index + "2:Slot Location=\"Socket " + std::to_string(i) +
                                 "\"|3:Card Presence=\"YES\"|4:Card Status=\"Thermal Operation Degraded\"|"),
                          std::string::npos) << fx;
            else if (res != "1" && res != "-")
                EXPECT_NE(a.find(index + "2:Slot Location=\"\"|3:Card Presence=\"NO\"|"
                                         "4:Card Status=\"Unknown\"|5:Manufacturer Name=\"\"|"
                                         "6:Device Name=\"\"|\n"),
                          std::string::npos) << fx;
            else
                EXPECT_EQ(a.find(index), std::string::npos) << fx;
        }
    }
}

TEST(Portable, DockingStation) {
    // status code, serial and asset tag fields -> status, serial, asset tag
    const struct { int status; const char* serial; const char* asset; const char* want; } rows[] = {
        {1, "DS9A0123", "TAG 7", "Unknown|DS9A0123|TAG 7"},
        {2, "DS9A0123   ", "  ", "Docked|DS9A0123|"},
        {3, "AB\\x01CD", "X\\x7fY", "Undocked|AB|X"},
        {9, "\\xe9t\\xe9", "ok", "Unknown||ok"},
        {0, "0123456789ABCDEF", "fedcba9876543210", "Unknown|0123456789ABCDEF|fedcba9876543210"},
    };
    for (const auto& r : rows) {
        test::TestRun t;
        std::string fx = "u8 34 0 " + std::to_string(r.status) + "\ntext 34 1 \"" + r.serial +
                         "\"\ntext 34 17 \"" + r.asset + "\"\nu16 34 166 1998\nu8 34 168 6\nu8 34 169 30\n";
        t.Library(fx);
        t.run.group_id = 3;
        CollectDockingStation(t.run);
        std::string a = test::AttributeList(t.mif.text, true);
        std::string got;
        for (const char* name : {"Dock Status", "Serial Number", "Asset Tag"}) {
            size_t at = a.find(std::string(name) + "=\"");
            size_t v = at + std::string(name).size() + 2;
            got += (got.empty() ? "" : "|") + a.substr(v, a.find('"', v) - v);
        }
        EXPECT_EQ(got, r.want) << fx;
        EXPECT_NE(a.find("5:ROM Revision=\"06/30/1998\"|"), std::string::npos) << a;
        EXPECT_EQ(t.run.group_id, 4);
    }
}

TEST(Portable, NothingToReport) {
    test::TestRun t(kTpem);
    t.Library("answer-all 42 1\n");
    CollectPortableBatteries(t.run);
    CollectPcCardSlots(t.run);
    CollectDockingStation(t.run);
    EXPECT_EQ(t.mif.text, "");
    EXPECT_EQ(t.run.group_id, 1);
    test::TestRun unbound;
    CollectPortableBatteries(unbound.run);
    CollectPcCardSlots(unbound.run);
    CollectDockingStation(unbound.run);
    EXPECT_EQ(unbound.mif.text, "");
}

TEST(Portable, DockIdTexts) {
    const struct { std::string field; const char* want; } rows[] = {
        {"ABC", "ABC"}, {"A1 B2  ", "A1 B2"}, {"   ", ""}, {std::string("AB\0CD", 5), "AB"},
        {"AB\tCD", "AB"}, {"~ok~", "~ok~"}, {"x\x80y", "x"},
    };
    for (const auto& r : rows) EXPECT_EQ(DockIdText(r.field), r.want) << r.field;
    // Blanks from the first byte of a heap block: the trim stops at the
    // field's start and reads nothing before it.
    std::unique_ptr<char[]> blanks(new char[3]{' ', ' ', ' '});
    EXPECT_EQ(DockIdText(std::string_view(blanks.get(), 3)), "");
    // A blank just before the field (a record's byte before it): the trim
    // stops at the field's start and does not take that blank for one of
    // the field's.
    static constexpr char kBlankBefore[] = "x    ";
    EXPECT_EQ(DockIdText(std::string_view(kBlankBefore + 2, 3)), "");
}

}  // namespace
}  // namespace collect
