// The MIF writers, both header styles and the component framing in each
// dialect, against golden text.
#include <gtest/gtest.h>

#include <map>

#include "collect/mif.h"
#include "kit/mifcheck.h"
#include "kit/testkit.h"

namespace collect::test {
namespace {

// The built-in table plus the rows of one table-style test group.
class TestRows final : public Messages {
public:
    std::string_view Row(int row) const override {
        auto it = rows_.find(row);
        return it != rows_.end() ? std::string_view(it->second) : BuiltinMessages().Row(row);
    }
private:
    std::map<int, std::string> rows_{
        {9001, "\t\tNAME = \"HALVEX TEST SLOTS\"\n"},
        {9002, "\t\tNAME = \"HALVEX_TEST_SLOTS\"\n"},
        {9003, "\t\tNAME = \"HVX_TST_SLOTS\"\n"},
        {9004, "\n\t\tCLASS = \"HALVEX|SLOT|1.1\"\n"},
        {9005, "\t\tKEY = 1\n"},
    };
};

// A table-style group (plain with its KEY row, the TPEM dialects without).
constexpr GroupDef kSlots{{TableRows(9001, 9004, 9005), TableRows(9002, 9004), TableRows(9003, 9004)}};
constexpr Attr kSlotNumber{0, {"Slot Number", "Slot_Number", "Slot_Num"}, {0, 0, 0}};
constexpr Attr kSlotName{0, {"Board Name", "Board_Name", "Board_Name"}, {16, 16, 12}};
constexpr Attr kPlainOnly{0, {"Plain Note", nullptr, nullptr}, {8, 8, 8}};
constexpr Attr kIrqs{0, {"IRQ List", "IRQ_List", "IRQs"}, {0, 0, 0}};
constexpr Attr kFixed{9, {"Fixed ID", "Fixed_ID", "Fixed_ID"}, {0, 0, 0}};

// A group with named headers.
constexpr GroupDef kBoard{{Named("HALVEX BOARD"), Named("HALVEX_BOARD"), Named("HVX_BOARD")},
                          "HALVEX|BOARD|1.1"};
constexpr Attr kDescription{0, {"Description", "Description", "Descr"}, {24, 24, 10}};
constexpr Attr kRevision{0, {"Revision", "Revision", "Rev"}, {4, 4, 4}};

std::string Write(Dialect d) {
    TestRun t(d);
    static const TestRows rows;
    t.run.messages = &rows;
    t.run.group_id = 4;   // group IDs continue from earlier categories
    ComponentStart(t.run);
    t.run.MifText("\n// Halvex Test Information //\n");
    const uint8_t irqs[] = {3, 5, 10, 15};
    const uint8_t none[] = {0};
    for (int slot = 1; slot <= 2; ++slot) {
        Group g(t.run, kSlots);
        g.Integer(kSlotNumber, slot);
        g.String(kSlotName, slot == 1 ? "Net \"Fast\" C:\\NIC" : "a board name longer than its width");
        g.String(kPlainOnly, "plain");
        g.ByteList(kIrqs, slot == 1 ? hvx::ByteView(irqs, sizeof irqs) : hvx::ByteView(none, sizeof none));
        g.Integer(kFixed, -1);
    }
    {
        Group g(t.run, kBoard);
        g.String(kDescription, "EDID text\nwith\ttab\x7f");
        g.Skip();
        g.String(kRevision, "");
    }
    if (d == kPlain) ComponentEnd(t.run);
    return t.mif.text;
}

TEST(MifWriters, GoldenTextOfEachDialect) {
    const struct { Dialect d; const char* golden; } rows[] = {
        {kPlain, "core/writers.plain.mif"},
        {kTpem, "core/writers.tpem.mif"},
        {kTpem2, "core/writers.tpem2.mif"},
    };
    for (auto& r : rows) {
        std::string text = Write(r.d);
        ExpectGolden(text, r.golden);
        if (r.d == kPlain) ExpectWellFormedMif(text, r.golden);
        else ExpectWellFormedFragment(text, r.golden);
    }
}

TEST(MifWriters, GroupIdCounterAndComponentFlag) {
    TestRun t(kTpem);
    t.run.group_id = 7;
    ComponentStart(t.run);
    EXPECT_TRUE(t.run.component_open);
    {
        Group a(t.run, kBoard);
        EXPECT_EQ(a.id(), 7);
    }
    {
        Group b(t.run, kBoard);
        EXPECT_EQ(b.id(), 8);
        b.End();
        b.End();   // once only
    }
    EXPECT_EQ(t.run.group_id, 9);
    ComponentEnd(t.run, false);
    EXPECT_FALSE(t.run.component_open);
    EXPECT_EQ(t.mif.text.substr(t.mif.text.size() - 13), "End Component");
    size_t ends = 0;
    for (size_t at = t.mif.text.find("\tEnd Group\n\n"); at != std::string::npos;
         at = t.mif.text.find("\tEnd Group\n\n", at + 1))
        ++ends;
    EXPECT_EQ(ends, 2u);
}

TEST(MifWriters, SizeText) {
    const struct { int64_t mb; const char* want; } rows[] = {
        {0, "0 MB"}, {999, "999 MB"}, {1000, "1.00 GB"}, {1024, "1.02 GB"}, {36400, "36.40 GB"},
    };
    for (auto& r : rows) EXPECT_EQ(SizeText(r.mb), r.want) << r.mb;
}

}  // namespace
}  // namespace collect::test
