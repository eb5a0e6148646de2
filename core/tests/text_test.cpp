#include "hvx/text.h"

#include <gtest/gtest.h>

namespace {

struct Compared {
    const char* a;
    const char* b;
    int sign;  // of CompareNoCase(a, b)
};

TEST(Text, CompareNoCaseOrdersFoldedToLowerCase) {
    const Compared cases[] = {
        {"", "", 0},
        {"Collect", "cOLLECT", 0},
        {"abc", "abd", -1},
        {"ABD", "abc", 1},
        {"ab", "abc", -1},        // a text before a longer one it begins
        {"abc", "AB", 1},
        {"_", "a", -1},           // '_' (0x5F) before every letter
        {"_", "A", -1},
        {"[", "z", -1},
        {"Z", "^", 1},
        {"\xE4", "a", 1},         // bytes above 0x7F are unsigned, unfolded
        {"\xC4", "\xE4", -1},
        {"4.0", "4.00", -1},
    };
    for (const Compared& c : cases) {
        const int got = hvx::CompareNoCase(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
        const int back = hvx::CompareNoCase(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << '"' << c.b << "\" vs \"" << c.a << '"';
    }
}

TEST(Text, CompareNoCaseOnAPrefixStopsAtNOrAtANul) {
    // A view ends where its size says, whatever follows it in memory.
    EXPECT_EQ(hvx::CompareNoCase("ab", std::string_view("abc", 2), 3), 0);
    EXPECT_EQ(hvx::CompareNoCase(std::string_view("abc", 2), "ab", 3), 0);
    EXPECT_EQ(hvx::CompareNoCase("COMx", "com1", 3), 0);
    EXPECT_LT(hvx::CompareNoCase("AB", "abc", 3), 0);
    EXPECT_EQ(hvx::CompareNoCase(std::string_view("a\0x", 3), std::string_view("A\0y", 3), 3), 0);
    EXPECT_EQ(hvx::CompareNoCase("anything", "else", 0), 0);
}

TEST(Text, EqualStartsEndsFind) {
    EXPECT_TRUE(hvx::EqualNoCase("C:\\Program Files", "c:\\PROGRAM FILES"));
    EXPECT_FALSE(hvx::EqualNoCase("abc", "abcd"));
    EXPECT_FALSE(hvx::EqualNoCase("\xC4", "\xE4"));
    EXPECT_TRUE(hvx::StartsWithNoCase("/SMS20", "/sms"));
    EXPECT_FALSE(hvx::StartsWithNoCase("/S", "/sms"));
    EXPECT_TRUE(hvx::EndsWithNoCase("COLLECT.exe", ".EXE"));
    EXPECT_FALSE(hvx::EndsWithNoCase("exe", ".exe"));
    EXPECT_EQ(hvx::FindNoCase("a\\Bin\\bin", "BIN"), 2u);
    EXPECT_EQ(hvx::FindNoCase("a\\Bin\\bin", "BIN", 3), 6u);
    EXPECT_EQ(hvx::FindNoCase("abc", "", 0), std::string_view::npos);
    EXPECT_EQ(hvx::FindNoCase("abc", "c", 4), std::string_view::npos);  // past the end
    EXPECT_EQ(hvx::FindNoCase("abc", "BC", 1), 1u);   // the needle fills the rest
    EXPECT_EQ(hvx::FindNoCase("abc", "ABC", 0), 0u);
    EXPECT_EQ(hvx::ToLower("Win32SL.EXE_[Z]"), "win32sl.exe_[z]");
}

}  // namespace
