// Mode table from EDID fixtures and from the display driver's modes.
#include <gtest/gtest.h>

#include "support.h"

namespace monci::test {
namespace {

// A supported entry as expected after the sort: resolution, refresh, scan
// type, lowest and highest refresh of the resolution.
struct Want {
    uint32_t h, v, refresh, scan, lo, hi;
};

Edid good_edid() {
    // 640x480@60, 800x600@60 (byte 35), 1024x768@60 (byte 36); standard
    // timings 1024x768@60, 1280x1024@60, 1152x864@75.
    return Edid().established(0x21, 0x08, 0x00)
        .standard(0, 0x61, 0x40)
        .standard(1, 0x81, 0x80)
        .standard(2, 0x71, 0x4F)
        .checksum();
}

Edid interlaced_edid() {
    // 640x480@75; 1024x768 at 60, 75 and 87 interlaced.
    return Edid().established(0x04, 0x1A, 0x00).checksum();
}

Edid all_filled_edid() {
    return Edid().established(0xFF, 0xFF, 0x80)
        .standard(0, 0x45, 0x40)   // 800x600@60
        .standard(1, 0x61, 0x4A)   // 1024x768@70
        .standard(2, 0x81, 0x80)   // 1280x1024@60
        .standard(3, 0x81, 0x00)   // 1280x800@60 (16:10 in EDID 1.3)
        .standard(4, 0xA9, 0x40)   // 1600x1200@60
        .standard(5, 0xD1, 0xC0)   // 1920x1080@60
        .standard(6, 0x8B, 0x14)   // 1360x850@80
        .standard(7, 0x3B, 0x7C)   // 720x540@120
        .checksum();
}

const std::vector<DisplayMode> kDriver = {
    {640, 480, 60}, {800, 600, 60}, {1024, 768, 60}, {1024, 768, 60}, {1280, 1024, 85},
};

struct Case {
    const char* name;
    Record record;
    int result;                        // HVXHCI result
    std::vector<DisplayMode> driver;   // the display driver's modes
    std::vector<Want> want;            // supported entries, in order
    bool driver_asked;
};

Record bad_checksum() {
    Edid e = good_edid();
    e.b[127] ^= 0x01;
    return make_record(e);
}
Record bad_header() {
    Edid e = good_edid();
    e.b[0] = 0x01;
    e.checksum();
    return make_record(e);
}
Record not_present() { return make_record(good_edid(), RecordFields{.present = 0}); }
Record edid_1_2_wide() {
    return make_record(Edid(1, 2).standard(0, 0x81, 0x00).checksum());
}
Record unused_pairs() {
    // 01 01 filler, a first byte of 00, and a second byte of 01: all unused.
    return make_record(Edid().standard(0, 0x00, 0x40).standard(1, 0x61, 0x01)
                           .standard(2, 0x01, 0x40).standard(3, 0x31, 0x19).checksum());
}

std::vector<Case> cases() {
    return {
        {"good", make_record(good_edid()), 0, kDriver,
         {{640, 480, 60, 1, 60, 60},
          {800, 600, 60, 1, 60, 60},
          {1024, 768, 60, 1, 60, 60},
          {1024, 768, 60, 0, 60, 60},
          {1152, 864, 75, 0, 75, 75},
          {1280, 1024, 60, 0, 60, 60}},
         false},
        {"bad checksum uses driver", bad_checksum(), 0, kDriver,
         {{640, 480, 60, 1, 60, 60},
          {800, 600, 60, 1, 60, 60},
          {1024, 768, 60, 1, 60, 60},
          {1280, 1024, 85, 0, 85, 85}},
         true},
        {"bad header uses driver", bad_header(), 0, kDriver,
         {{640, 480, 60, 1, 60, 60},
          {800, 600, 60, 1, 60, 60},
          {1024, 768, 60, 1, 60, 60},
          {1280, 1024, 85, 0, 85, 85}},
         true},
        {"absent monitor uses driver", not_present(), 0, {{1024, 768, 75}}, {{1024, 768, 75, 1, 75, 75}}, true},
        {"failed request uses driver", make_record(good_edid()), 6, {{800, 600, 72}}, {{800, 600, 72, 1, 72, 72}},
         true},
        {"no source at all", bad_checksum(), 0, {}, {}, true},
        {"no standard timings", make_record(Edid().established(0x20, 0x00, 0x80).checksum()), 0, kDriver,
         {{640, 480, 60, 1, 60, 60}, {1152, 870, 75, 1, 75, 75}}, false},
        {"interlaced 1024x768@87", make_record(interlaced_edid()), 0, kDriver,
         {{640, 480, 75, 1, 75, 75},
          {1024, 768, 60, 1, 60, 87},
          {1024, 768, 75, 1, 60, 87},
          {1024, 768, 87, 2, 60, 87}},
         false},
        {"EDID 1.2 aspect 00 is 1:1", edid_1_2_wide(), 0, kDriver, {{1280, 1280, 60, 0, 60, 60}}, false},
        {"unused standard timing pairs", unused_pairs(), 0, kDriver, {{640, 400, 85, 0, 85, 85}}, false},
        {"all standard timings filled", make_record(all_filled_edid()), 0, kDriver,
         {{640, 480, 60, 1, 60, 75},    {640, 480, 67, 1, 60, 75},    {640, 480, 72, 1, 60, 75},
          {640, 480, 75, 1, 60, 75},    {720, 400, 70, 1, 70, 88},    {720, 400, 88, 1, 70, 88},
          {720, 540, 120, 0, 120, 120}, {800, 600, 56, 1, 56, 75},    {800, 600, 60, 1, 56, 75},
          {800, 600, 60, 0, 56, 75},    {800, 600, 72, 1, 56, 75},    {800, 600, 75, 1, 56, 75},
          {832, 624, 75, 1, 75, 75},    {1024, 768, 60, 1, 60, 87},   {1024, 768, 70, 1, 60, 87},
          {1024, 768, 70, 0, 60, 87},   {1024, 768, 75, 1, 60, 87},   {1024, 768, 87, 2, 60, 87},
          {1152, 870, 75, 1, 75, 75},   {1280, 800, 60, 0, 60, 60},   {1280, 1024, 60, 0, 60, 75},
          {1280, 1024, 75, 1, 60, 75},  {1360, 850, 80, 0, 80, 80},   {1600, 1200, 60, 0, 60, 60},
          {1920, 1080, 60, 0, 60, 60}},
         false},
    };
}

TEST(ModeTable, FixturesGiveTheSortedTable) {
    for (const Case& c : cases()) {
        FakeMachine m;
        m.record = c.record;
        m.result = c.result;
        m.display = c.driver;
        const ModeTable t = build_mode_table(c.result == 0 ? hvx::ByteView(c.record.data(), c.record.size())
                                                           : hvx::ByteView(),
                                             m);
        ASSERT_EQ(supported_count(t), c.want.size()) << c.name;
        for (size_t i = 0; i < c.want.size(); ++i) {
            const Want& w = c.want[i];
            const ModeEntry& e = t[i];
            EXPECT_EQ(e.supported, 1u) << c.name << " row " << i;
            EXPECT_EQ(e.h, w.h) << c.name << " row " << i;
            EXPECT_EQ(e.v, w.v) << c.name << " row " << i;
            EXPECT_EQ(e.refresh, w.refresh) << c.name << " row " << i;
            EXPECT_EQ(e.scan, w.scan) << c.name << " row " << i;
            EXPECT_EQ(e.lowest, w.lo) << c.name << " row " << i;
            EXPECT_EQ(e.highest, w.hi) << c.name << " row " << i;
        }
        EXPECT_EQ(m.mode_calls > 0, c.driver_asked) << c.name;
    }
}

TEST(ModeTable, DriverModesFillAtMostTwentyFourEntries) {
    FakeMachine m;
    for (uint32_t i = 0; i < 20; ++i) m.display.push_back({2000 + i, 1000, 60});
    m.display.push_back({640, 480, 60});  // still found among the filled ones
    ModeTable t = fixed_mode_table();
    ASSERT_TRUE(add_driver_modes(t, m));
    EXPECT_EQ(supported_count(t), 8u);  // seven appended, one fixed entry marked
    EXPECT_EQ(t[24], ModeEntry{});
    EXPECT_EQ(t[23].h, 2006u);
    EXPECT_EQ(t[13].supported, 1u);  // 640x480@60
}

TEST(ModeTable, DriverEnumerationStopsAtTwoHundredFifty) {
    FakeMachine m;
    m.display.assign(400, DisplayMode{640, 480, 60});
    ModeTable t = fixed_mode_table();
    add_driver_modes(t, m);
    EXPECT_EQ(m.mode_calls, 250);
}

TEST(ModeTable, ShortOrMissingRecordIsNeverReadPast) {
    // Records cut short before and inside the EDID block: no EDID source.
    for (size_t len : {size_t{0}, size_t{4}, size_t{131}, size_t{200}, size_t{259}}) {
        const Record full = make_record(good_edid());
        std::vector<uint8_t> heap(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
        FakeMachine m;
        m.display = {{1024, 768, 60}};
        const ModeTable t = build_mode_table(hvx::ByteView(heap.data(), heap.size()), m);
        EXPECT_EQ(supported_count(t), 1u) << "length " << len;
    }
}

TEST(ModeTable, EdidUsableNeedsHeaderAndChecksum) {
    Edid e = good_edid();
    EXPECT_TRUE(edid_usable(hvx::ByteView(e.b.data(), 128)));
    EXPECT_FALSE(edid_usable(hvx::ByteView(e.b.data(), 127)));
    e.b[7] = 0xFF;
    e.checksum();
    EXPECT_FALSE(edid_usable(hvx::ByteView(e.b.data(), 128)));
}

}  // namespace
}  // namespace monci::test
