// The attribute groups behind CiGetAttribute1x and CiGetNextAttribute1x.
#include <gtest/gtest.h>

#include "support.h"

namespace monci::test {
namespace {

std::string TextOf(const Descriptor* d) {
    if (!d || d->type != kTypeString || !d->value) return "<not a string>";
    const uint32_t n = hvx::ByteView(d->value, 4).le32(0);
    EXPECT_EQ(d->value[4 + n], 0) << "string without its NUL";
    return std::string(reinterpret_cast<const char*>(d->value + 4), n);
}

int64_t IntOf(const Descriptor* d) {
    if (!d || d->type != kTypeInteger || !d->value) return -1;
    return hvx::ByteView(d->value, 4).le32(0);
}

Edid ThreeModes() {
    return Edid().Established(0x20, 0x10, 0x00).Standard(0, 0x61, 0x40).Checksum();  // 640x480@60, 1024x768@87i, 1024x768@60
}

struct Fixture : ::testing::Test {
    FakeMachine m;
    TestSource src{m};
    Fixture() { m.record = MakeRecord(ThreeModes()); }
};

// Group 1 answers: record result and present word, maker, wanted texts.
struct ComponentCase {
    const char* name;
    int result;
    uint32_t present;
    std::string_view maker;
    const char* a1;
    const char* a2;
    const char* a3;
    const char* a4;
    int64_t a6;
};
const ComponentCase kComponent[] = {
    {"halvex monitor", 0, 1, "HVX", "Halvex Computer Corporation", "HVX 1705 Color Monitor", "EDID Version 1.3",
     "SN-0042", 7},
    {"other maker", 0, 1, "ABC", "ABC", "HVX 1705 Color Monitor", "EDID Version 1.3", "SN-0042", 7},
    {"present word 2", 0, 2, "HVX", "Halvex Computer Corporation", "HVX 1705 Color Monitor", "EDID Version 1.3",
     "SN-0042", 2},
    {"not present", 0, 0, "HVX", "Unknown", "Unknown", "Unknown", "Unknown", 2},
    {"request fails", 6, 1, "HVX", "Unknown", "Unknown", "Unknown", "Unknown", 2},
    {"maker HVXY is not HVX", 0, 1, "HVXY", "HVXY", "HVX 1705 Color Monitor", "EDID Version 1.3", "SN-0042", 7},
};

TEST_F(Fixture, ComponentGroupFromTheRecord) {
    for (const ComponentCase& c : kComponent) {
        m.result = c.result;
        m.record = MakeRecord(ThreeModes(), RecordFields{.present = c.present, .maker = c.maker});
        EXPECT_EQ(TextOf(src.Get(1, 1, std::nullopt)), c.a1) << c.name;
        EXPECT_EQ(TextOf(src.Get(1, 2, std::nullopt)), c.a2) << c.name;
        EXPECT_EQ(TextOf(src.Get(1, 3, std::nullopt)), c.a3) << c.name;
        EXPECT_EQ(TextOf(src.Get(1, 4, std::nullopt)), c.a4) << c.name;
        EXPECT_EQ(IntOf(src.Get(1, 6, std::nullopt)), c.a6) << c.name;
        const Descriptor* d = src.Get(1, 5, std::nullopt);
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_EQ(d->type, kTypeNone) << c.name;
        EXPECT_EQ(d->value, nullptr) << c.name;
    }
}

TEST_F(Fixture, ComponentGroupAsksForTheRecordEachTime) {
    src.Get(1, 1, std::nullopt);
    src.Get(1, 2, std::nullopt);
    EXPECT_EQ(m.fetches, 2);
}

TEST_F(Fixture, TextFieldsWithoutNulStopAtTheirField) {
    Record r = MakeRecord(ThreeModes());
    std::memset(r.data() + rec::kName, 'P', 128);
    std::memset(r.data() + rec::kSerial, 'S', 48);
    std::memset(r.data() + rec::kMaker, 'M', kRecordSize - rec::kMaker);
    m.record = r;
    EXPECT_EQ(TextOf(src.Get(1, 2, std::nullopt)), std::string(128, 'P'));
    EXPECT_EQ(TextOf(src.Get(1, 4, std::nullopt)), std::string(48, 'S'));
    EXPECT_EQ(TextOf(src.Get(1, 1, std::nullopt)), std::string(4, 'M'));
}

TEST_F(Fixture, ModeGroupRowsByKey) {
    // Sorted: 640x480@60, 1024x768@60 (standard), 1024x768@87 interlaced.
    struct Row {
        uint32_t key;
        int64_t a[8];  // attributes 1..7 (index 0 unused)
    };
    const Row rows[] = {
        {1, {0, 1, 640, 480, 60, 4, 60, 60}},
        {2, {0, 2, 1024, 768, 60, 2, 60, 87}},
        {3, {0, 3, 1024, 768, 87, 5, 60, 87}},
    };
    for (const Row& r : rows)
        for (uint32_t a = 1; a <= 7; ++a)
            EXPECT_EQ(IntOf(src.Get(3, a, r.key)), r.a[a]) << "key " << r.key << " attribute " << a;
    EXPECT_EQ(src.RowCount(3), 3u);
    EXPECT_EQ(IntOf(src.Get(3, 2, std::nullopt)), 640) << "no keys: row 0";
    EXPECT_EQ(src.Get(3, 2, 0u), nullptr) << "key 0";
    EXPECT_EQ(src.Get(3, 2, 4u), nullptr) << "key beyond the rows";
    EXPECT_EQ(src.Get(3, 2, UINT32_MAX), nullptr);
    const Descriptor* d = src.Get(3, 8, 1u);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, kTypeNone);
}

TEST_F(Fixture, ModeTableIsBuiltOnce) {
    src.Get(3, 2, 1u);
    src.Get(3, 2, 2u);
    src.GetNext(3, 1, 1u);
    EXPECT_EQ(m.fetches, 1);
}

TEST_F(Fixture, KeyZeroGivesNullExceptForTheEventGroups) {
    for (uint32_t g : {1u, 3u, 7u}) EXPECT_EQ(src.Get(g, 1, 0u), nullptr) << "group " << g;
    EXPECT_NE(src.Get(109, 1, 0u), nullptr);
    EXPECT_NE(src.Get(126, 1, 0u), nullptr);
}

TEST_F(Fixture, GroupWithoutModesHasNoRows) {
    m.record = MakeRecord(Edid().Checksum());  // usable, but no timings
    EXPECT_EQ(src.RowCount(3), 0u);
    EXPECT_EQ(src.Get(3, 1, std::nullopt), nullptr);
    EXPECT_EQ(src.GetNext(3, 1, std::nullopt), nullptr);
}

TEST_F(Fixture, GetNextWalksTheKeys) {
    // key, attribute, expected next key (-1: null)
    struct Step {
        std::optional<uint32_t> key;
        uint32_t attr;
        int64_t next;
    };
    const Step steps[] = {
        {std::nullopt, 1, 1}, {0u, 1, 1}, {1u, 1, 2}, {2u, 1, 3}, {3u, 1, -1}, {UINT32_MAX, 1, -1}, {1u, 2, -1},
    };
    for (const Step& s : steps) {
        const Descriptor* d = src.GetNext(3, s.attr, s.key);
        const std::string row = "key " + (s.key ? std::to_string(*s.key) : std::string("none"));
        if (s.next < 0) {
            EXPECT_EQ(d, nullptr) << row;
        } else {
            EXPECT_EQ(IntOf(d), s.next) << row;
        }
    }
    const Descriptor* d = src.GetNext(109, 1, std::nullopt);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, kTypeNone);
    EXPECT_EQ(src.GetNext(126, 1, 1u), nullptr) << "one row";
}

TEST_F(Fixture, GetAndGetNextKeepSeparateResults) {
    const Descriptor* a = src.Get(3, 2, 1u);
    const Descriptor* n = src.GetNext(3, 1, 1u);
    EXPECT_NE(a, n);
    EXPECT_EQ(IntOf(a), 640);
    EXPECT_EQ(IntOf(n), 2);
}

TEST_F(Fixture, EventGroupsFromSettingsOrDefaults) {
    struct Want {
        uint32_t group, attr;
        int64_t with_settings, without;  // integer, or -1 for the string
        const char* text;
    };
    const Want wants[] = {
        {109, 1, 11, 0, nullptr}, {109, 2, 22, 4, nullptr}, {109, 3, 1, 1, nullptr}, {109, 4, 1, 1, nullptr},
        {109, 5, -1, -1, "DMTF|ComponentID|001"}, {109, 6, 1, 1, nullptr}, {109, 7, 1, 1, nullptr},
        {126, 1, 1, 1, nullptr}, {126, 2, -1, -1, "DMTF|ComponentID|001"}, {126, 3, 11, 2, nullptr},
        {126, 4, 22, 4, nullptr}, {126, 5, -1, -1, "0"},
    };
    for (bool have : {true, false}) {
        m.events = have ? std::optional<EventSettings>(EventSettings{11, 22}) : std::nullopt;
        for (const Want& w : wants) {
            const Descriptor* d = src.Get(w.group, w.attr, 5u);
            if (w.text) {
                EXPECT_EQ(TextOf(d), w.text) << w.group << "/" << w.attr;
            } else {
                EXPECT_EQ(IntOf(d), have ? w.with_settings : w.without)
                    << w.group << "/" << w.attr << (have ? " with settings" : " defaults");
            }
        }
    }
    const Descriptor* d = src.Get(109, 8, std::nullopt);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, kTypeNone);
}

TEST_F(Fixture, OtherGroupsAnswerWithoutValue) {
    const Descriptor* d = src.Get(2, 1, std::nullopt);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->id, 1u);
    EXPECT_EQ(d->type, kTypeNone);
    EXPECT_EQ(d->value, nullptr);
}

TEST(ValueSize, ByType) {
    uint8_t s[8] = {3, 0, 0, 0, 'a', 'b', 'c', 0};
    const struct {
        uint32_t type;
        uint64_t size;
    } rows[] = {{0, 0}, {1, 4}, {2, 8}, {3, 4}, {4, 0}, {5, 4}, {6, 8}, {7, 7}, {8, 7}, {9, 0}, {11, 28}, {12, 0}};
    for (const auto& r : rows) EXPECT_EQ(ValueSize(r.type, s), r.size) << "type " << r.type;
    EXPECT_EQ(ValueSize(8, nullptr), 0u);
}

}  // namespace
}  // namespace monci::test
