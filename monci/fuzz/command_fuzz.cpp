// A command block and the memory it points into, all from the input: the
// processing must stay inside the provider's memory whatever the fields say.
// Invariants: every write lands in the data buffer the block declares or
// on one of the request area's words that the command owns (each place
// computed without wrapping around the address space), a command that
// writes has passed the check before the queue, and a success has placed
// its value at the end of the data buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "../tests/support.h"

namespace {

using namespace monci;

constexpr uint64_t kTop = uint64_t{1} << 32;

// The block's fields as they were before a command.
struct Declared {
    uint32_t command, area, buffer, length, index, list, slot;
};

Declared DeclaredBy(test::Arena& a, uint32_t block) {
    auto w = [&](uint64_t addr) {
        uint32_t v = 0;
        if (addr < kTop) a.Read32(static_cast<uint32_t>(addr), v);
        return v;
    };
    const uint32_t area = w(block + blk::kRequestArea);
    return Declared{w(block + blk::kCommand), area,
                    w(block + blk::kBuffer), w(block + blk::kBufferLength),
                    w(block + blk::kIndex), w(uint64_t{area} + area::kDescriptorList),
                    w(uint64_t{area} + area::kDescriptorCount)};
}

bool Within(uint64_t lo, uint64_t hi, const test::Arena::Written& w) {
    return lo <= w.addr && w.addr + w.n <= hi && hi <= kTop;
}

// The places a command may write to.
bool Allowed(const Declared& d, const test::Arena::Written& w) {
    if (d.buffer && Within(d.buffer, uint64_t{d.buffer} + d.length, w)) return true;
    if (!d.area || w.n != 4) return false;
    const uint64_t area = d.area;
    const uint64_t places[] = {
        area + area::kRowCount,                                           // form A's row count
        area + area::kDescriptorCount,                                    // form B's descriptor count
        area + area::kEntryStride * uint64_t{d.index} + area::kEntryOffset,  // a get's entry
        area + d.list + uint64_t{d.slot} * kKeyEntrySize + 8,             // form B's slot
    };
    for (uint64_t p : places)
        if (p + 4 <= kTop && w.addr == p) return true;
    return false;
}

void Check(test::Arena& a, CommandProcessor& cp, uint32_t block) {
    const Declared d = DeclaredBy(a, block);
    const uint32_t admitted = Admit(a, block);
    a.writes.clear();
    const uint32_t status = cp.Process(block);
    for (const auto& w : a.writes)
        if (!Allowed(d, w)) std::abort();  // a write outside the provider's buffers
    if (!a.writes.empty() && admitted != kOk) std::abort();  // refused, yet it wrote
    const bool places = d.command == kCmdGet || (d.command >= kCmdRowFirst && d.command <= kCmdRowNext);
    if (status == kOk && places) {
        bool placed = false;
        for (const auto& w : a.writes) placed |= d.buffer && w.addr + w.n == uint64_t{d.buffer} + d.length;
        if (!placed) std::abort();  // success without its value
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    test::Arena a;
    a.mem.assign(4096, 0);
    std::memcpy(a.mem.data(), data, size < a.mem.size() ? size : a.mem.size());
    test::FakeMachine m;
    m.record = test::MakeRecord(test::Edid().Established(0x21, 0x08, 0).Standard(0, 0x61, 0x40).Checksum());
    AttributeSource src(m);
    SourceRoutines routines(src, a);
    CommandProcessor cp(a, routines);
    // Most blocks at the arena start; the first input byte may move it.
    const uint32_t block = test::Arena::kBase + (size > 0 ? (data[0] & 0x0F) * 4u : 0u);
    Check(a, cp, block);
    Check(a, cp, block);  // again, over what the first command wrote
    cp.Process(0);        // no block at all
    return 0;
}
