// DM_QueryScalar and DM_QueryTable.
#include <gtest/gtest.h>

#include "monci/query.h"
#include "support.h"

namespace monci::test {
namespace {

constexpr uint32_t kSentinel = 0xdeadbeef;

uint32_t Rd(const uint8_t* p) { return hvx::ByteView(p, 4).le32(0); }

struct Query : ::testing::Test {
    FakeMachine m;
    AttributeSource src{m};
    Query() { m.record = MakeRecord(Edid().Established(0x20, 0x10, 0x00).Standard(0, 0x61, 0x40).Checksum()); }
};

TEST(Path, Parsing) {
    struct Row {
        const char* path;
        bool ok;
        uint32_t c, g, a;
    };
    const Row rows[] = {
        {"DesktopManagement\\Data\\1\\3\\2", true, 1, 3, 2},
        {"desktopmanagement\\DATA\\1\\126\\,5", true, 1, 126, 5},
        {"DesktopManagement\\Data\\255\\255\\255", true, 255, 255, 255},
        {"DesktopManagement\\Data\\256\\3\\2", false, 0, 0, 0},
        {"DesktopManagement\\Data\\1\\3", false, 0, 0, 0},
        {"DesktopManagement\\Data\\1\\3\\2\\4", false, 0, 0, 0},
        {"DesktopManagement\\Data\\1\\x\\2", false, 0, 0, 0},
        {"DesktopManagement\\Data\\1\\\\2", false, 0, 0, 0},
        {"DesktopManagement\\Data\\1\\3\\,", false, 0, 0, 0},
        {"DesktopManagement\\Data\\-1\\3\\2", false, 0, 0, 0},
        {"Desktop\\Data\\1\\3\\2", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        const auto p = ParsePath(r.path);
        ASSERT_EQ(p.has_value(), r.ok) << r.path;
        if (!p) continue;
        EXPECT_EQ(p->component, r.c) << r.path;
        EXPECT_EQ(p->group, r.g) << r.path;
        EXPECT_EQ(p->attribute, r.a) << r.path;
    }
}

TEST_F(Query, ScalarDescribe) {
    uint8_t out[40];
    std::memset(out, 0xAA, sizeof out);
    uint32_t len = kSentinel;
    EXPECT_EQ(QueryScalar(src, "DesktopManagement\\Data\\1\\3\\4", nullptr, 2, nullptr, &len), 0u);
    EXPECT_EQ(len, 34u);
    len = 33;
    EXPECT_EQ(QueryScalar(src, "DesktopManagement\\Data\\1\\3\\4", nullptr, 2, out, &len), 234u);
    len = 40;
    EXPECT_EQ(QueryScalar(src, "DesktopManagement\\Data\\1\\3\\4", nullptr, 2, out, &len), 0u);
    EXPECT_EQ(len, 34u);
    EXPECT_EQ(Rd(out), 1u);
    EXPECT_EQ(Rd(out + 4), 0x01030401u);
    EXPECT_EQ(Rd(out + 8), 4u);
    EXPECT_EQ(Rd(out + 12), 28u);
    EXPECT_EQ(std::memcmp(out + 28, "Value", 6), 0);
    EXPECT_EQ(out[34], 0xAA) << "nothing past the description";

    // Type codes: integer attributes 4, the others 1.
    const struct {
        const char* path;
        uint32_t type;
    } types[] = {{"DesktopManagement\\Data\\1\\1\\6", 4}, {"DesktopManagement\\Data\\1\\1\\2", 1},
                 {"DesktopManagement\\Data\\1\\109\\1", 1}, {"DesktopManagement\\Data\\1\\3\\1", 4}};
    for (const auto& t : types) {
        len = 40;
        ASSERT_EQ(QueryScalar(src, t.path, nullptr, 2, out, &len), 0u) << t.path;
        EXPECT_EQ(Rd(out + 8), t.type) << t.path;
    }
}

TEST_F(Query, ScalarModesAndBadArguments) {
    uint8_t req[20] = {};
    uint32_t len = 0;
    EXPECT_EQ(QueryScalar(src, nullptr, req, 0, nullptr, &len), 87u);
    EXPECT_EQ(QueryScalar(src, "x", req, 1, nullptr, &len), 1013u);
    EXPECT_EQ(QueryScalar(src, "x", req, 7, nullptr, &len), 0u);
    EXPECT_EQ(QueryScalar(src, "DesktopManagement\\Data\\1\\3", req, 2, nullptr, &len), 87u);
    EXPECT_EQ(QueryScalar(src, "DesktopManagement\\Data\\1\\3\\4", req, 2, nullptr, nullptr), 87u);
    EXPECT_EQ(QueryScalar(src, "x", nullptr, 0, nullptr, &len), 87u);
    // A path longer than any attribute path, without its NUL in reach.
    std::string LongPath(600, 'D');
    EXPECT_EQ(QueryScalar(src, LongPath.c_str(), req, 2, nullptr, &len), 87u);
}

TEST_F(Query, ScalarFetch) {
    // packed ID, capacity, status, size (and the first value word)
    struct Row {
        const char* name;
        uint32_t id;
        uint32_t capacity;
        uint32_t status;
        uint32_t size;
    };
    const Row rows[] = {
        {"integer", 0x01030202, 64, 0, 4},
        {"integer, exact room", 0x01030202, 4, 0, 4},
        {"integer, short", 0x01030202, 3, 234, 0},
        {"string with NUL", 0x01010201, 64, 0, 23},
        {"no such attribute", 0x01030901, 64, 87, 0},
        {"no such row", 0x01030204, 64, 87, 0},
        {"key 0", 0x01030200, 64, 87, 0},
    };
    for (const Row& r : rows) {
        uint8_t req[20];
        std::memset(req, 0xAA, sizeof req);
        hvx::put_le32(req + 4, r.id);
        uint8_t out[64];
        std::memset(out, 0xAA, sizeof out);
        uint32_t len = r.capacity;
        EXPECT_EQ(QueryScalar(src, "", req, 0, out, &len), r.status) << r.name;
        EXPECT_EQ(len, r.size) << r.name;
        if (r.status == 0) {
            EXPECT_EQ(Rd(req + 16), r.size) << r.name;
            EXPECT_EQ(Rd(req + 12), 0u) << r.name;
            EXPECT_EQ(out[r.size], 0xAA) << r.name;
        } else {
            EXPECT_EQ(out[0], 0xAA) << r.name << ": no data";
            EXPECT_EQ(Rd(req + 16), 0xAAAAAAAAu) << r.name;
        }
    }
    uint8_t req[20] = {};
    hvx::put_le32(req + 4, 0x01010201);
    uint8_t out[64];
    uint32_t len = 64;
    ASSERT_EQ(QueryScalar(src, "", req, 0, out, &len), 0u);
    EXPECT_STREQ(reinterpret_cast<char*>(out), "HVX 1705 Color Monitor");
    len = 0;
    EXPECT_EQ(QueryScalar(src, "", req, 0, nullptr, &len), 0u) << "size only";
    EXPECT_EQ(len, 23u);
}

TEST_F(Query, TableFetch) {
    uint8_t table[4 + 3 * 16];
    std::memset(table, 0xAA, sizeof table);
    hvx::put_le32(table, 3);
    hvx::put_le32(table + 4, 0x01030201);       // 640
    hvx::put_le32(table + 20, 0x01010201);      // product name, 23 bytes
    hvx::put_le32(table + 36, 0x01030203);      // 1024
    uint8_t out[64];
    uint32_t len = sizeof out;
    ASSERT_EQ(QueryTable(src, nullptr, table, 0, out, &len), 0u);
    EXPECT_EQ(len, 31u);
    EXPECT_EQ(Rd(table), 0u) << "counted down";
    EXPECT_EQ(Rd(table + 4 + 8), 0u);
    EXPECT_EQ(Rd(table + 4 + 12), 4u);
    EXPECT_EQ(Rd(table + 20 + 8), 4u);
    EXPECT_EQ(Rd(table + 20 + 12), 23u);
    EXPECT_EQ(Rd(table + 36 + 8), 27u);
    EXPECT_EQ(Rd(out), 640u);
    EXPECT_STREQ(reinterpret_cast<char*>(out + 4), "HVX 1705 Color Monitor");
    EXPECT_EQ(Rd(out + 27), 1024u);

    // Short output: stops at the entry that does not fit.
    hvx::put_le32(table, 3);
    len = 10;
    EXPECT_EQ(QueryTable(src, nullptr, table, 0, out, &len), 234u);
    EXPECT_EQ(len, 4u);
    EXPECT_EQ(Rd(table), 2u);

    // Sizes only.
    hvx::put_le32(table, 3);
    len = 0;
    EXPECT_EQ(QueryTable(src, nullptr, table, 0, nullptr, &len), 0u);
    EXPECT_EQ(len, 31u);

    // An ID that names no value.
    hvx::put_le32(table, 1);
    hvx::put_le32(table + 4, 0x01070101);
    len = sizeof out;
    EXPECT_EQ(QueryTable(src, nullptr, table, 0, out, &len), 87u);

    hvx::put_le32(table, 0);
    EXPECT_EQ(QueryTable(src, nullptr, table, 0, out, nullptr), 0u) << "empty table";
    EXPECT_EQ(QueryTable(src, nullptr, nullptr, 0, out, &len), 87u);
    EXPECT_EQ(QueryTable(src, nullptr, table, 1, out, &len), 1013u);
}

TEST_F(Query, TableDescribeRows) {
    struct Row {
        const char* path;
        uint32_t rows;
    };
    const Row rows[] = {
        {"DesktopManagement\\Data\\1\\3\\2", 3},
        {"DesktopManagement\\Data\\1\\1\\2", 1},
        {"DesktopManagement\\Data\\1\\109\\1", 1},
        {"DesktopManagement\\Data\\1\\126\\3", 1},
    };
    for (const Row& r : rows) {
        uint32_t len = kSentinel;
        ASSERT_EQ(QueryTable(src, r.path, nullptr, 2, nullptr, &len), 0u) << r.path;
        EXPECT_EQ(len, r.rows * 16 + 15) << r.path;
        std::vector<uint8_t> out(len, 0xAA);
        ASSERT_EQ(QueryTable(src, r.path, nullptr, 2, out.data(), &len), 0u) << r.path;
        EXPECT_EQ(Rd(out.data()), r.rows) << r.path;
        const auto p = ParsePath(r.path);
        uint32_t names = len;
        for (uint32_t d = 0; d < r.rows; ++d) {
            const uint8_t* e = out.data() + 4 + 12 * d;
            EXPECT_EQ(Rd(e), PackedId(*p, d + 1)) << r.path << " row " << d;
            EXPECT_EQ(Rd(e + 4), DescribeType(p->group, p->attribute)) << r.path;
            const std::string name = std::to_string(d + 1);
            names -= static_cast<uint32_t>(name.size()) + 1;
            EXPECT_EQ(Rd(e + 8), names) << r.path << " row " << d;
            EXPECT_STREQ(reinterpret_cast<const char*>(out.data() + names), name.c_str());
        }
    }
}

// The whole describe answer, byte for byte: the row count, one 12-byte entry
// per row (packed ID, type code, offset of the row's name) from byte 4 on,
// the names packed from the end of the output, and nothing written between.
TEST_F(Query, TableDescribeAnswerBytes) {
    constexpr uint8_t U = 0xAA;  // untouched
    struct Row {
        const char* path;
        std::vector<uint8_t> want;
    };
    const Row rows[] = {
        {"DesktopManagement\\Data\\1\\3\\2",
         {0x03, 0x00, 0x00, 0x00,                                                  // rows
          0x01, 0x02, 0x03, 0x01, 0x04, 0x00, 0x00, 0x00, 0x3D, 0x00, 0x00, 0x00,  // row 1 at 61
          0x02, 0x02, 0x03, 0x01, 0x04, 0x00, 0x00, 0x00, 0x3B, 0x00, 0x00, 0x00,  // row 2 at 59
          0x03, 0x02, 0x03, 0x01, 0x04, 0x00, 0x00, 0x00, 0x39, 0x00, 0x00, 0x00,  // row 3 at 57
          U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U,                       // 40..56
          '3', 0x00, '2', 0x00, '1', 0x00}},
        {"DesktopManagement\\Data\\1\\109\\1",
         {0x01, 0x00, 0x00, 0x00,
          0x01, 0x01, 0x6D, 0x01, 0x01, 0x00, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00,  // type 1, name at 29
          U, U, U, U, U, U, U, U, U, U, U, U, U,                                   // 16..28
          '1', 0x00}},
        {"DesktopManagement\\Data\\1\\1\\6",
         {0x01, 0x00, 0x00, 0x00,
          0x01, 0x06, 0x01, 0x01, 0x04, 0x00, 0x00, 0x00, 0x1D, 0x00, 0x00, 0x00,  // type 4, name at 29
          U, U, U, U, U, U, U, U, U, U, U, U, U,
          '1', 0x00}},
    };
    for (const Row& r : rows) {
        uint32_t len = static_cast<uint32_t>(r.want.size());
        std::vector<uint8_t> out(len, U);
        ASSERT_EQ(QueryTable(src, r.path, nullptr, 2, out.data(), &len), 0u) << r.path;
        EXPECT_EQ(len, r.want.size()) << r.path;
        for (size_t i = 0; i < r.want.size(); ++i)
            EXPECT_EQ(out[i], r.want[i]) << r.path << " byte " << i;
    }
}

TEST_F(Query, TableDescribeShortOutputNeverWritesPastIt) {
    const char* path = "DesktopManagement\\Data\\1\\3\\2";
    for (uint32_t cap = 0; cap < 3 * 16 + 15; ++cap) {
        std::vector<uint8_t> out(cap + 8, 0xAA);
        uint32_t len = cap;
        const uint32_t r = QueryTable(src, path, nullptr, 2, out.data(), &len);
        for (uint32_t i = cap; i < cap + 8; ++i) ASSERT_EQ(out[i], 0xAA) << "capacity " << cap;
        // Three rows need 4 + 36 bytes of entries and 6 bytes of names.
        EXPECT_EQ(r, cap >= 46 ? 0u : 234u) << "capacity " << cap;
        if (cap >= 4) {
            EXPECT_LE(Rd(out.data()), 3u);
        }
    }
}

}  // namespace
}  // namespace monci::test
