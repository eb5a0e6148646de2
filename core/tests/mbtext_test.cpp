#include "hvx/mbtext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Lead bytes of Shift-JIS (code page 932).
constexpr hvx::mb::LeadByte Sjis = hvx::mb::ShiftJisLead;

// Characters of code page 932 whose trail byte is an ASCII character.
#define NOU "\x94\x5C"    // trail '\\'
#define SO "\x83\x5C"     // trail '\\'
#define ZO "\x83\x5D"     // trail ']'
#define A_ "\x83\x41"     // trail 'A'
#define DI "\x83\x61"     // trail 'a'
#define KI "\x8B\x40"

constexpr size_t npos = std::string_view::npos;

// The lead bytes of code page 932 are 0x81-0x9F and 0xE0-0xFC: each end of
// both ranges and the byte just outside it.
TEST(MbText, ShiftJisLeadBytesAreTheirTwoRanges) {
    const struct {
        unsigned char byte;
        bool lead;
    } cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false},
                 {0xDF, false}, {0xE0, true}, {0xFC, true}, {0xFD, false},
                 {0x5C, false}, {0x00, false}, {0xFF, false}};
    for (const auto& c : cases) EXPECT_EQ(hvx::mb::ShiftJisLead(c.byte), c.lead) << int(c.byte);
}

struct Ending {
    const char* text;
    hvx::mb::LeadByte lead;
    size_t last;        // LastStart
    bool separator;     // EndsWithSeparator
    const char* strip;  // StripTrailingSeparators
    const char* parent; // Parent
};

TEST(MbText, EndingsOfPaths) {
    const Ending cases[] = {
        {"", Sjis, 0, false, "", ""},
        {"C:\\", Sjis, 2, true, "C:", ""},
        {"C:\\Common Files" NOU, Sjis, 15, false, "C:\\Common Files" NOU, "C:"},
        {"C:\\Common Files" NOU, nullptr, 16, true, "C:\\Common Files\x94", "C:"},
        {"C:\\" KI NOU "\\", Sjis, 7, true, "C:\\" KI NOU, "C:"},
        {"C:\\" KI NOU "\\\\/", Sjis, 9, true, "C:\\" KI NOU, "C:"},
        {"C:\\a\\" SO, Sjis, 5, false, "C:\\a\\" SO, "C:\\a"},
        {"C:\\" SO "\\b", Sjis, 6, false, "C:\\" SO "\\b", "C:\\" SO},
        {"x\x94", Sjis, 1, false, "x\x94", ""},             // a lead byte at the end stands alone
        {"x\x94\\", Sjis, 1, false, "x\x94\\", ""},          // ... unless a byte follows
        {"x\x94/", Sjis, 2, true, "x\x94", ""},             // ... of 0x40 or above
        {"C:\\a\x94\\..", Sjis, 7, false, "C:\\a\x94\\..", "C:"},
        {"\\\\", Sjis, 1, true, "", ""},
    };
    for (const Ending& c : cases) {
        const std::string_view s = c.text;
        EXPECT_EQ(hvx::mb::LastStart(s, c.lead), c.last) << '"' << c.text << '"';
        EXPECT_EQ(hvx::mb::EndsWithSeparator(s, c.lead), c.separator) << '"' << c.text << '"';
        EXPECT_EQ(hvx::mb::StripTrailingSeparators(s, c.lead), c.strip) << '"' << c.text << '"';
        EXPECT_EQ(hvx::mb::Parent(s, c.lead), c.parent) << '"' << c.text << '"';
    }
}

TEST(MbText, NextStepsOverACharacter) {
    const std::string_view s = "a" NOU "\x94";
    EXPECT_EQ(hvx::mb::Next(s, 0, Sjis), 1u);
    EXPECT_EQ(hvx::mb::Next(s, 1, Sjis), 3u);
    EXPECT_EQ(hvx::mb::Next(s, 3, Sjis), 4u);  // a lead byte at the end
    EXPECT_EQ(hvx::mb::Next(s, 1, nullptr), 2u);
    EXPECT_EQ(hvx::mb::Next(s, 9, Sjis), 4u);
    // No trail byte is below 0x40: such a byte after a lead byte stands alone.
    for (const char* t : {"\x94.", "\x94/", "\x94:", "\x94 "})
        EXPECT_EQ(hvx::mb::Next(t, 0, Sjis), 1u) << t + 1;
    EXPECT_EQ(hvx::mb::Next(std::string_view("\x94\0", 2), 0, Sjis), 1u);
    EXPECT_EQ(hvx::mb::Next("\x94\x40", 0, Sjis), 2u);
}

TEST(MbText, FindNeverStopsAtATrailByte) {
    struct Found {
        const char* text;
        char c;
        size_t first, last;
    };
    const Found cases[] = {
        {"[SNMP." ZO "]", ']', 8, 8},
        {"[SNMP." ZO "x", ']', npos, npos},
        {NOU "\\" SO, '\\', 2, 2},
        {"a\\b\\c", '\\', 1, 3},
        {KI "@", '@', 2, 2},            // 0x40 as a trail byte, then as a character
        {"", ']', npos, npos},
    };
    for (const Found& c : cases) {
        EXPECT_EQ(hvx::mb::Find(c.text, c.c, Sjis), c.first) << '"' << c.text << '"';
        EXPECT_EQ(hvx::mb::FindLast(c.text, c.c, Sjis), c.last) << '"' << c.text << '"';
    }
    EXPECT_EQ(hvx::mb::Find("a]b]", ']', Sjis, 2), 3u);
    EXPECT_EQ(hvx::mb::Find("[" ZO "]", ']', nullptr), 2u);  // single-byte: the trail is ']'
    EXPECT_EQ(hvx::mb::FindSeparator("C:" NOU "/x\\", Sjis), 4u);
    EXPECT_EQ(hvx::mb::FindSeparator("C:" NOU "/x\\", Sjis, 5), 6u);
    EXPECT_EQ(hvx::mb::FindLastSeparator(SO SO, Sjis), npos);
}

TEST(MbText, ComponentsDropEmptyOnes) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(hvx::mb::Components("C:\\Program Files\\" KI NOU "\\", Sjis),
              (V{"C:", "Program Files", KI NOU}));
    EXPECT_EQ(hvx::mb::Components("\\\\srv//c$\\" SO "x", Sjis), (V{"srv", "c$", SO "x"}));
    EXPECT_EQ(hvx::mb::Components(SO, nullptr), (V{"\x83"}));
    EXPECT_EQ(hvx::mb::Components("", Sjis), V{});
}

TEST(MbText, CompareFoldsSingleByteLettersOnly) {
    struct Compared {
        const char* a;
        const char* b;
        hvx::mb::LeadByte lead;
        int sign;
    };
    const Compared cases[] = {
        {"SNMP." A_, "snmp." A_, Sjis, 0},
        {"SNMP." A_, "SNMP." DI, Sjis, -1},   // trail bytes 0x41 and 0x61 differ
        {A_, DI, nullptr, 0},                  // single-byte: they are letters
        {"x" A_ "Y", "X" A_ "y", Sjis, 0},
        {"ab", "abc", Sjis, -1},
        {"_", "a", Sjis, -1},
        {"Z", "^", Sjis, 1},
        {ZO, "]", Sjis, 1},                    // bytes compare unsigned
        {"\x94", "\x94\x5C", Sjis, -1},
        {"", "", Sjis, 0},
    };
    for (const Compared& c : cases) {
        const int got = hvx::mb::CompareNoCase(c.a, c.b, c.lead);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
        const int back = hvx::mb::CompareNoCase(c.b, c.a, c.lead);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << '"' << c.b << "\" vs \"" << c.a << '"';
        EXPECT_EQ(hvx::mb::EqualNoCase(c.a, c.b, c.lead), c.sign == 0) << '"' << c.a << '"';
    }
}

TEST(MbText, StartsWithEndsOnACharacterBoundary) {
    EXPECT_TRUE(hvx::mb::StartsWithNoCase("C:\\WINDOWS\\System", "c:\\windows", Sjis));
    EXPECT_TRUE(hvx::mb::StartsWithNoCase(KI NOU "\\x", KI NOU, Sjis));
    EXPECT_FALSE(hvx::mb::StartsWithNoCase(KI NOU, KI "\x94", Sjis));  // cuts 能 in two
    EXPECT_FALSE(hvx::mb::StartsWithNoCase(A_, DI, Sjis));
    EXPECT_FALSE(hvx::mb::StartsWithNoCase("ab", "abc", Sjis));
}

TEST(MbText, ToLowerFoldsSingleByteLettersOnly) {
    EXPECT_EQ(hvx::mb::ToLower("SNMP." A_ "X", Sjis), "snmp." A_ "x");
    EXPECT_EQ(hvx::mb::ToLower("SNMP." A_ "X", nullptr), "snmp.\x83" "ax");
    EXPECT_EQ(hvx::mb::ToLower("Q\x94", Sjis), "q\x94");
}

TEST(MbText, TrimBlanks) {
    EXPECT_EQ(hvx::mb::TrimBlanks(" \t" A_ " x \t", Sjis), A_ " x");
    EXPECT_EQ(hvx::mb::TrimBlanks("\x81\x20", Sjis), "\x81");  // 0x20 is no trail byte
    EXPECT_EQ(hvx::mb::TrimBlanks("\x81\x40 ", Sjis), "\x81\x40");
    EXPECT_EQ(hvx::mb::TrimBlanks("\x81\x20", nullptr), "\x81");
    EXPECT_EQ(hvx::mb::TrimBlanks("  ", Sjis), "");
}

}  // namespace
