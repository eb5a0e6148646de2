// Command block processing over a simulated provider memory.
#include <gtest/gtest.h>

#include "support.h"

namespace monci::test {
namespace {

constexpr uint32_t kSentinel = 0xdeadbeef;
constexpr uint32_t kCallbackFn = 0x7700;

// Offsets inside the block region and the request area used by these tests.
constexpr uint32_t kEntryAt = 0x80;     // attribute request entry
constexpr uint32_t kKeysAt = 0xA0;      // key list (7 entries at most)
constexpr uint32_t kKeyValuesAt = 0x100;
constexpr uint32_t kNewValueAt = 0x180;
constexpr uint32_t kAreaListAt = 0x20;  // request area descriptor list
constexpr uint32_t kAreaValuesAt = 0x80;

struct Provider : ::testing::Test {
    Arena a;
    FakeMachine m;
    AttributeSource src{m};
    SourceRoutines routines{src, a};
    CommandProcessor cp{a, routines};
    uint32_t block = a.Alloc(0x200);
    uint32_t area = a.Alloc(0x100);
    uint32_t buffer = 0;
    uint32_t buffer_length = 0;

    Provider() {
        // Sorted modes: 640x480@60, 1024x768@60, 1024x768@87 interlaced.
        m.record = MakeRecord(Edid().Established(0x20, 0x10, 0x00).Standard(0, 0x61, 0x40).Checksum());
        std::memset(a.at(block), 0, 0x200);
        std::memset(a.at(area), 0, 0x100);
        SetBuffer(256);
        a.Put32(block + blk::kHandle, 7);
        a.Put32(block + blk::kRequestArea, area);
        a.Put32(block + blk::kRequestEntry, kEntryAt);
        a.Put32(block + blk::kCallback, kCallbackFn);
        a.Put32(block + blk::kComponent, 1);
    }
    void SetBuffer(uint32_t len) {
        buffer = a.Alloc(len + 16);
        buffer_length = len;
        std::memset(a.at(buffer), 0xEE, len + 16);
        a.Put32(block + blk::kBuffer, buffer);
        a.Put32(block + blk::kBufferLength, len);
    }
    // An attribute request with keys whose values are key_values.
    void Request(uint32_t command, uint32_t group, uint32_t attr, const std::vector<uint32_t>& key_values = {}) {
        a.Put32(block + blk::kCommand, command);
        const uint32_t e = block + kEntryAt;
        a.Put32(e + req::kGroup, group);
        a.Put32(e + req::kKeyCount, static_cast<uint32_t>(key_values.size()));
        a.Put32(e + req::kKeyList, kKeysAt);
        a.Put32(e + req::kAttribute, attr);
        a.Put32(e + req::kNewValue, kNewValueAt);
        PutKeys(kKeysAt, block, kKeyValuesAt, key_values);
    }
    void PutKeys(uint32_t list_off, uint32_t base, uint32_t values_off, const std::vector<uint32_t>& vals) {
        for (size_t i = 0; i < vals.size(); ++i) {
            const uint32_t k = base + list_off + 12 * static_cast<uint32_t>(i);
            a.Put32(k, static_cast<uint32_t>(i + 1));  // attribute ID of the key
            a.Put32(k + 4, kTypeInteger);
            a.Put32(k + 8, values_off + 4 * static_cast<uint32_t>(i));
            a.Put32(base + values_off + 4 * static_cast<uint32_t>(i), vals[i]);
        }
    }
    uint32_t ValueAtEnd(uint32_t size) { return a.Get32(buffer + buffer_length - size); }
};

TEST_F(Provider, GetCopiesTheValueToTheBufferEnd) {
    Request(kCmdGet, 3, 2, {2});
    a.Put32(block + blk::kIndex, 2);
    a.Put32(area + 16 * 2 + 12, kSentinel);
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_EQ(ValueAtEnd(4), 1024u);
    EXPECT_EQ(a.Get32(area + 16 * 2 + 12), buffer + buffer_length - 4 - area);
    EXPECT_EQ(a.Get32(buffer + buffer_length), 0xEEEEEEEEu) << "nothing past the buffer";
    ASSERT_EQ(a.confirms.size(), 1u);
    EXPECT_EQ(a.callbacks[0], kCallbackFn);
    EXPECT_EQ(a.confirms[0].signature, kConfirmSignature);
    EXPECT_EQ(a.confirms[0].block, block);
    EXPECT_EQ(a.confirms[0].status, kOk);
    EXPECT_EQ(a.traced, "callback for cmd# 7\ncallback done\n");
}

TEST_F(Provider, StringValueTakesItsLengthPlusFour) {
    Request(kCmdGet, 1, 2);
    a.Put32(area + 12, kSentinel);
    EXPECT_EQ(cp.Process(block), kOk);
    const std::string want = "HVX 1705 Color Monitor";
    const uint32_t size = static_cast<uint32_t>(want.size()) + 4;
    EXPECT_EQ(ValueAtEnd(size), want.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.at(buffer + buffer_length - size + 4)), want.size()), want);
    EXPECT_EQ(a.Get32(area + 12), buffer + buffer_length - size - area);
}

// A request that one status answers: its attribute, keys and buffer length.
struct StatusCase {
    const char* name;
    uint32_t group, attr;
    std::vector<uint32_t> keys;
    uint32_t length;
    uint32_t status;
};

TEST_F(Provider, GetStatuses) {
    // command, group, attribute, keys, buffer length, status
    using Row = StatusCase;
    const Row rows[] = {
        {"integer fits exactly", 3, 2, {1}, 20, kOk},
        {"one byte short", 3, 2, {1}, 19, kBufferTooSmall},
        {"tiny buffer", 3, 2, {1}, 3, kBufferTooSmall},
        {"no such attribute", 3, 9, {1}, 256, kNoValue},
        {"key 0", 3, 2, {0}, 256, kNoValue},
        {"key beyond the rows", 3, 2, {4}, 256, kNoValue},
        {"group without values", 2, 1, {}, 256, kNoValue},
    };
    for (const Row& r : rows) {
        SetBuffer(r.length);
        Request(kCmdGet, r.group, r.attr, r.keys);
        EXPECT_EQ(cp.Process(block), r.status) << r.name;
        EXPECT_EQ(a.confirms.back().status, r.status) << r.name;
    }
}

TEST_F(Provider, KeyCountsZeroSixSeven) {
    // Six keys: the first one (3) chooses the row; seven keys count as none.
    struct Row {
        size_t keys;
        uint32_t want;
    };
    const Row rows[] = {{0, 480}, {1, 768}, {6, 768}, {7, 480}};
    for (const Row& r : rows) {
        std::vector<uint32_t> keys(r.keys, 1);
        if (!keys.empty()) keys[0] = 3;
        Request(kCmdGet, 3, 3, keys);
        ASSERT_EQ(cp.Process(block), kOk) << r.keys << " keys";
        EXPECT_EQ(ValueAtEnd(4), r.want) << r.keys << " keys";
    }
}

TEST_F(Provider, SetReserveRelease) {
    const struct {
        uint32_t command, status;
    } rows[] = {{kCmdSet, kNoValue}, {kCmdRelease, kOk}, {kCmdReserve, kOk}};
    for (const auto& r : rows) {
        Request(r.command, 3, 2, {1});
        EXPECT_EQ(cp.Process(block), r.status) << std::hex << r.command;
        EXPECT_EQ(a.confirms.back().status, r.status) << std::hex << r.command;
    }
}

TEST_F(Provider, UnknownCommandStillAnswers) {
    for (uint32_t code : {0x2FFu, 0x307u, 0u}) {
        Request(code, 3, 2, {1});
        EXPECT_EQ(cp.Process(block), kBadCommand) << std::hex << code;
        EXPECT_EQ(a.confirms.back().status, kBadCommand);
        EXPECT_EQ(a.confirms.back().block, block);
    }
    EXPECT_EQ(a.confirms.size(), 3u);
    EXPECT_EQ(a.traced.size(), 3 * std::string("callback for cmd# 7\ncallback done\n").size());
}

TEST_F(Provider, CancelDuringTheCommand) {
    // The attribute routine itself is where a command spends its time.
    struct Cancelling : SourceRoutines {
        using SourceRoutines::SourceRoutines;
        CommandProcessor* cp = nullptr;
        const Descriptor* Get(uint32_t c, uint32_t g, uint32_t at, uint32_t k, const KeyDescriptor* l) override {
            cp->Cancel();
            return SourceRoutines::Get(c, g, at, k, l);
        }
    } cancelling(src, a);
    CommandProcessor p(a, cancelling);
    cancelling.cp = &p;
    Request(kCmdGet, 3, 2, {1});
    EXPECT_EQ(p.Process(block), kCancelled);
    EXPECT_EQ(a.confirms.back().status, kCancelled);
    EXPECT_EQ(a.confirms.back().block, block);

    // A cancel between commands affects none.
    cp.Cancel();
    EXPECT_EQ(cp.Process(block), kOk);
}

TEST_F(Provider, NoCallbackNoCall) {
    a.Put32(block + blk::kCallback, 0);
    Request(kCmdGet, 3, 2, {1});
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_TRUE(a.confirms.empty());
    EXPECT_EQ(a.traced, "callback for cmd# 7\ncallback done\n");
    EXPECT_EQ(cp.confirm().status, kOk);
}

TEST_F(Provider, BlockOutsideMemoryIsRefused) {
    EXPECT_EQ(cp.Process(0), kBadCommand);
    EXPECT_EQ(cp.Process(0xFFFFFFF0u), kIllFormed);
    EXPECT_TRUE(a.confirms.empty());
    EXPECT_TRUE(a.traced.empty());
}

// The provider's memory as the library's edge sees it: what was found
// readable or writable is remembered until Fresh(); memory the provider
// has freed since must not be touched.
struct RememberingArena : Arena {
    std::vector<std::pair<uint32_t, uint64_t>> known;
    std::vector<std::pair<uint32_t, uint32_t>> freed;
    bool touched_freed = false;

    bool Freed(uint32_t addr, uint64_t n) const {
        for (const auto& [at, len] : freed)
            if (addr < at + len && at < addr + n) return true;
        return false;
    }
    bool Known(uint32_t addr, uint64_t n) const {
        for (const auto& [at, len] : known)
            if (addr >= at && addr - at <= len && n <= len - (addr - at)) return true;
        return false;
    }
    bool Readable(uint32_t addr, uint64_t n) override {
        if (n == 0 || Known(addr, n)) return true;
        if (Freed(addr, n) || !Arena::Readable(addr, n)) return false;
        known.emplace_back(addr, n);
        return true;
    }
    bool Writable(uint32_t addr, uint64_t n) override { return Readable(addr, n); }
    void Fresh() override { known.clear(); }
    bool Read(uint32_t addr, void* out, size_t n) override {
        if (Freed(addr, n)) touched_freed = true;
        return Arena::Read(addr, out, n);
    }
    bool Write(uint32_t addr, const void* in, size_t n) override {
        if (Freed(addr, n)) touched_freed = true;
        return Arena::Write(addr, in, n);
    }
};

// Each command is checked against the memory as it is now: a buffer the
// provider freed after the last command is not written into.
TEST(Fresh, EachCommandForgetsWhatWasKnownOfTheMemory) {
    RememberingArena a;
    FakeMachine m;
    m.record = MakeRecord(Edid().Established(0x20, 0x10, 0x00).Standard(0, 0x61, 0x40).Checksum());
    AttributeSource src{m};
    SourceRoutines routines{src, a};
    CommandProcessor cp{a, routines};
    const uint32_t block = a.Alloc(0x200), area = a.Alloc(0x100), buffer = a.Alloc(0x110);
    std::memset(a.at(block), 0, 0x200);
    std::memset(a.at(area), 0, 0x100);
    a.Put32(block + blk::kHandle, 7);
    a.Put32(block + blk::kRequestArea, area);
    a.Put32(block + blk::kRequestEntry, kEntryAt);
    a.Put32(block + blk::kCallback, kCallbackFn);
    a.Put32(block + blk::kComponent, 1);
    a.Put32(block + blk::kBuffer, buffer);
    a.Put32(block + blk::kBufferLength, 0x100);
    a.Put32(block + blk::kCommand, kCmdGet);
    const uint32_t e = block + kEntryAt;
    a.Put32(e + req::kGroup, 1);
    a.Put32(e + req::kAttribute, 2);

    EXPECT_EQ(cp.Process(block), kOk);
    a.freed.emplace_back(buffer, 0x110);
    EXPECT_EQ(cp.Process(block), kBufferTooSmall);
    EXPECT_FALSE(a.touched_freed);
    ASSERT_EQ(a.confirms.size(), 2u);
    EXPECT_EQ(a.confirms[1].status, kBufferTooSmall);
}

// Form A: group and attribute in the data buffer, keys in the request area.
struct FormA : Provider {
    void Setup(uint32_t command, uint32_t group, uint32_t attr, const std::vector<uint32_t>& area_keys,
               uint32_t block_keys) {
        a.Put32(block + blk::kCommand, command);
        a.Put32(block + blk::kKeyCount, block_keys);
        a.Put32(buffer + rowbuf::kGroup, group);
        a.Put32(buffer + rowbuf::kAttribute, attr);
        a.Put32(buffer + rowbuf::kValueOffset, kSentinel);
        a.Put32(area + area::kDescriptorCount, static_cast<uint32_t>(area_keys.size()));
        a.Put32(area + area::kDescriptorList, kAreaListAt);
        a.Put32(area + area::kRowCount, 5);
        PutKeys(kAreaListAt, area, kAreaValuesAt, area_keys);
    }
};

TEST_F(FormA, RowReadThroughGet) {
    Setup(kCmdRowFirst, 3, 4, {3}, 1);  // key attribute 1 = row 3
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_EQ(ValueAtEnd(4), 87u);
    EXPECT_EQ(a.Get32(buffer + rowbuf::kValueOffset), buffer + buffer_length - 4 - area);
    EXPECT_EQ(a.Get32(area + area::kRowCount), 6u);
}

TEST_F(FormA, KeyAttributeAnswersWithTheKeyValue) {
    Setup(kCmdRowFirst, 3, 1, {2}, 1);
    a.Put32(area + kAreaValuesAt, 0x12345678);
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_EQ(ValueAtEnd(4), 0x12345678u);
    EXPECT_EQ(m.fetches, 0) << "no attribute routine asked";
}

TEST_F(FormA, TheKeyOfTheAttributeAnswersWhereverItStands) {
    Setup(kCmdRowFirst, 3, 2, {3, 0x2468ACE0}, 1);   // key attributes 1 and 2
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_EQ(ValueAtEnd(4), 0x2468ACE0u);
    EXPECT_EQ(m.fetches, 0) << "no attribute routine asked";
}

TEST_F(FormA, ACountedStringKeyAnswersWithItsLengthWordAndText) {
    Setup(kCmdRowFirst, 3, 1, {0}, 1);
    a.Put32(area + kAreaListAt + 4, kTypeString);
    a.Put32(area + kAreaValuesAt, 3);
    std::memcpy(a.at(area + kAreaValuesAt + 4), "XYZ", 3);
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_EQ(ValueAtEnd(7), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.at(buffer + buffer_length - 3)), 3), "XYZ");
    EXPECT_EQ(a.Get32(buffer + rowbuf::kValueOffset), buffer + buffer_length - 7 - area);
}

// A value longer than the library's copy chunk (256 bytes) goes over whole.
TEST_F(FormA, ALongCountedStringKeyIsCopiedWhole) {
    SetBuffer(400);
    Setup(kCmdRowFirst, 3, 1, {0}, 1);
    const uint32_t value = a.Alloc(0x200);
    a.Put32(area + kAreaListAt + 4, kTypeString);
    a.Put32(area + kAreaListAt + 8, value - area);
    std::string text(300, ' ');
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('A' + i % 26);
    a.Put32(value, 300);
    std::memcpy(a.at(value + 4), text.data(), text.size());
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_EQ(ValueAtEnd(304), 300u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a.at(buffer + 400 - 300)), 300), text);
    EXPECT_EQ(a.Get32(buffer + 400), 0xEEEEEEEEu) << "nothing past the buffer";
}

TEST_F(FormA, FewBlockKeysChooseFormA) {
    for (uint32_t cmd : {kCmdRowGet, kCmdRowNext}) {
        Setup(cmd, 3, 2, {2}, 1);
        EXPECT_EQ(cp.Process(block), kOk) << std::hex << cmd;
        EXPECT_EQ(ValueAtEnd(4), 1024u) << std::hex << cmd;
        EXPECT_EQ(a.Get32(area + area::kDescriptorCount), 1u) << "form A leaves the descriptor count";
    }
}

TEST_F(FormA, Statuses) {
    using Row = StatusCase;
    const Row rows[] = {
        {"missing row", 3, 2, {9}, 256, kRowMissing},
        {"missing attribute", 3, 8, {1}, 256, kRowMissing},
        {"value does not fit", 3, 2, {1}, 19, kBufferTooSmall},
        {"buffer shorter than its header", 3, 2, {1}, 8, kBufferTooSmall},
        {"missing row, a buffer of its header only", 3, 2, {9}, 16, kRowMissing},
        {"a buffer of its header only", 3, 2, {1}, 16, kBufferTooSmall},
    };
    for (const Row& r : rows) {
        SetBuffer(r.length < 16 ? 16 : r.length);
        Setup(kCmdRowFirst, r.group, r.attr, r.keys, 1);
        a.Put32(block + blk::kBufferLength, r.length);
        buffer_length = r.length;
        EXPECT_EQ(cp.Process(block), r.status) << r.name;
        EXPECT_EQ(a.Get32(area + area::kRowCount), 5u) << r.name;
    }
}

// Form B: more block keys than request area descriptors.
struct FormB : Provider {
    void Setup(uint32_t command, uint32_t group, const std::vector<uint32_t>& slot_attrs, uint32_t filled,
               const std::vector<uint32_t>& block_keys) {
        a.Put32(block + blk::kCommand, command);
        a.Put32(block + blk::kGroup, group);
        a.Put32(block + blk::kKeyCount, static_cast<uint32_t>(slot_attrs.size()));
        a.Put32(block + blk::kKeyList, kKeysAt);
        PutKeys(kKeysAt, block, kKeyValuesAt, block_keys);
        a.Put32(block + blk::kKeyCount, static_cast<uint32_t>(slot_attrs.size()));
        a.Put32(area + area::kDescriptorCount, filled);
        a.Put32(area + area::kDescriptorList, kAreaListAt);
        for (size_t i = 0; i < slot_attrs.size(); ++i) {
            a.Put32(area + kAreaListAt + 12 * static_cast<uint32_t>(i), slot_attrs[i]);
            a.Put32(area + kAreaListAt + 12 * static_cast<uint32_t>(i) + 8, kSentinel);
        }
    }
};

TEST_F(FormB, RowGetFillsTheNextSlot) {
    Setup(kCmdRowGet, 3, {1, 2}, 1, {});
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_EQ(ValueAtEnd(4), 640u) << "attribute 2 of row 0, no keys";
    EXPECT_EQ(a.Get32(area + kAreaListAt + 12 + 8), buffer + buffer_length - 4 - area);
    EXPECT_EQ(a.Get32(area + kAreaListAt + 8), kSentinel) << "slot 0 untouched";
    EXPECT_EQ(a.Get32(area + area::kDescriptorCount), 2u);
}

TEST_F(FormB, RowNextGivesTheNextKey) {
    Setup(kCmdRowNext, 3, {1, 2}, 0, {2, 0});
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_EQ(ValueAtEnd(4), 3u);
    EXPECT_EQ(a.Get32(area + area::kDescriptorCount), 1u);
}

TEST_F(FormB, Statuses) {
    struct Row {
        const char* name;
        uint32_t command;
        std::vector<uint32_t> slots;
        std::vector<uint32_t> keys;
        uint32_t status;
    };
    const Row rows[] = {
        {"get of a missing attribute", kCmdRowGet, {9, 9}, {}, kNoValue},
        {"next after the last row", kCmdRowNext, {1, 1}, {3, 0}, kRowMissing},
        {"next of a non-key attribute", kCmdRowNext, {2, 2}, {1, 0}, kRowMissing},
    };
    for (const Row& r : rows) {
        Setup(r.command, 3, r.slots, 0, r.keys);
        EXPECT_EQ(cp.Process(block), r.status) << r.name;
        EXPECT_EQ(a.Get32(area + area::kDescriptorCount), 0u) << r.name;
    }
}

// A row read without a request area: row get has no value, row next no
// row; both are answered.
TEST_F(FormB, WithoutARequestArea) {
    const struct {
        uint32_t command, status;
    } rows[] = {{kCmdRowGet, 0x100}, {kCmdRowNext, 0x10A}};
    for (const auto& r : rows) {
        Setup(r.command, 3, {1, 2}, 1, {1, 0});
        a.Put32(block + blk::kRequestArea, 0);
        EXPECT_EQ(cp.Process(block), r.status) << std::hex << r.command;
        EXPECT_EQ(a.confirms.back().status, r.status) << std::hex << r.command;
    }
    EXPECT_EQ(a.confirms.size(), 2u);
}

// Blocks whose offsets, lengths and indexes run past the buffers they name,
// or past the end of the address space (where 32-bit sums wrap around to
// memory before the buffer). Each must fail with its status, before the
// queue (admit) as on the window thread, and leave every byte of the
// provider's memory as it was: the arena outside the regions is canary.
struct Hostile : Provider {
    // A request area with one key descriptor, and a block key list for
    // form B, on top of a get of group 3 attribute 2 row 1.
    void RowRequest(uint32_t command) {
        a.Put32(block + blk::kCommand, command);
        a.Put32(block + blk::kGroup, 3);
        a.Put32(buffer + rowbuf::kGroup, 3);
        a.Put32(buffer + rowbuf::kAttribute, 2);
        a.Put32(area + area::kDescriptorCount, 1);
        a.Put32(area + area::kDescriptorList, kAreaListAt);
        PutKeys(kAreaListAt, area, kAreaValuesAt, {1});
        a.Put32(block + blk::kKeyList, kKeysAt);
        PutKeys(kKeysAt, block, kKeyValuesAt, {1, 1});
    }
};

TEST_F(Hostile, EveryRangeIsCheckedInSixtyFourBits) {
    const uint32_t kWild = 0x1000;  // below the arena: no memory there
    // what, command, the fields to spoil, status, refused before the queue
    // (memory that is not there; a value too big for its buffer is only
    // found when the command runs)
    struct Row {
        const char* what;
        uint32_t command;
        std::function<void(Hostile&)> spoil;
        uint32_t status;
        bool refused = true;
    };
    const Row rows[] = {
        {"buffer length 0xFFFFFFFF", kCmdGet, [](Hostile& h) { h.a.Put32(h.block + blk::kBufferLength, 0xFFFFFFFF); },
         kBufferTooSmall},
        {"buffer length past the memory", kCmdGet,
         [](Hostile& h) { h.a.Put32(h.block + blk::kBufferLength, 0x80000000); }, kBufferTooSmall},
        {"buffer outside the memory", kCmdGet, [&](Hostile& h) { h.a.Put32(h.block + blk::kBuffer, kWild); },
         kBufferTooSmall},
        {"index wraps the entry to before the area", kCmdGet,
         [](Hostile& h) { h.a.Put32(h.block + blk::kIndex, 0x0FFFFFFF); }, kIllFormed},
        {"index wraps the entry onto the area's own count", kCmdGet,
         [](Hostile& h) { h.a.Put32(h.block + blk::kIndex, 0x10000000); }, kIllFormed},
        {"area outside the memory", kCmdGet, [&](Hostile& h) { h.a.Put32(h.block + blk::kRequestArea, kWild); },
         kIllFormed},
        {"request entry offset wraps", kCmdGet,
         [](Hostile& h) { h.a.Put32(h.block + blk::kRequestEntry, 0xFFFFFFF0); }, kIllFormed},
        {"request entry offset near 2^31", kCmdGet,
         [](Hostile& h) { h.a.Put32(h.block + blk::kRequestEntry, 0x7FFFFFF0); }, kIllFormed},
        {"key list offset wraps", kCmdGet,
         [](Hostile& h) { h.a.Put32(h.block + kEntryAt + req::kKeyList, 0xFFFFFFF8); }, kIllFormed},
        {"key value offset wraps", kCmdGet,
         [](Hostile& h) { h.a.Put32(h.block + kKeysAt + 8, 0xFFFFFFFE); }, kIllFormed},
        {"key value outside the memory", kCmdGet,
         [](Hostile& h) { h.a.Put32(h.block + kKeysAt + 8, 0x80000000); }, kIllFormed},
        {"form A: buffer length 0xFFFFFFF0", kCmdRowFirst,
         [](Hostile& h) { h.a.Put32(h.block + blk::kBufferLength, 0xFFFFFFF0); }, kBufferTooSmall},
        {"form A: descriptor list wraps", kCmdRowFirst,
         [](Hostile& h) { h.a.Put32(h.area + area::kDescriptorList, 0xFFFFFFF8); }, kIllFormed},
        {"form A: area outside the memory", kCmdRowFirst,
         [&](Hostile& h) { h.a.Put32(h.block + blk::kRequestArea, kWild); }, kIllFormed},
        {"form A: key string of 0xFFFFFFFC characters (size wraps to 0)", kCmdRowFirst,
         [](Hostile& h) {
             h.a.Put32(h.buffer + rowbuf::kAttribute, 1);  // the key's attribute
             h.a.Put32(h.area + kAreaListAt + 4, kTypeString);
             h.a.Put32(h.area + kAreaValuesAt, 0xFFFFFFFC);
         },
         kBufferTooSmall, false},
        {"form A: key string outside the memory", kCmdRowFirst,
         [](Hostile& h) {
             h.a.Put32(h.buffer + rowbuf::kAttribute, 1);
             h.a.Put32(h.area + kAreaListAt + 4, kTypeInteger);
             h.a.Put32(h.area + kAreaListAt + 8, 0x7FFFFFF0);
         },
         kIllFormed},
        {"form B: slot number wraps", kCmdRowGet,
         [](Hostile& h) {
             h.a.Put32(h.block + blk::kKeyCount, 0xFFFFFFFF);
             h.a.Put32(h.area + area::kDescriptorCount, 0x15555556);  // 12 * n wraps to 8
         },
         kIllFormed},
        {"form B: descriptor list near 2^31", kCmdRowGet,
         [](Hostile& h) {
             h.a.Put32(h.block + blk::kKeyCount, 2);
             h.a.Put32(h.area + area::kDescriptorList, 0x80000000);
         },
         kIllFormed},
        {"form B: block key list wraps", kCmdRowNext,
         [](Hostile& h) {
             h.a.Put32(h.block + blk::kKeyCount, 2);
             h.a.Put32(h.block + blk::kKeyList, 0xFFFFFFF0);
         },
         kIllFormed},
        {"form B: buffer length 0xFFFFFFFF", kCmdRowGet,
         [](Hostile& h) {
             h.a.Put32(h.block + blk::kKeyCount, 2);
             h.a.Put32(h.block + blk::kBufferLength, 0xFFFFFFFF);
         },
         kBufferTooSmall},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        a.confirms.clear();
        std::memset(a.at(block), 0, 0x200);
        std::memset(a.at(area), 0, 0x100);
        SetBuffer(64);
        a.Put32(block + blk::kRequestArea, area);
        a.Put32(block + blk::kRequestEntry, kEntryAt);
        a.Put32(block + blk::kCallback, kCallbackFn);
        Request(kCmdGet, 3, 2, {1});
        if (r.command != kCmdGet) RowRequest(r.command);
        a.Put32(block + blk::kIndex, 0);

        // The block as it stands is good.
        ASSERT_EQ(Admit(a, block), kOk);
        r.spoil(*this);
        EXPECT_EQ(Admit(a, block), r.refused ? r.status : kOk) << "refused before the queue";
        const std::vector<uint8_t> before = a.mem;
        a.writes.clear();
        EXPECT_EQ(cp.Process(block), r.status);
        EXPECT_TRUE(a.writes.empty()) << "wrote " << a.writes.size() << " times, first at 0x" << std::hex
                                      << a.writes[0].addr;
        EXPECT_TRUE(a.mem == before) << "the provider's memory changed";
        ASSERT_EQ(a.confirms.size(), 1u) << "answered on the window thread";
        EXPECT_EQ(a.confirms[0].status, r.status);
    }
}

TEST_F(Hostile, BlocksWithoutMemoryOrCallbackAreNotRun) {
    Request(kCmdGet, 3, 2, {1});
    // what, block, status
    const struct {
        const char* what;
        uint32_t block;
        uint32_t status;
    } rows[] = {
        {"no block", 0, kBadCommand},
        {"block at 0x10", 0x10, kIllFormed},
        {"block running past the memory", Arena::kBase + 0x10000 - 40, kIllFormed},
        {"block at the end of the address space", 0xFFFFFFE0u, kIllFormed},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Admit(a, r.block), r.status) << r.what;
        EXPECT_EQ(cp.Process(r.block), r.status) << r.what;
    }
    a.uncallable.push_back(kCallbackFn);
    EXPECT_EQ(Admit(a, block), kIllFormed) << "callback that is no code";
    EXPECT_EQ(cp.Process(block), kIllFormed);
    EXPECT_TRUE(a.confirms.empty());
    EXPECT_TRUE(a.traced.empty()) << "a block that is not run prints nothing";
}

TEST_F(Hostile, ValuesUpToTheLastByteOfTheMemory) {
    // A data buffer that ends where the memory ends takes its value there.
    const uint32_t end = Arena::kBase + static_cast<uint32_t>(a.mem.size());
    a.Put32(block + blk::kBuffer, end - 64);
    a.Put32(block + blk::kBufferLength, 64);
    Request(kCmdGet, 3, 2, {2});
    EXPECT_EQ(Admit(a, block), kOk);
    EXPECT_EQ(cp.Process(block), kOk);
    EXPECT_EQ(a.Get32(end - 4), 1024u);
    EXPECT_EQ(a.Get32(area + 12), end - 4 - area);
}

}  // namespace
}  // namespace monci::test
