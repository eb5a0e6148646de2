// Mode table from EDID fixtures and from the display driver's modes.
#include <gtest/gtest.h>

#include "edid_fixtures.h"

namespace monci::test {
namespace {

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

Record BadChecksum() {
    Edid e = GoodEdid();
    e.b[127] ^= 0x01;
    return MakeRecord(e);
}
Record BadHeader() {
    Edid e = GoodEdid();
    e.b[0] = 0x01;
    e.Checksum();
    return MakeRecord(e);
}
Record NotPresent() { return MakeRecord(GoodEdid(), RecordFields{.present = 0}); }

std::vector<Case> Cases() {
    std::vector<Case> c = {
        {"bad checksum uses driver", BadChecksum(), 0, kDriver,
         {{640, 480, 60, 1, 60, 60},
          {800, 600, 60, 1, 60, 60},
          {1024, 768, 60, 1, 60, 60},
          {1280, 1024, 85, 0, 85, 85}},
         true},
        {"bad header uses driver", BadHeader(), 0, kDriver,
         {{640, 480, 60, 1, 60, 60},
          {800, 600, 60, 1, 60, 60},
          {1024, 768, 60, 1, 60, 60},
          {1280, 1024, 85, 0, 85, 85}},
         true},
        {"absent monitor uses driver", NotPresent(), 0, {{1024, 768, 75}}, {{1024, 768, 75, 1, 75, 75}}, true},
        {"failed request uses driver", MakeRecord(GoodEdid()), 6, {{800, 600, 72}}, {{800, 600, 72, 1, 72, 72}},
         true},
        {"no source at all", BadChecksum(), 0, {}, {}, true},
    };
    for (const EdidCase& e : EdidCases()) c.push_back({e.name, MakeRecord(e.edid), 0, kDriver, e.want, false});
    // Each established timing bit alone names its one mode.
    const struct {
        const char* name;
        uint8_t b35, b36, b37;
        Want want;
    } bits[] = {
        {"byte 36 bit 0", 0x00, 0x01, 0x00, {1280, 1024, 75, 1, 75, 75}},
        {"byte 36 bit 1", 0x00, 0x02, 0x00, {1024, 768, 75, 1, 75, 75}},
        {"byte 36 bit 2", 0x00, 0x04, 0x00, {1024, 768, 70, 1, 70, 70}},
        {"byte 36 bit 3", 0x00, 0x08, 0x00, {1024, 768, 60, 1, 60, 60}},
        {"byte 36 bit 4", 0x00, 0x10, 0x00, {1024, 768, 87, 2, 87, 87}},
        {"byte 36 bit 5", 0x00, 0x20, 0x00, {832, 624, 75, 1, 75, 75}},
        {"byte 36 bit 6", 0x00, 0x40, 0x00, {800, 600, 75, 1, 75, 75}},
        {"byte 36 bit 7", 0x00, 0x80, 0x00, {800, 600, 72, 1, 72, 72}},
        {"byte 35 bit 0", 0x01, 0x00, 0x00, {800, 600, 60, 1, 60, 60}},
        {"byte 35 bit 1", 0x02, 0x00, 0x00, {800, 600, 56, 1, 56, 56}},
        {"byte 35 bit 2", 0x04, 0x00, 0x00, {640, 480, 75, 1, 75, 75}},
        {"byte 35 bit 3", 0x08, 0x00, 0x00, {640, 480, 72, 1, 72, 72}},
        {"byte 35 bit 4", 0x10, 0x00, 0x00, {640, 480, 67, 1, 67, 67}},
        {"byte 35 bit 5", 0x20, 0x00, 0x00, {640, 480, 60, 1, 60, 60}},
        {"byte 35 bit 6", 0x40, 0x00, 0x00, {720, 400, 88, 1, 88, 88}},
        {"byte 35 bit 7", 0x80, 0x00, 0x00, {720, 400, 70, 1, 70, 70}},
        {"byte 37 bit 7", 0x00, 0x00, 0x80, {1152, 870, 75, 1, 75, 75}},
    };
    for (const auto& b : bits)
        c.push_back({b.name, MakeRecord(Edid().Established(b.b35, b.b36, b.b37).Checksum()), 0, kDriver,
                     {b.want}, false});
    return c;
}

TEST(ModeTable, FixturesGiveTheSortedTable) {
    for (const Case& c : Cases()) {
        FakeMachine m;
        m.record = c.record;
        m.result = c.result;
        m.display = c.driver;
        const ModeTable t = BuildModeTable(c.result == 0 ? hvx::ByteView(c.record.data(), c.record.size())
                                                           : hvx::ByteView(),
                                             m);
        ASSERT_EQ(SupportedCount(t), c.want.size()) << c.name;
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
    ModeTable t = FixedModeTable();
    ASSERT_TRUE(AddDriverModes(t, m));
    EXPECT_EQ(SupportedCount(t), 8u);  // seven appended, one fixed entry marked
    EXPECT_EQ(t[24], ModeEntry{});
    EXPECT_EQ(t[23].h, 2006u);
    EXPECT_EQ(t[13].supported, 1u);  // 640x480@60
}

TEST(ModeTable, DriverEnumerationStopsAtTwoHundredFifty) {
    FakeMachine m;
    m.display.assign(400, DisplayMode{640, 480, 60});
    ModeTable t = FixedModeTable();
    AddDriverModes(t, m);
    EXPECT_EQ(m.mode_calls, 250);
}

TEST(ModeTable, ShortOrMissingRecordIsNeverReadPast) {
    // Records cut short before and inside the EDID block: no EDID source.
    for (size_t len : {size_t{0}, size_t{4}, size_t{131}, size_t{200}, size_t{259}}) {
        const Record full = MakeRecord(GoodEdid());
        std::vector<uint8_t> heap(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(len));
        FakeMachine m;
        m.display = {{1024, 768, 60}};
        const ModeTable t = BuildModeTable(hvx::ByteView(heap.data(), heap.size()), m);
        EXPECT_EQ(SupportedCount(t), 1u) << "length " << len;
    }
}

TEST(ModeTable, EdidUsableNeedsHeaderAndChecksum) {
    Edid e = GoodEdid();
    EXPECT_TRUE(EdidUsable(hvx::ByteView(e.b.data(), 128)));
    EXPECT_FALSE(EdidUsable(hvx::ByteView(e.b.data(), 127)));
    e.b[7] = 0xFF;
    e.Checksum();
    EXPECT_FALSE(EdidUsable(hvx::ByteView(e.b.data(), 128)));
}

}  // namespace
}  // namespace monci::test
