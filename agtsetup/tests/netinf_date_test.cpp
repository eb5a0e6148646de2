// The network component's INF date text and INF name match.
#include <gtest/gtest.h>

#include <string>

#include "agtsetup/netinf_date.h"

TEST(NetInfDate, Text) {
    // columns: month, day, year, text
    struct Case { int m, d, y; const char* text; } cases[] = {
        {3, 5, 1999, " 3- 5-1999"},
        {12, 31, 2000, "12-31-2000"},
        {1, 10, 1998, " 1-10-1998"},
    };
    for (const Case& c : cases) EXPECT_EQ(agtsetup::InfDateText(c.m, c.d, c.y), c.text) << c.text;
}

TEST(NetInfDate, ValueIs260Bytes) {
    std::string v = agtsetup::InfDateValue(" 3- 5-1999");
    ASSERT_EQ(v.size(), 260u);
    EXPECT_EQ(v.substr(0, 10), " 3- 5-1999");
    EXPECT_EQ(v.find_first_not_of('\0', 10), std::string::npos);
}

TEST(NetInfDate, InfName) {
    // columns: InfPath bytes as read, matches
    struct Case { std::string bytes; bool match; } cases[] = {
        {std::string("NETHVX2.INF\0", 12), true},
        {"nethvx2.inf", true},  // no NUL in the value
        {std::string("NetHvx2.Inf\0junk", 16), true},
        {"NETHVX2.IN", false},
        {"NETHVX2.INF2", false},
        {"C:\\WINDOWS\\INF\\NETHVX2.INF", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(agtsetup::IsHvxNetInf(c.bytes), c.match) << c.bytes;
}
