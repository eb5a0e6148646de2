#include "kit/mifcheck.h"

#include <gtest/gtest.h>

#include "collect/mif.h"
#include "kit/testkit.h"

namespace collect::test {
namespace {

// A well-formed file in the shape collect writes.
const char kGood[] =
    "\nStart Component\n\tNAME = \"WORKSTATION\"\n"
    "\n// Halvex CPU Information //\n"
    "\tStart Group\t\n\t\tNAME = \"HALVEX CPU\"\n\t\tID = 1\n\t\tCLASS = \"HALVEX|CPU|1.1\"\n\t\tKEY = 1\n"
    "\t\tStart Attribute\n\t\t\tNAME = \"CPU Number\"\n\t\t\tID = 1\n\t\t\tTYPE = INTEGER\n\t\t\tVALUE = 0\n\t\tEnd Attribute\n"
    "\t\tStart Attribute\n\t\t\tNAME = \"Model\"\n\t\t\tID = 2\n\t\t\tTYPE = STRING(8)\n\t\t\tVALUE = \"a\\\"b\\\\c\"\n\t\tEnd Attribute\n"
    "\tEnd Group\n\n"
    "// Done! //\n"
    "End Component\n";

std::string Attr(const std::string& body) {
    return "Start Component NAME = \"W\" Start Group NAME = \"G\" ID = 1 CLASS = \"A|B|1\" "
           "Start Attribute " + body + " End Attribute End Group End Component\n";
}

TEST(MifCheck, AcceptsWellFormedText) {
    struct { const char* label; std::string text; } rows[] = {
        {"collect's layout", kGood},
        {"CR LF lines", [] {
             std::string s;
             for (char c : std::string(kGood)) {
                 if (c == '\n') s += '\r';
                 s += c;
             }
             return s;
         }()},
        {"keywords in any case", "start component name = \"W\" START GROUP Name = \"G\" id = 2 "
                                 "class = \"A|B|1\" start attribute name = \"x\" id = 1 type = string(3) "
                                 "value = \"abc\" end attribute end group END COMPONENT"},
        {"negative integer", Attr("NAME = \"n\" ID = 1 TYPE = INTEGER VALUE = -5")},
        {"hex integer", Attr("NAME = \"n\" ID = 0x1 TYPE = INTEGER VALUE = 0x10")},
        {"other C escapes", Attr("NAME = \"n\" ID = 1 TYPE = STRING(4) VALUE = \"\\t\\x41\\101\\n\"")},
        {"joined literals", Attr("NAME = \"n\" ID = 1 TYPE = STRING(4) VALUE = \"ab\" \"cd\"")},
        {"latin-1 byte", Attr("NAME = \"n\" ID = 1 TYPE = STRING(1) VALUE = \"\xe9\"")},
        {"unknown value", Attr("NAME = \"n\" ID = 1 TYPE = INTEGER VALUE = Unknown")},
        {"access and storage", Attr("NAME = \"n\" ID = 1 ACCESS = READ-ONLY STORAGE = SPECIFIC "
                                    "TYPE = INTEGER VALUE = 1")},
        {"enum type", Attr("NAME = \"n\" ID = 1 TYPE = Start ENUM 0 = \"a\" End ENUM VALUE = \"a\"")},
        {"trailing ctrl-z", std::string(kGood) + "\x1a"},
    };
    for (auto& r : rows) {
        auto p = CheckMif(r.text);
        EXPECT_TRUE(p.empty()) << r.label << ":\n" << JoinProblems(p);
    }
}

TEST(MifCheck, RejectsBrokenSamples) {
    // label, text, a piece of the problem expected
    struct { const char* label; std::string text; const char* want; } rows[] = {
        {"no component", "// nothing\n", "no component"},
        {"component not closed", "Start Component NAME = \"W\"\n", "without End Component"},
        {"end without start", std::string(kGood) + "End Component\n", "without its Start"},
        {"two components", std::string(kGood) + kGood, "second component"},
        {"group outside", std::string(kGood) +
             "Start Group NAME = \"G\" ID = 9 CLASS = \"A|B|1\" End Group\n", "group outside a component"},
        {"text outside", std::string(kGood) + "Hello\n", "outside a component"},
        {"group not closed", "Start Component NAME = \"W\" Start Group NAME = \"G\" ID = 1 "
                             "CLASS = \"A|B|1\" End Component", "not closed"},
        {"wrong end", "Start Component NAME = \"W\" Start Group NAME = \"G\" ID = 1 CLASS = \"A|B|1\" "
                      "End Attribute End Group End Component", "inside a group"},
        {"group without class", "Start Component NAME = \"W\" Start Group NAME = \"G\" ID = 1 "
                                "End Group End Component", "group without CLASS"},
        {"group without id", "Start Component NAME = \"W\" Start Group NAME = \"G\" CLASS = \"A|B|1\" "
                             "End Group End Component", "group without ID"},
        {"group without name", "Start Component NAME = \"W\" Start Group ID = 1 CLASS = \"A|B|1\" "
                               "End Group End Component", "group without NAME"},
        {"group id 0", "Start Component NAME = \"W\" Start Group NAME = \"G\" ID = 0 CLASS = \"A|B|1\" "
                       "End Group End Component", "non-zero"},
        {"duplicate group id", "Start Component NAME = \"W\" "
                               "Start Group NAME = \"G\" ID = 1 CLASS = \"A|B|1\" End Group "
                               "Start Group NAME = \"H\" ID = 1 CLASS = \"A|C|1\" End Group End Component",
         "used twice"},
        {"component without name", "Start Component Start Group NAME = \"G\" ID = 1 CLASS = \"A|B|1\" "
                                   "End Group End Component", "component without NAME"},
        {"leading zero", Attr("NAME = \"n\" ID = 08 TYPE = INTEGER VALUE = 1"), "leading zero"},
        {"leading zero value", Attr("NAME = \"n\" ID = 1 TYPE = INTEGER VALUE = 007"), "leading zero"},
        {"no type", Attr("NAME = \"n\" ID = 1 VALUE = 1"), "without TYPE"},
        {"no value", Attr("NAME = \"n\" ID = 1 TYPE = INTEGER"), "without VALUE"},
        {"no id", Attr("NAME = \"n\" TYPE = INTEGER VALUE = 1"), "without ID"},
        {"no name", Attr("ID = 1 TYPE = INTEGER VALUE = 1"), "without NAME"},
        {"string without width", Attr("NAME = \"n\" ID = 1 TYPE = STRING VALUE = \"a\""), "without (n)"},
        {"value too long", Attr("NAME = \"n\" ID = 1 TYPE = STRING(3) VALUE = \"abcd\""), "longer than STRING(3)"},
        {"escaped value too long", Attr("NAME = \"n\" ID = 1 TYPE = STRING(2) VALUE = \"\\\"\\\\x\""),
         "longer than STRING(2)"},
        {"raw quote ends literal", Attr("NAME = \"n\" ID = 1 TYPE = STRING(9) VALUE = \"a\"b\""),
         "unexpected"},
        {"raw line feed", Attr("NAME = \"n\" ID = 1 TYPE = STRING(9) VALUE = \"a\nb\""), "new line in literal"},
        {"tab in literal", Attr("NAME = \"n\" ID = 1 TYPE = STRING(9) VALUE = \"a\tb\""), "illegal character"},
        {"C1 byte in literal", Attr("NAME = \"n\" ID = 1 TYPE = STRING(9) VALUE = \"a\x85\""), "illegal character"},
        {"DEL in literal", Attr("NAME = \"n\" ID = 1 TYPE = STRING(9) VALUE = \"a\x7f\""), "illegal character"},
        {"unknown escape", Attr("NAME = \"n\" ID = 1 TYPE = STRING(9) VALUE = \"C:\\DMI\""), "unknown escape"},
        {"literal not closed", "Start Component NAME = \"abc", "literal not closed"},
        {"integer with literal", Attr("NAME = \"n\" ID = 1 TYPE = INTEGER VALUE = \"1\""), "INTEGER with a literal"},
        {"duplicate attribute id", "Start Component NAME = \"W\" Start Group NAME = \"G\" ID = 1 "
                                   "CLASS = \"A|B|1\" Start Attribute NAME = \"a\" ID = 1 TYPE = INTEGER "
                                   "VALUE = 1 End Attribute Start Attribute NAME = \"b\" ID = 1 "
                                   "TYPE = INTEGER VALUE = 2 End Attribute End Group End Component",
         "used twice"},
        {"name with trailing blank", Attr("NAME = \"Size \" ID = 1 TYPE = INTEGER VALUE = 1"),
         "ends with a blank"},
        {"attribute outside group", "Start Component NAME = \"W\" Start Attribute NAME = \"a\" ID = 1 "
                                    "TYPE = INTEGER VALUE = 1 End Attribute End Component",
         "attribute outside a group"},
        {"unicode", "\xfe\xff" + std::string(kGood), "Unicode"},
        {"missing equals", Attr("NAME \"n\" ID = 1 TYPE = INTEGER VALUE = 1"), "'=' expected"},
        // A comment line without its line end swallows the next group's start.
        {"comment swallows start", "Start Component NAME = \"W\"\n// EISA_SLOT Information Not Available //"
                                   "\tStart Group\n\t\tNAME = \"G\"\n\t\tID = 1\n\t\tCLASS = \"A|B|1\"\n"
                                   "\tEnd Group\n\nEnd Component\n",
         "without its Start"},
    };
    for (auto& r : rows) {
        auto p = CheckMif(r.text);
        ASSERT_FALSE(p.empty()) << r.label << ": accepted";
        EXPECT_NE(JoinProblems(p).find(r.want), std::string::npos)
            << r.label << ": wanted \"" << r.want << "\", got\n" << JoinProblems(p);
    }
}

TEST(MifCheck, FragmentsTakeGroupsOutsideAndAnOpenComponent) {
    const std::string group =
        "\tStart Group\n\t\tNAME = \"HALVEX_CPU\"\n\t\tID = 7\n\t\tCLASS = \"HALVEX|CPU|1.1\"\n"
        "\t\tStart Attribute\n\t\t\tNAME = \"CPU_Number\"\n\t\t\tID = 1\n\t\t\tTYPE = INTEGER\n"
        "\t\t\tVALUE = 0\n\t\tEnd Attribute\n\tEnd Group\n\n// Done! //\n";
    struct { const char* label; std::string text; bool ok; } rows[] = {
        {"groups only", group, true},
        {"empty", "", true},
        {"open component", "\nStart Component\n\tNAME = \"WORKSTATION\"\n" + group, true},
        {"closed component", std::string(kGood), true},
        {"broken group", "\tStart Group\n\t\tNAME = \"G\"\n\t\tID = 1\n\tEnd Group\n", false},
        {"two components", std::string(kGood) + kGood, false},
        {"bad literal", "Start Group NAME = \"a\nb\" ID = 1 CLASS = \"A|B|1\" End Group", false},
    };
    for (auto& r : rows) {
        auto p = CheckMifFragment(r.text);
        EXPECT_EQ(p.empty(), r.ok) << r.label << ":\n" << JoinProblems(p);
    }
    EXPECT_FALSE(CheckMif(group).empty()) << "a whole file needs its component";
}

TEST(MifCheck, AcceptsWhatTheWritersProduce) {
    TestRun t(kPlain);
    ComponentStart(t.run);
    static const GroupDef def{{Named("G"), Named("G"), Named("G")}, "A|B|1"};
    {
        Group g(t.run, def);
        g.String(collect::Same(0, "Quoted", 10), "say \"hi\" \\ there\n and more than ten");
        g.String(collect::Same(0, "Controls", 20), "\x01\x7f\x85\t\r\n");
        g.Integer(collect::Same(0, "Number", 0), -12);
        const uint8_t list[] = {3, 1, 2, 255};
        g.ByteList(collect::Same(0, "List", 0), hvx::ByteView(list, sizeof list));
    }
    ComponentEnd(t.run);
    auto p = CheckMif(t.mif.text);
    EXPECT_TRUE(p.empty()) << JoinProblems(p) << t.mif.text;
    EXPECT_EQ(CountComponents(t.mif.text), 1);
}

}  // namespace
}  // namespace collect::test
