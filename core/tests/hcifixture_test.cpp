#include "hvx/hcifixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const char kFixture[] = R"(# a desktop
version 3.1
record 20 key 00 01 02 03
    04 05
text 0 key 00000000 10 "Pentium \"II\""
u32 0 key 00000000 0 266
fail 0 key 01000000 5
u8 6 key 03 8 4
record 11 key ??????01000000 aa bb cc
answer-all 21 0
)";

TEST(HciFixture, AnswersFieldsByCodeKeyOffsetAndLength) {
    hvx::HciFixture f;
    std::string error;
    ASSERT_TRUE(f.Parse(kFixture, &error)) << error;

    uint8_t buf[16];
    uint8_t key0 = 0;
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(f.Request(20, 1, 6, &key0, buf), 0);
    const uint8_t want[] = {2, 3, 4, 5, 0, 0};   // past the image reads 0
    EXPECT_EQ(std::memcmp(buf, want, 6), 0);
    EXPECT_EQ(buf[6], 0xEE);                     // nothing beyond length

    uint32_t cpu = 0;
    char type[16] = {};
    EXPECT_EQ(f.Request(0, 0, 4, &cpu, &cpu), 0);
    EXPECT_EQ(cpu, 266u);
    uint32_t index = 0;
    EXPECT_EQ(f.Request(0, 10, 16, &index, type), 0);
    EXPECT_STREQ(type, "Pentium \"II\"");
    index = 1;
    EXPECT_EQ(f.Request(0, 0, 4, &index, buf), 5);   // listed failure
    index = 2;
    EXPECT_EQ(f.Request(0, 0, 4, &index, buf), 1);   // no such instance
    EXPECT_EQ(f.Request(0, 0, 4, nullptr, buf), 1);  // keyed entries need a key

    const uint8_t slotKey[12] = {9, 9, 9, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(f.Request(11, 0, 3, slotKey, buf), 0);   // "??" matches anything
    EXPECT_EQ(buf[0], 0xAA);

    uint8_t path[4] = {0, 7, 3, 0};
    std::memset(buf, 0xEE, sizeof buf);
    EXPECT_EQ(f.Request(21, 0, 8, path, buf), 0);      // answer-all: zeroed
    EXPECT_EQ(buf[7], 0);

    EXPECT_EQ(f.Request(20, -1, 4, &key0, buf), 87);
    uint32_t v = 0xdeadbeef;
    EXPECT_EQ(f.GetVersion(&v), 0);
    EXPECT_EQ(v, 0x00030001u);
    EXPECT_EQ(f.requests, 9u);
}

TEST(HciFixture, RejectsBadLines) {
    const char* bad[] = {"record 20 key 0 01", "u32 0 x 1", "bogus 1", "  01 02",
                         "text 0 5 unquoted", "version x"};
    for (const char* line : bad) {
        hvx::HciFixture f;
        std::string error;
        EXPECT_FALSE(f.Parse(line, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

}  // namespace
