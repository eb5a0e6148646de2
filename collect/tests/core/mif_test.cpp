#include "collect/mif.h"
#include "collect/run.h"

#include <gtest/gtest.h>

#include "kit/testkit.h"

namespace collect {
namespace {

TEST(MifLiteral, EscapesQuotesAndBackslashesBlanksControlsAndCutsToWidth) {
    struct { const char* in; int width; const char* want; } rows[] = {
        {"plain text", 40, "plain text"},
        {"say \"hi\"", 40, "say \\\"hi\\\""},
        {"C:\\DMI", 40, "C:\\\\DMI"},
        {"EDID text\n", 40, "EDID text "},
        {"tab\there\x7f\x85\xa0", 40, "tab here  \xa0"},
        {"0123456789ABC", 10, "0123456789"},   // cut before escaping
        {"\"\"\"", 2, "\\\"\\\""},
        {"", 5, ""},
    };
    for (auto& r : rows) EXPECT_EQ(MifLiteral(r.in, r.width), r.want) << "input " << r.in;
}

// A text longer than the formatter's own buffer of 512 bytes comes out
// whole, as a short one does.
TEST(Format, TextsOfAnyLength) {
    const std::string long_name(600, 'x');
    EXPECT_EQ(Format("[%s]", long_name.c_str()), "[" + long_name + "]");
    EXPECT_EQ(Format("%s", std::string(511, 'y').c_str()), std::string(511, 'y'));
    EXPECT_EQ(Format("%s%d", std::string(510, 'z').c_str(), 42), std::string(510, 'z') + "42");
    EXPECT_EQ(Format("%d", 7), "7");
}

TEST(MifWriters, ByteListListsOnlyWhatTheListHolds) {
    test::TestRun t;
    const uint8_t list[] = {3, 1, 2, 10};
    MifWriteByteList(t.run, "Drives", 4, hvx::ByteView(list, sizeof list), list[0]);
    EXPECT_EQ(t.mif.text,
              "\t\tStart Attribute\n\t\t\tNAME = \"Drives\"\n\t\t\tID = 4\n"
              "\t\t\tTYPE = STRING(15)\n\t\t\tVALUE = \"1,2,10\"\n\t\tEnd Attribute\n");
    t.mif.text.clear();
    const uint8_t overlong[] = {9, 7, 8};          // count past the record end
    MifWriteByteList(t.run, "Drives", 4, hvx::ByteView(overlong, sizeof overlong), overlong[0]);
    EXPECT_NE(t.mif.text.find("STRING(10)"), std::string::npos);
    EXPECT_NE(t.mif.text.find("\"7,8\""), std::string::npos);
    t.mif.text.clear();
    const uint8_t none[] = {0, 5};
    MifWriteByteList(t.run, "Drives", 4, hvx::ByteView(none, sizeof none), 0);
    EXPECT_EQ(t.mif.text, "");
}

}  // namespace
}  // namespace collect
