#include "hvx/hcirecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "hvx/bytes.h"
#include "hvx/hcifixture.h"

namespace {

namespace mon = hvx::hci::monitor;

// A monitor record as the stand-in library serves it, written with the
// offsets of the record's published layout (not with the constants under
// test). The EDID block is a header and a marker at its last byte.
const char kMonitorRecord[] = R"(
text 20 key 00 0 "Plug and Play Monitor"
u32 20 key 00 128 0x01020304
text 20 key 00 260 "HVX M17"
text 20 key 00 388 "942AB"
u16 20 key 00 445 1280
u16 20 key 00 447 1024
u8 20 key 00 451 3
u8 20 key 00 452 1
u8 20 key 00 453 50
u8 20 key 00 454 120
u8 20 key 00 455 30
u8 20 key 00 456 70
text 20 key 00 459 "HVX"
u8 20 key 00 467 9
u8 20 key 00 472 8
u8 20 key 00 479 0xEE
)";

std::array<uint8_t, mon::kRecordSize> FetchRecord(const std::string& extra = "") {
    hvx::test::HciFixture f;
    std::string error;
    EXPECT_TRUE(f.Parse(std::string(kMonitorRecord) + extra, &error)) << error;
    std::array<uint8_t, mon::kRecordSize> image{};
    const uint8_t key[4] = {0, 0, 0, 0};
    EXPECT_EQ(f.Request(mon::kRequest, 0, static_cast<int>(image.size()), key, image.data()), 0);
    return image;
}

TEST(MonitorRecord, FieldsLieWhereTheLibraryPutsThem) {
    const std::string edid =
        "fill 20 key 00 133 6 0xFF\n"     // 00 FF FF FF FF FF FF 00 header
        "u8 20 key 00 259 0x5A\n";        // the block's last byte
    const auto image = FetchRecord(edid);
    const hvx::ByteView v(image.data(), image.size());

    EXPECT_EQ(v.text_view(mon::kDescription, mon::kDescriptionMax), "Plug and Play Monitor");
    EXPECT_EQ(v.le32(mon::kPresent), 0x01020304u);
    EXPECT_EQ(v.text_view(mon::kName, mon::kNameMax), "HVX M17");
    EXPECT_EQ(v.text_view(mon::kSerial, mon::kSerialMax), "942AB");
    EXPECT_EQ(v.le16(mon::kMaxHorizontal), 1280);
    EXPECT_EQ(v.le16(mon::kMaxVertical), 1024);
    EXPECT_EQ(v.u8(mon::kEdidRevision), 3);
    EXPECT_EQ(v.u8(mon::kEdidVersion), 1);
    EXPECT_EQ(v.le16(mon::kEdidVersionWord), 0x0103);   // version high, revision low
    EXPECT_EQ(v.u8(mon::kFrequency), 50);
    EXPECT_EQ(v.u8(mon::kFrequency + mon::kFrequencyLen - 1), 70);
    EXPECT_EQ(v.text_view(mon::kMaker, mon::kMakerMax), "HVX");
    EXPECT_EQ(v.u8(mon::kFault), 9);
    EXPECT_EQ(v.u8(mon::kFault + mon::kFaultCount - 1), 8);
    EXPECT_EQ(v.u8(mon::kRecordSize - 1), 0xEE);

    const hvx::ByteView e = v.sub(mon::kEdid, mon::kEdidLen);
    ASSERT_EQ(e.size(), mon::kEdidLen);
    EXPECT_TRUE(e.matches(0, std::string_view("\x00\xFF\xFF\xFF\xFF\xFF\xFF\x00", 8)));
    EXPECT_EQ(e.u8(mon::kEdidLen - 1), 0x5A);
}

TEST(MonitorRecord, FieldsDoNotOverlapAndFitTheRecord) {
    struct Field { const char* name; size_t at, len; };
    Field fields[] = {
        {"description", mon::kDescription, mon::kDescriptionMax},
        {"present", mon::kPresent, mon::kPresentLen},
        {"edid", mon::kEdid, mon::kEdidLen},
        {"name", mon::kName, mon::kNameMax},
        {"serial", mon::kSerial, mon::kSerialMax},
        {"max horizontal", mon::kMaxHorizontal, 2},
        {"max vertical", mon::kMaxVertical, 2},
        {"edid version word", mon::kEdidVersionWord, 2},
        {"frequency", mon::kFrequency, mon::kFrequencyLen},
        {"maker", mon::kMaker, mon::kMakerMax},
        {"fault", mon::kFault, mon::kFaultCount},
    };
    std::sort(std::begin(fields), std::end(fields),
              [](const Field& a, const Field& b) { return a.at < b.at; });
    for (size_t i = 0; i < std::size(fields); ++i) {
        EXPECT_LE(fields[i].at + fields[i].len, mon::kRecordSize) << fields[i].name;
        if (i + 1 < std::size(fields)) {
            EXPECT_LE(fields[i].at + fields[i].len, fields[i + 1].at)
                << fields[i].name << " runs into " << fields[i + 1].name;
        }
    }
    EXPECT_EQ(mon::kEdidRevision, mon::kEdidVersionWord);
    EXPECT_EQ(mon::kEdidVersion, mon::kEdidVersionWord + 1);
}

TEST(HciVersion, AtLeastComparesMajorThenMinor) {
    // word, wanted major.minor, result
    const struct { uint32_t word; uint16_t major, minor; bool at_least; } rows[] = {
        {0x00030001, 3, 1, true},     // equal
        {0x00030000, 3, 1, false},
        {0x0003001D, 3, 30, false},   // 3.29
        {0x0003001E, 3, 30, true},    // 3.30
        {0x00030063, 3, 30, true},    // 3.99
        {0x00040000, 3, 30, true},    // a higher major passes whatever its minor
        {0x00020063, 3, 1, false},
        {0xFFFF0000, 3, 30, true},
        {0x0000FFFF, 3, 1, false},    // the minor never carries into the major
        {0x00000000, 0, 0, true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(hvx::hci::VersionAtLeast(r.word, r.major, r.minor), r.at_least)
            << std::hex << r.word << " against " << std::dec << r.major << "." << r.minor;
    EXPECT_EQ(hvx::hci::VersionWord(3, 1), 0x00030001u);
    EXPECT_EQ(hvx::hci::VersionWord(0xFFFF, 0xFFFF), 0xFFFFFFFFu);
}

}  // namespace
