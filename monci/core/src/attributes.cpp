#include "monci/attributes.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace monci {
namespace {

// Where an attribute's value comes from.
enum class From {
    kMakerName,      // "Halvex Computer Corporation" for HVX, else the ID
    kProductName,    // product name text
    kEdidVersion,    // "EDID Version <version>.<revision>"
    kSerialNumber,   // serial number text
    kVerification,   // 7 when the present word is exactly 1, else 2
    kRowNumber,      // row + 1
    kModeH,          // mode table columns of the row
    kModeV,
    kModeRefresh,
    kModeScan,       // scan type as a DMI code: 4, 5 or 2
    kModeLowest,
    kModeHighest,
    kEventWord0,     // DmiEvent settings, or the row's default
    kEventWord1,
    kConstant,       // the row's integer
    kText,           // the row's text
};

// One row per attribute the library serves. Any other group or attribute
// is answered with type 0 and no value.
struct AttributeRow {
    uint32_t group;
    uint32_t attr;
    From from;
    uint32_t number;   // Constant, or the default of EventWord0/EventWord1
    const char* text;  // Text, or the answer when the monitor is absent
};

constexpr const char kUnknownText[] = "Unknown";
constexpr const char kComponentClass[] = "DMTF|ComponentID|001";

constexpr AttributeRow kAttributes[] = {
    // Component identification, from the monitor record.
    {group::kComponentId, 1, From::kMakerName, 0, kUnknownText},
    {group::kComponentId, 2, From::kProductName, 0, kUnknownText},
    {group::kComponentId, 3, From::kEdidVersion, 0, kUnknownText},
    {group::kComponentId, 4, From::kSerialNumber, 0, kUnknownText},
    {group::kComponentId, 6, From::kVerification, 0, nullptr},
    // Supported video modes, one row per supported mode table entry.
    {group::kVideoModes, 1, From::kRowNumber, 0, nullptr},
    {group::kVideoModes, 2, From::kModeH, 0, nullptr},
    {group::kVideoModes, 3, From::kModeV, 0, nullptr},
    {group::kVideoModes, 4, From::kModeRefresh, 0, nullptr},
    {group::kVideoModes, 5, From::kModeScan, 0, nullptr},
    {group::kVideoModes, 6, From::kModeLowest, 0, nullptr},
    {group::kVideoModes, 7, From::kModeHighest, 0, nullptr},
    // Event generation.
    {group::kEventGeneration, 1, From::kEventWord0, 0, nullptr},
    {group::kEventGeneration, 2, From::kEventWord1, 4, nullptr},
    {group::kEventGeneration, 3, From::kConstant, 1, nullptr},
    {group::kEventGeneration, 4, From::kConstant, 1, nullptr},
    {group::kEventGeneration, 5, From::kText, 0, kComponentClass},
    {group::kEventGeneration, 6, From::kConstant, 1, nullptr},
    {group::kEventGeneration, 7, From::kConstant, 1, nullptr},
    // Event state.
    {group::kEventState, 1, From::kRowNumber, 0, nullptr},
    {group::kEventState, 2, From::kText, 0, kComponentClass},
    {group::kEventState, 3, From::kEventWord0, 2, nullptr},
    {group::kEventState, 4, From::kEventWord1, 4, nullptr},
    {group::kEventState, 5, From::kText, 0, "0"},
};

const AttributeRow* FindAttribute(uint32_t g, uint32_t attr) {
    for (const AttributeRow& r : kAttributes)
        if (r.group == g && r.attr == attr) return &r;
    return nullptr;
}

constexpr std::string_view kHalvexId = "HVX";
constexpr std::string_view kHalvexName = "Halvex Computer Corporation";

// Group 1 attribute 6 (verification): 7 when the monitor reports itself,
// 2 otherwise.
constexpr uint32_t kVerifyPresent = 7;
constexpr uint32_t kVerifyUnknown = 2;

// Group 3 attribute 5: scan type as a DMI code.
uint32_t ScanCode(uint32_t scan) {
    switch (scan) {
    case kScanNonInterlaced: return 4;
    case kScanInterlaced: return 5;
    default: return 2;
    }
}

bool IsEventGroup(uint32_t g) {
    return g == group::kEventGeneration || g == group::kEventState;
}

}  // namespace

uint64_t ValueSize(uint32_t type, const uint8_t* value) {
    switch (type) {
    case 1: case 3: case 5: return 4;
    case 2: case 6: return 8;
    case 7: case 8: return value ? uint64_t{hvx::ByteView(value, 4).le32(0)} + 4 : 0;
    case 11: return 28;
    default: return 0;
    }
}

void AttributeSource::SetInteger(Answer& into, uint32_t n) {
    hvx::put_le32(into.value.data(), n);
    into.d.type = kTypeInteger;
    into.d.value = into.value.data();
}

void AttributeSource::SetString(Answer& into, std::string_view s) {
    if (s.size() > kTextMax) s = std::string_view(s.data(), kTextMax);
    hvx::put_le32(into.value.data(), static_cast<uint32_t>(s.size()));
    if (!s.empty()) std::memcpy(into.value.data() + 4, s.data(), s.size());
    into.value[4 + s.size()] = 0;
    into.d.type = kTypeString;
    into.d.value = into.value.data();
}

void AttributeSource::BuildModes(ModeTable& table, uint32_t& rows) {
    std::array<uint8_t, kRecordSize> buf{};
    const bool ok = machine_.FetchMonitorRecord(buf.data(), buf.size()) == 0;
    table = BuildModeTable(ok ? hvx::ByteView(buf.data(), buf.size()) : hvx::ByteView(), machine_);
    rows = SupportedCount(table);
}

const ModeTable& AttributeSource::Modes() {
    if (!built_.load(std::memory_order_acquire)) {
        BuildModes(table_, mode_rows_);
        built_.store(true, std::memory_order_release);
    }
    return table_;
}

void AttributeSource::ShareModes(Lock& lock) {
    if (built_.load(std::memory_order_acquire)) return;
    // Built outside the lock (it asks the machine); the first one done is
    // published, and the table never changes after.
    ModeTable table{};
    uint32_t rows = 0;
    BuildModes(table, rows);
    lock.Enter();
    if (!built_.load(std::memory_order_relaxed)) {
        table_ = table;
        mode_rows_ = rows;
        built_.store(true, std::memory_order_release);
    }
    lock.Leave();
}

uint32_t AttributeSource::RowCount(uint32_t g) {
    if (g != group::kVideoModes) return 1;
    Modes();
    return mode_rows_;
}

const Descriptor* AttributeSource::Lookup(uint32_t g, uint32_t attr, std::optional<uint32_t> key, Answer& into) {
    into.value.fill(0);
    into.d = Descriptor{attr, kTypeNone, nullptr};
    uint32_t row = 0;
    if (IsEventGroup(g)) {
        row = 0;
    } else if (key) {
        // Keys count rows from 1; 0 names no row.
        if (*key == 0 || *key > RowCount(g)) return nullptr;
        row = *key - 1;
    } else {
        if (RowCount(g) == 0) return nullptr;
        row = 0;
    }
    Fill(into, g, attr, row);
    return &into.d;
}

const Descriptor* AttributeSource::LookupNext(uint32_t g, uint32_t attr, std::optional<uint32_t> key,
                                               Answer& into) {
    into.value.fill(0);
    into.d = Descriptor{attr, kTypeNone, nullptr};
    const uint32_t k = key ? *key : 0;
    if (k == UINT32_MAX || k + 1 > RowCount(g)) return nullptr;
    if (IsEventGroup(g)) return &into.d;
    if (attr != 1) return nullptr;
    SetInteger(into, k + 1);
    return &into.d;
}

void AttributeSource::Fill(Answer& v, uint32_t g, uint32_t attr, uint32_t row) {
    const AttributeRow* a = FindAttribute(g, attr);
    if (!a) return;
    switch (a->from) {
    case From::kMakerName:
    case From::kProductName:
    case From::kEdidVersion:
    case From::kSerialNumber:
    case From::kVerification: {
        // The record is asked for anew at every attribute: the monitor may
        // have been changed since the last one.
        std::array<uint8_t, kRecordSize> buf{};
        const bool ok = machine_.FetchMonitorRecord(buf.data(), buf.size()) == 0;
        const MonitorRecord r{ok, ok ? hvx::ByteView(buf.data(), buf.size()) : hvx::ByteView()};
        if (a->from == From::kVerification) {
            SetInteger(v, ok && r.bytes.le32(rec::kPresent) == 1 ? kVerifyPresent : kVerifyUnknown);
        } else if (!r.present()) {
            SetString(v, a->text);
        } else if (a->from == From::kMakerName) {
            SetString(v, r.maker() == kHalvexId ? kHalvexName : r.maker());
        } else if (a->from == From::kProductName) {
            SetString(v, r.product());
        } else if (a->from == From::kSerialNumber) {
            SetString(v, r.serial());
        } else {
            char text[32];
            std::snprintf(text, sizeof text, "EDID Version %d.%d", r.version() >> 8, r.version() & 0xFF);
            SetString(v, text);
        }
        break;
    }
    case From::kRowNumber: SetInteger(v, row + 1); break;
    case From::kModeH:
    case From::kModeV:
    case From::kModeRefresh:
    case From::kModeScan:
    case From::kModeLowest:
    case From::kModeHighest: {
        const ModeTable& t = Modes();
        if (row >= t.size()) return;
        const ModeEntry& m = t[row];
        const uint32_t n = a->from == From::kModeH          ? m.h
                           : a->from == From::kModeV        ? m.v
                           : a->from == From::kModeRefresh  ? m.refresh
                           : a->from == From::kModeScan     ? ScanCode(m.scan)
                           : a->from == From::kModeLowest   ? m.lowest
                                                           : m.highest;
        SetInteger(v, n);
        break;
    }
    case From::kEventWord0:
    case From::kEventWord1: {
        const auto s = machine_.ReadEventSettings();
        SetInteger(v, s ? (a->from == From::kEventWord0 ? s->word0 : s->word1) : a->number);
        break;
    }
    case From::kConstant: SetInteger(v, a->number); break;
    case From::kText: SetString(v, a->text); break;
    }
}

const Descriptor* SharedSource::Lookup(uint32_t g, uint32_t attr, std::optional<uint32_t> key, Answer& into) {
    if (g == group::kVideoModes) source_.ShareModes(lock_);
    return source_.Lookup(g, attr, key, into);
}

const Descriptor* SharedSource::LookupNext(uint32_t g, uint32_t attr, std::optional<uint32_t> key,
                                            Answer& into) {
    if (g == group::kVideoModes) source_.ShareModes(lock_);
    return source_.LookupNext(g, attr, key, into);
}

}  // namespace monci
