// Test helpers: EDID and monitor record builders, a scripted machine, and
// an arena that stands for the service provider's memory.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "monci/attributes.h"
#include "monci/command.h"
#include "monci/modes.h"
#include "monci/record.h"

namespace monci::test {

// An EDID 1.x base block; Checksum() makes the 128 bytes add up to 0.
struct Edid {
    std::array<uint8_t, 128> b{};

    explicit Edid(uint8_t version = 1, uint8_t revision = 3) {
        const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
        std::memcpy(b.data(), header, 8);
        b[18] = version;
        b[19] = revision;
        for (int j = 0; j < 8; ++j) b[38 + 2 * j] = b[39 + 2 * j] = 0x01;  // unused slots
    }
    Edid& Established(uint8_t b35, uint8_t b36, uint8_t b37) {
        b[35] = b35;
        b[36] = b36;
        b[37] = b37;
        return *this;
    }
    Edid& Standard(int j, uint8_t x, uint8_t y) {
        b[38 + 2 * j] = x;
        b[39 + 2 * j] = y;
        return *this;
    }
    Edid& Checksum() {
        unsigned sum = 0;
        for (int i = 0; i < 127; ++i) sum += b[i];
        b[127] = static_cast<uint8_t>(0x100 - (sum & 0xFF));
        return *this;
    }
};

using Record = std::array<uint8_t, kRecordSize>;

struct RecordFields {
    uint32_t present = 1;
    std::string_view maker = "HVX";
    std::string_view product = "HVX 1705 Color Monitor";
    std::string_view serial = "SN-0042";
    uint16_t version = 0x0103;
};

inline Record MakeRecord(const Edid& e, const RecordFields& s = {}) {
    Record r{};
    hvx::put_le32(r.data() + rec::kPresent, s.present);
    std::memcpy(r.data() + rec::kEdid, e.b.data(), 128);
    std::memcpy(r.data() + rec::kName, s.product.data(), s.product.size());
    std::memcpy(r.data() + rec::kSerial, s.serial.data(), s.serial.size());
    hvx::put_le16(r.data() + rec::kEdidVersionWord, s.version);
    std::memcpy(r.data() + rec::kMaker, s.maker.data(), s.maker.size());
    return r;
}

// A machine whose answers the test sets.
class FakeMachine : public Machine {
public:
    int result = 0;  // HVXHCI request result
    Record record{};
    std::vector<DisplayMode> display;
    std::optional<EventSettings> events;
    int fetches = 0;
    int mode_calls = 0;
    int event_reads = 0;

    int FetchMonitorRecord(uint8_t* buf, size_t len) override {
        ++fetches;
        if (result == 0) std::memcpy(buf, record.data(), len < record.size() ? len : record.size());
        return result;
    }
    std::optional<EventSettings> ReadEventSettings() override {
        ++event_reads;
        return events;
    }
    bool Mode(uint32_t n, DisplayMode& out) override {
        ++mode_calls;
        if (n >= display.size()) return false;
        out = display[n];
        return true;
    }
};

// The attribute source with answers of its own, each valid until the next
// lookup of the same kind, as the exported routines hand them out.
class TestSource : public AttributeSource {
public:
    using AttributeSource::AttributeSource;
    const Descriptor* Get(uint32_t group, uint32_t attr, std::optional<uint32_t> key) {
        return Lookup(group, attr, key, get_);
    }
    const Descriptor* GetNext(uint32_t group, uint32_t attr, std::optional<uint32_t> key) {
        return LookupNext(group, attr, key, next_);
    }

private:
    Answer get_;
    Answer next_;
};

// The provider's memory: 32-bit addresses from kBase into a byte arena.
class Arena : public AddressSpace {
public:
    static constexpr uint32_t kBase = 0x10000;
    std::vector<uint8_t> mem = std::vector<uint8_t>(0x10000, 0xCD);
    uint32_t next = kBase + 16;
    std::string traced;
    std::vector<ConfirmRecord> confirms;
    std::vector<uint32_t> callbacks;
    std::function<void()> during_callback;
    // Every write that succeeded: address and length.
    struct Written {
        uint32_t addr;
        size_t n;
    };
    std::vector<Written> writes;
    // Callback addresses that stand for no code.
    std::vector<uint32_t> uncallable;

    uint32_t Alloc(uint32_t n) {
        const uint32_t a = next;
        next += (n + 15) & ~15u;
        return a;
    }
    uint8_t* at(uint32_t addr) { return mem.data() + (addr - kBase); }
    uint32_t Get32(uint32_t addr) { return hvx::ByteView(at(addr), 4).le32(0); }
    void Put32(uint32_t addr, uint32_t v) { hvx::put_le32(at(addr), v); }

    bool Inside(uint32_t addr, size_t n) const {
        return addr >= kBase && addr - kBase <= mem.size() && n <= mem.size() - (addr - kBase);
    }
    bool Read(uint32_t addr, void* out, size_t n) override {
        if (!Inside(addr, n)) return false;
        std::memcpy(out, mem.data() + (addr - kBase), n);
        return true;
    }
    bool Write(uint32_t addr, const void* in, size_t n) override {
        if (!Inside(addr, n)) return false;
        std::memcpy(mem.data() + (addr - kBase), in, n);
        writes.push_back({addr, n});
        return true;
    }
    bool Readable(uint32_t addr, uint64_t n) override { return n == 0 || (n <= mem.size() && Inside(addr, n)); }
    bool Writable(uint32_t addr, uint64_t n) override { return Readable(addr, n); }
    bool Callable(uint32_t fn) override {
        return std::find(uncallable.begin(), uncallable.end(), fn) == uncallable.end();
    }
    void Respond(uint32_t fn, ConfirmRecord* c) override {
        callbacks.push_back(fn);
        confirms.push_back(*c);
        if (during_callback) during_callback();
    }
    void Trace(const char* line) override { traced += line; }
};

// The record as the stand-in HVXHCI's fixture text serving request 20.
inline std::string FixtureText(const Record& rec) {
    static const char kHex[] = "0123456789abcdef";
    std::string text = "record 20";
    for (size_t i = 0; i < rec.size(); ++i) {
        text += i % 16 ? " " : "\n    ";
        text += kHex[rec[i] >> 4];
        text += kHex[rec[i] & 15];
    }
    text += "\n";
    return text;
}

}  // namespace monci::test
