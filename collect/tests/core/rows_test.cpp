// The one group-header writer with each quirk flag, and the row loop with
// each kind of source and each way a row is left out, against literal text.
#include <gtest/gtest.h>

#include <string>

#include "collect/rows.h"
#include "kit/testkit.h"

namespace collect::test {
namespace {

TEST(GroupRows, HeaderOfEachQuirk) {
    const struct { const char* what; uint8_t key; uint8_t quirks; const char* want; } rows[] = {
        {"none", 0, 0,
         "\tStart Group\n\t\tNAME = \"N\"\n\t\tID = 7\n\t\tCLASS = \"C|1\"\n"},
        {"tab, key 1", 1, kTabAfterStart,
         "\tStart Group\t\n\t\tNAME = \"N\"\n\t\tID = 7\n\t\tCLASS = \"C|1\"\n\t\tKEY = 1\n"},
        {"NAME=", 0, kNameTight,
         "\tStart Group\n\t\tNAME= \"N\"\n\t\tID = 7\n\t\tCLASS = \"C|1\"\n"},
        {"NAME =\"", 0, kNameOpen,
         "\tStart Group\n\t\tNAME =\"N\"\n\t\tID = 7\n\t\tCLASS = \"C|1\"\n"},
        {"blanks, key 3", 3, kBlankAfterName | kBlankAfterClass,
         "\tStart Group\n\t\tNAME = \"N\" \n\t\tID = 7\n\t\tCLASS = \"C|1\" \n\t\tKEY = 3\n"},
    };
    for (const auto& r : rows) {
        for (Dialect d : {kPlain, kTpem, kTpem2}) {
            TestRun t(d);
            const GroupDef def{{Named("N", r.key, r.quirks), Named("N", r.key, r.quirks),
                                Named("N", r.key, r.quirks)},
                               "C|1"};
            WriteGroupHeader(t.run, def, 7);
            EXPECT_EQ(t.mif.text, r.want) << r.what << " dialect " << d;
        }
    }
}

// A MIF attribute written out by hand.
std::string Int(const char* name, int id, const char* value) {
    return std::string("\t\tStart Attribute\n\t\t\tNAME = \"") + name + "\"\n\t\t\tID = " +
           std::to_string(id) + "\n\t\t\tTYPE = INTEGER\n\t\t\tVALUE = " + value + "\n\t\tEnd Attribute\n";
}
std::string Str(const char* name, int id, const char* width, const char* value) {
    return std::string("\t\tStart Attribute\n\t\t\tNAME = \"") + name + "\"\n\t\t\tID = " +
           std::to_string(id) + "\n\t\t\tTYPE = STRING(" + width + ")\n\t\t\tVALUE = \"" + value +
           "\"\n\t\tEnd Attribute\n";
}

constexpr std::string_view kTexts[] = {"two", "three"};   // codes 2, 3

// {Attr}, source[, plain name row]: row 192 of the message table is
// "Flash ROM".
constexpr Row kRows[] = {
    {Same(0, "U8", 0), from::U8(0)},
    {Same(0, "Le16", 0), from::Le16(1)},
    {Same(0, "I32", 0), from::I32(3)},
    {Same(0, "Code", 8), from::Code8(7, Codes(kTexts))},
    {Same(0, "Unknown code", 8), from::Code8(0, Codes(kTexts))},
    {Same(0, "Left out code", 8), from::Code8(0, Codes(kTexts), nullptr)},
    {Same(9, "Fixed", 4), from::Text(8, 2)},
    {Same(0, "List", 0), from::ByteList(12)},
    {Same(0, "Absent record", 0), from::U8(0, 1)},
    {Same(0, "Value", 6), from::Value(0)},
    {Same(0, "No value", 6), from::Value(1)},
    {Same(0, "Index", 0), from::Index()},
    {{0, {nullptr, "Tpem_Name", nullptr}, {3, 3, 3}}, from::Text(8), 192},
    {Same(0, "Not read", 0), from::U8(0)},
    {Same(0, "Last", 0), from::U8(14)},
};

std::string WriteRows(Dialect d) {
    // u8 5; le16 258; i32 -2; code 3; text "abc"; list of 2: 7, 9.
    static const uint8_t record[] = {5, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF, 3, 'a', 'b', 'c', 0, 2, 7, 9};
    TestRun t(d);
    Value values[2];
    values[0] = Value("wide", 12);
    RowInput in(hvx::ByteView(record, sizeof record), values, 42);
    in.absent = 1u << 1;
    in.left_out = 1u << 13;
    Group g(t.run, GroupDef{{Named("G"), Named("G"), Named("G")}, "C|1"});
    g.Rows(kRows, std::size(kRows), in);
    g.End();
    return t.mif.text;
}

TEST(GroupRows, EachSourceAndEachWayOfLeavingARowOut) {
    const std::string head = "\tStart Group\n\t\tNAME = \"G\"\n\t\tID = 1\n\t\tCLASS = \"C|1\"\n";
    const std::string common = Int("U8", 1, "5") + Int("Le16", 2, "258") + Int("I32", 3, "-2") +
                               Str("Code", 4, "8", "three") + Str("Unknown code", 5, "8", "Unknown") +
                               Str("Fixed", 9, "4", "ab") + Str("List", 10, "10", "7,9") +
                               Str("Value", 11, "12", "wide") + Int("Index", 12, "42");
    const std::string tail = Int("Last", 14, "9") + "\tEnd Group\n\n";
    EXPECT_EQ(WriteRows(kPlain), head + common + Str("Flash ROM", 13, "3", "abc") + tail);
    EXPECT_EQ(WriteRows(kTpem), head + common + Str("Tpem_Name", 13, "3", "abc") + tail);
    // No name in this dialect: the row still takes its ID.
    EXPECT_EQ(WriteRows(kTpem2), head + common + tail);
}

}  // namespace
}  // namespace collect::test
