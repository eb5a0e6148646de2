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
    hvx::test::HciFixture f;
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
        hvx::test::HciFixture f;
        std::string error;
        EXPECT_FALSE(f.Parse(line, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}

// Every way a line can be wrong, with the error it gives: the line number
// and the reason, literally.
TEST(HciFixture, EachBadLineNamesItsReason) {
    struct {
        const char* text;
        const char* error;
    } const rows[] = {
        {"  01 02", "line 1: continuation without a record"},
        // A continuation belongs to the record statement right before it.
        {"record 20 00\nu8 20 0 1\n  01", "line 3: continuation without a record"},
        {"record 20 00\n  0g", "line 2: bad hex"},
        {"record 20 0", "line 1: bad hex"},
        {"version x", "line 1: bad version"},
        {"version 3.x", "line 1: bad version"},
        {"version x.1", "line 1: bad version"},
        {"version-result x", "line 1: bad result"},
        {"answer-all 21 x", "line 1: bad result"},
        {"fail 0 x", "line 1: bad result"},
        {"record x 00", "line 1: bad request code"},
        {"record 20 key 0 01", "line 1: bad key"},
        {"record 20 key 0g 01", "line 1: bad key"},
        {"fail-at 0 -1 5", "line 1: bad fail-at"},
        {"fail-at 0 1048577 5", "line 1: bad fail-at"},
        {"fail-at 0 4", "line 1: bad fail-at"},
        {"u8 0 -1 1", "line 1: bad field"},
        {"u16 0 1048577 1", "line 1: bad field"},
        {"u32 0 x 1", "line 1: bad field"},
        {"u32 0 0", "line 1: bad field"},
        {"text 0 5 unquoted", "line 1: bad text"},
        {"text 0 -1 \"a\"", "line 1: bad text"},
        {"text 0 1048577 \"a\"", "line 1: bad text"},
        {"fill 0 0 -1 0", "line 1: bad fill"},
        {"fill 0 -1 1 0", "line 1: bad fill"},
        {"fill 0 1048575 2 0", "line 1: bad fill"},
        {"fill 0 0 4", "line 1: bad fill"},
        {"bogus 1", "line 1: unknown statement"},
        {"# a comment\n\nversion 3.1\nbogus 1", "line 4: unknown statement"},
    };
    for (const auto& r : rows) {
        hvx::test::HciFixture f;
        std::string error = "sentinel";
        EXPECT_FALSE(f.Parse(r.text, &error)) << r.text;
        EXPECT_EQ(error, r.error) << r.text;
    }
}

// The limits of the offsets a statement may name, and the statements
// before a bad line stay.
TEST(HciFixture, OffsetLimitsAndStatementsBeforeABadLine) {
    hvx::test::HciFixture f;
    std::string error;
    ASSERT_TRUE(f.Parse("u8 1 1048576 7\nfill 2 1048574 2 9\nfail-at 3 1048576 6\n", &error)) << error;
    uint8_t b = 0;
    EXPECT_EQ(f.Request(1, 1048576, 1, nullptr, &b), 0);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(f.Request(2, 1048575, 1, nullptr, &b), 0);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(f.Request(3, 1048576, 1, nullptr, &b), 6);

    hvx::test::HciFixture g;
    EXPECT_FALSE(g.Parse("version 2.5\nu8 4 0 1\nbogus\n", &error));
    uint32_t v = 0;
    EXPECT_EQ(g.GetVersion(&v), 0);
    EXPECT_EQ(v, 0x00020005u);
    EXPECT_EQ(g.Request(4, 0, 1, nullptr, &b), 0);
    EXPECT_EQ(b, 1);
}

// A request outside what a caller may ask: a negative offset or length, or
// a field without a buffer, answers 87 and touches nothing; a request of no
// bytes needs no buffer.
TEST(HciFixture, RequestArguments) {
    hvx::test::HciFixture f;
    ASSERT_TRUE(f.Parse("record 5 11 22 33\n"));
    struct {
        int offset, length;
        bool buffer;
        int result;
        uint8_t first;   // the buffer's first byte after the call
    } const rows[] = {
        {0, 1, true, 0, 0x11},
        {2, 1, true, 0, 0x33},
        {-1, 1, true, 87, 0xEE},
        {0, -1, true, 87, 0xEE},
        {0, 1, false, 87, 0xEE},
        {0, 0, false, 0, 0xEE},
        {0, 0, true, 0, 0xEE},
    };
    for (const auto& r : rows) {
        uint8_t buf[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(f.Request(5, r.offset, r.length, nullptr, r.buffer ? buf : nullptr), r.result)
            << r.offset << " " << r.length << " " << r.buffer;
        EXPECT_EQ(buf[0], r.first) << r.offset << " " << r.length << " " << r.buffer;
    }
    EXPECT_EQ(f.requests, 7u);
}

// Escapes of a quoted text: \xhh takes at most two hex digits.
TEST(HciFixture, TextEscapes) {
    struct {
        const char* quoted;
        std::string want;
    } const rows[] = {
        {R"("\x414")", std::string("A4\0", 3)},
        {R"("\x4g")", std::string("\x04g\0", 3)},
        {R"("\x")", std::string("\0\0", 2)},
        {R"("a\"b\\c")", std::string("a\"b\\c\0", 6)},
        {R"("\n\t\r\0z")", std::string("\n\t\r\0z\0", 6)},
        {R"("end\")", std::string("end\\\0", 5)},
    };
    for (const auto& r : rows) {
        hvx::test::HciFixture f;
        std::string error;
        ASSERT_TRUE(f.Parse(std::string("text 9 0 ") + r.quoted, &error)) << r.quoted << ": " << error;
        std::string got(8, '\xEE');
        ASSERT_EQ(f.Request(9, 0, static_cast<int>(r.want.size()), nullptr, got.data()), 0) << r.quoted;
        EXPECT_EQ(got.substr(0, r.want.size()), r.want) << r.quoted;
    }
}

}  // namespace
