// Commands, queries and direct lookups from eight threads at once over one
// attribute source: every answer must be the one a lone caller gets.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "monci/query.h"
#include "support.h"

namespace monci::test {
namespace {

class StdLock : public Lock {
public:
    void Enter() override { m_.lock(); }
    void Leave() override { m_.unlock(); }

private:
    std::mutex m_;
};

// Sorted modes of the record below: 640x480@60, 1024x768@60, 1024x768@87.
constexpr uint32_t kWidth[] = {640, 1024, 1024};
constexpr uint32_t kRefresh[] = {60, 60, 87};
// Group 1 texts of different lengths, so that a value half written over
// another shows.
const char* const kTexts[] = {"Halvex Computer Corporation", "HVX 1705 Color Monitor", "EDID Version 1.3",
                              "SN-0042"};

std::string TextAt(const uint8_t* value) {
    const uint32_t n = hvx::ByteView(value, 4).le32(0);
    if (n > 255) return "<length " + std::to_string(n) + ">";
    return std::string(reinterpret_cast<const char*>(value + 4), n);
}

struct Shared : ::testing::Test {
    FakeMachine m;
    AttributeSource source{m};
    StdLock lookups;
    SharedSource shared{source, lookups};
    std::atomic<int> wrong{0};
    Shared() { m.record = MakeRecord(Edid().Established(0x20, 0x10, 0x00).Standard(0, 0x61, 0x40).Checksum()); }

    void Expect(bool ok) {
        if (!ok) ++wrong;
    }

    // A command thread: get commands over its own provider memory, through
    // the processor that it shares with its twin (serialised under the
    // lock, as the Win32 side runs every command) or alone.
    void Commands(CommandProcessor& cp, Lock* serial, Arena& a, uint32_t block, uint32_t area, uint32_t buffer,
                  int n, int seed) {
        for (int i = 0; i < n; ++i) {
            const uint32_t k = static_cast<uint32_t>((i + seed) % 7);
            const bool text = k >= 3;
            const uint32_t e = block + 0x80;
            a.Put32(block + blk::kCommand, kCmdGet);
            a.Put32(e + req::kGroup, text ? 1 : 3);
            a.Put32(e + req::kKeyCount, text ? 0 : 1);
            a.Put32(e + req::kKeyList, 0xA0);
            a.Put32(e + req::kAttribute, text ? k - 2 : 4);
            a.Put32(block + 0xA0, 1);
            a.Put32(block + 0xA4, kTypeInteger);
            a.Put32(block + 0xA8, 0x100);
            a.Put32(block + 0x100, k + 1);
            a.Put32(area + 12, 0xdeadbeef);
            if (serial) serial->Enter();
            const uint32_t status = cp.Process(block);
            if (serial) serial->Leave();
            if (status != kOk) {
                ++wrong;
                continue;
            }
            const uint32_t at = area + a.Get32(area + 12);
            if (text)
                Expect(TextAt(a.at(at)) == kTexts[k - 3]);
            else
                Expect(a.Get32(at) == kRefresh[k]);
            (void)buffer;
        }
    }

    void Queries(int n, int seed) {
        Answer mine;
        for (int i = 0; i < n; ++i) {
            const uint32_t k = static_cast<uint32_t>((i + seed) % 7);
            if (k < 3) {
                // Direct lookup into the caller's storage, then a fetch.
                const Descriptor* d = shared.Lookup(3, 2, k + 1, mine);
                Expect(d && d->value && hvx::ByteView(d->value, 4).le32(0) == kWidth[k]);
                uint8_t req[20] = {}, out[8];
                hvx::put_le32(req + 4, 0x01030200u | (k + 1));
                uint32_t len = sizeof out;
                Expect(QueryScalar(shared, "", req, 0, out, &len) == kQueryOk && len == 4 &&
                       hvx::ByteView(out, 4).le32(0) == kWidth[k]);
            } else {
                const Descriptor* d = shared.Lookup(1, k - 2, std::nullopt, mine);
                Expect(d && d->value && TextAt(d->value) == kTexts[k - 3]);
                uint8_t table[4 + 32] = {}, out[128];
                hvx::put_le32(table, 2);
                hvx::put_le32(table + 4, 0x01010001u | ((k - 2) << 8));
                hvx::put_le32(table + 20, 0x01030401u);
                uint32_t len = sizeof out;
                const std::string want = kTexts[k - 3];
                Expect(QueryTable(shared, nullptr, table, 0, out, &len) == kQueryOk &&
                       len == want.size() + 1 + 4 && std::string(reinterpret_cast<char*>(out)) == want &&
                       hvx::ByteView(out + want.size() + 1, 4).le32(0) == kRefresh[0]);
                const uint32_t row = (k - 3) % 3;  // the key after row
                const Descriptor* next = shared.LookupNext(3, 1, row, mine);
                Expect(next && next->value && hvx::ByteView(next->value, 4).le32(0) == row + 1);
            }
        }
    }
};

TEST_F(Shared, EightThreadsOfCommandsAndQueriesAnswerRight) {
    constexpr int kCommands = 400, kQueries = 3000;
    // Two command threads share a processor (as the window thread and a
    // provider thread whose post failed would), two have one each.
    Arena a;
    StdLock serial;
    SourceRoutines routines{shared, a};
    CommandProcessor cp{a, routines};
    Arena own[2];
    std::vector<std::unique_ptr<SourceRoutines>> own_routines;
    std::vector<std::unique_ptr<CommandProcessor>> own_cp;
    for (Arena& o : own) {
        own_routines.push_back(std::make_unique<SourceRoutines>(shared, o));
        own_cp.push_back(std::make_unique<CommandProcessor>(o, *own_routines.back()));
    }
    struct Place {
        Arena* arena;
        CommandProcessor* cp;
        uint32_t block, area, buffer;
    };
    std::vector<Place> places;
    for (int i = 0; i < 4; ++i) {
        Arena& mem = i < 2 ? a : own[i - 2];
        CommandProcessor& p = i < 2 ? cp : *own_cp[i - 2];
        const uint32_t block = mem.Alloc(0x200), area = mem.Alloc(0x100), buffer = mem.Alloc(256);
        std::memset(mem.at(block), 0, 0x200);
        mem.Put32(block + blk::kRequestArea, area);
        mem.Put32(block + blk::kRequestEntry, 0x80);
        mem.Put32(block + blk::kBuffer, buffer);
        mem.Put32(block + blk::kBufferLength, 256);
        places.push_back({&mem, &p, block, area, buffer});
    }
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        const Place& p = places[i];
        threads.emplace_back(
            [&, p, i] { Commands(*p.cp, i < 2 ? &serial : nullptr, *p.arena, p.block, p.area, p.buffer, kCommands, i); });
        threads.emplace_back([&, i] { Queries(kQueries, i * 3); });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0) << "of " << 4 * kCommands << " commands and " << 4 * kQueries * 3 << " queries";
}

// A lock that counts how often it is entered.
class CountingLock : public Lock {
public:
    int enters = 0;
    void Enter() override { ++enters; }
    void Leave() override {}
};

// The mode table is built from one read of the monitor record and
// published under the lock once; later lookups of the group, and lookups of
// other groups, take neither the machine's time nor the lock.
TEST(SharedModes, TheTableIsBuiltOnceAndPublishedUnderTheLock) {
    FakeMachine m;
    m.record = MakeRecord(Edid().Established(0x20, 0x10, 0x00).Standard(0, 0x61, 0x40).Checksum());
    AttributeSource source{m};
    CountingLock lock;
    SharedSource shared{source, lock};
    Answer into;

    ASSERT_NE(shared.Lookup(1, 2, std::nullopt, into), nullptr);
    EXPECT_EQ(lock.enters, 0) << "no other group publishes the table";
    EXPECT_EQ(m.fetches, 1);
    ASSERT_NE(shared.Lookup(group::kVideoModes, 4, 1, into), nullptr);
    EXPECT_EQ(lock.enters, 1);
    EXPECT_EQ(m.fetches, 2) << "the monitor record read once for the table";
    ASSERT_NE(shared.Lookup(group::kVideoModes, 4, 2, into), nullptr);
    ASSERT_NE(shared.LookupNext(group::kVideoModes, 1, 1, into), nullptr);
    EXPECT_EQ(lock.enters, 1);
    EXPECT_EQ(m.fetches, 2);

    // The next-row lookup publishes it as well when it comes first.
    FakeMachine m2;
    m2.record = m.record;
    AttributeSource source2{m2};
    CountingLock lock2;
    SharedSource shared2{source2, lock2};
    ASSERT_NE(shared2.LookupNext(group::kVideoModes, 1, 1, into), nullptr);
    EXPECT_EQ(lock2.enters, 1);
    EXPECT_EQ(m2.fetches, 1);
}

}  // namespace
}  // namespace monci::test
