#include "monci/modes.h"

#include <algorithm>

#include "monci/record.h"

namespace monci {
namespace {

// The sixteen established timings in the order of the bits of
// (EDID byte 35 << 8) | byte 36, bit 0 first, then the manufacturer's
// timing (byte 37 bit 7). VESA E-EDID 1.3, section 3.8.
struct FixedMode {
    uint32_t h, v, refresh, scan;
};
constexpr FixedMode kFixed[kFixedModes] = {
    {1280, 1024, 75, kScanNonInterlaced},  // byte 36 bit 0
    {1024, 768, 75, kScanNonInterlaced},   // byte 36 bit 1
    {1024, 768, 70, kScanNonInterlaced},   // byte 36 bit 2
    {1024, 768, 60, kScanNonInterlaced},   // byte 36 bit 3
    {1024, 768, 87, kScanInterlaced},      // byte 36 bit 4
    {832, 624, 75, kScanNonInterlaced},    // byte 36 bit 5
    {800, 600, 75, kScanNonInterlaced},    // byte 36 bit 6
    {800, 600, 72, kScanNonInterlaced},    // byte 36 bit 7
    {800, 600, 60, kScanNonInterlaced},    // byte 35 bit 0
    {800, 600, 56, kScanNonInterlaced},    // byte 35 bit 1
    {640, 480, 75, kScanNonInterlaced},    // byte 35 bit 2
    {640, 480, 72, kScanNonInterlaced},    // byte 35 bit 3
    {640, 480, 67, kScanNonInterlaced},    // byte 35 bit 4
    {640, 480, 60, kScanNonInterlaced},    // byte 35 bit 5
    {720, 400, 88, kScanNonInterlaced},    // byte 35 bit 6
    {720, 400, 70, kScanNonInterlaced},    // byte 35 bit 7
    {1152, 870, 75, kScanNonInterlaced},   // byte 37 bit 7
};

constexpr uint8_t kEdidHeader[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};

namespace edid {
constexpr size_t kVersion = 18;
constexpr size_t kRevision = 19;
constexpr size_t kEstablished1 = 35;
constexpr size_t kEstablished2 = 36;
constexpr size_t kManufacturerTiming = 37;
constexpr size_t kStandardTimings = 38;  // eight two-byte pairs
constexpr size_t kStandardPairs = 8;
}  // namespace edid

}  // namespace

bool EdidUsable(hvx::ByteView edid) {
    if (!edid.has(0, kEdidSize)) return false;
    for (size_t i = 0; i < sizeof kEdidHeader; ++i)
        if (edid.u8(i) != kEdidHeader[i]) return false;
    unsigned sum = 0;
    for (size_t i = 0; i < kEdidSize; ++i) sum += edid.u8(i);
    return (sum & 0xFF) == 0;
}

ModeTable FixedModeTable() {
    ModeTable t{};
    for (size_t i = 0; i < kFixedModes; ++i) {
        t[i].h = kFixed[i].h;
        t[i].v = kFixed[i].v;
        t[i].refresh = kFixed[i].refresh;
        t[i].scan = kFixed[i].scan;
    }
    return t;
}

void AddEdidModes(ModeTable& t, hvx::ByteView e) {
    const uint32_t established =
        (uint32_t{e.u8(edid::kEstablished1)} << 8) | e.u8(edid::kEstablished2);
    for (unsigned bit = 0; bit < 16; ++bit)
        if (established & (1u << bit)) t[bit].supported = 1;
    if (e.u8(edid::kManufacturerTiming) & 0x80) t[16].supported = 1;

    // Aspect code 00 is 16:10 from EDID 1.3 on and 1:1 before (E-EDID 1.3,
    // section 3.9).
    const uint8_t version = e.u8(edid::kVersion);
    const uint8_t revision = e.u8(edid::kRevision);
    const bool wide_code0 = version > 1 || (version == 1 && revision >= 3);

    for (size_t j = 0; j < edid::kStandardPairs; ++j) {
        const uint8_t x = e.u8(edid::kStandardTimings + 2 * j);
        const uint8_t y = e.u8(edid::kStandardTimings + 2 * j + 1);
        // 01 01 marks an unused slot; a first byte of 00 is reserved.
        if (x == 0 || x == 1 || y == 1) continue;
        ModeEntry& m = t[kFixedModes + j];
        m.h = (uint32_t{x} + 31) * 8;
        switch (y >> 6) {
        case 0: m.v = wide_code0 ? m.h * 10 / 16 : m.h; break;
        case 1: m.v = (uint32_t{x} + 31) * 6; break;
        case 2: m.v = m.h * 4 / 5; break;
        default: m.v = m.h * 9 / 16; break;
        }
        m.refresh = (y & 0x3Fu) + 60;
        m.scan = kScanUnknown;
    }
    for (size_t i = kFixedModes; i < kModeEntries; ++i) {
        ModeEntry& m = t[i];
        if (m.h && m.v && m.refresh) m.supported = 1;
    }
}

bool AddDriverModes(ModeTable& t, DriverModes& driver) {
    size_t filled = kFixedModes;
    bool any = false;
    for (uint32_t n = 0; n < kDriverModeNumbers; ++n) {
        DisplayMode d;
        if (!driver.Mode(n, d)) break;
        any = true;
        bool found = false;
        for (size_t i = 0; i < filled; ++i) {
            ModeEntry& m = t[i];
            if (m.h == d.width && m.v == d.height && m.refresh == d.frequency) {
                m.supported = 1;
                found = true;
                break;
            }
        }
        if (!found && filled < kDriverModeLimit) {
            ModeEntry& m = t[filled++];
            m = ModeEntry{};
            m.h = d.width;
            m.v = d.height;
            m.refresh = d.frequency;
            m.supported = 1;
            m.scan = kScanUnknown;
        }
    }
    return any;
}

void SortAndRange(ModeTable& t) {
    // Insertion sort: stable, so equal modes keep the order of their
    // sources (established timings before standard timings).
    auto before = [](const ModeEntry& a, const ModeEntry& b) {
        if (a.supported != b.supported) return a.supported > b.supported;
        if (a.h != b.h) return a.h < b.h;
        if (a.v != b.v) return a.v < b.v;
        return a.refresh < b.refresh;
    };
    for (size_t i = 1; i < t.size(); ++i) {
        const ModeEntry m = t[i];
        size_t j = i;
        for (; j > 0 && before(m, t[j - 1]); --j) t[j] = t[j - 1];
        t[j] = m;
    }
    // Every supported entry, the last one included, gets the range of its
    // resolution; the sort has put each resolution's entries side by side.
    size_t i = 0;
    while (i < t.size() && t[i].supported) {
        size_t end = i + 1;
        uint32_t lo = t[i].refresh, hi = t[i].refresh;
        while (end < t.size() && t[end].supported && t[end].h == t[i].h && t[end].v == t[i].v) {
            lo = std::min(lo, t[end].refresh);
            hi = std::max(hi, t[end].refresh);
            ++end;
        }
        for (size_t k = i; k < end; ++k) {
            t[k].lowest = lo;
            t[k].highest = hi;
        }
        i = end;
    }
}

ModeTable BuildModeTable(hvx::ByteView record, DriverModes& driver) {
    ModeTable t = FixedModeTable();
    const MonitorRecord r{!record.empty(), record};
    const hvx::ByteView e = r.edid();
    bool usable = false;
    if (r.present() && EdidUsable(e)) {
        AddEdidModes(t, e);
        usable = true;
    } else {
        usable = AddDriverModes(t, driver);
    }
    if (usable) SortAndRange(t);
    return t;
}

uint32_t SupportedCount(const ModeTable& t) {
    uint32_t n = 0;
    for (const ModeEntry& m : t)
        if (m.supported) ++n;
    return n;
}

}  // namespace monci
