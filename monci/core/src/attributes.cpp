#include "monci/attributes.h"

#include <cstdio>
#include <cstring>
#include <string_view>

namespace monci {
namespace {

constexpr std::string_view kUnknown = "Unknown";
constexpr std::string_view kHalvexId = "HVX";
constexpr std::string_view kHalvexName = "Halvex Computer Corporation";
constexpr std::string_view kComponentClass = "DMTF|ComponentID|001";

// Event settings defaults when the DmiEvent value cannot be read.
constexpr uint32_t kGenerationWord0Default = 0;
constexpr uint32_t kStateWord0Default = 2;
constexpr uint32_t kWord1Default = 4;

// Group 1 attribute 6 (verification): 7 when the monitor reports itself,
// 2 otherwise.
constexpr uint32_t kVerifyPresent = 7;
constexpr uint32_t kVerifyUnknown = 2;

// Group 3 attribute 5: scan type as a DMI enumeration.
uint32_t scan_code(uint32_t scan) {
    switch (scan) {
    case kScanNonInterlaced: return 4;
    case kScanInterlaced: return 5;
    default: return 2;
    }
}

bool is_event_group(uint32_t g) {
    return g == group::kEventGeneration || g == group::kEventState;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

}  // namespace

uint64_t value_size(uint32_t type, const uint8_t* value) {
    switch (type) {
    case 1: case 3: case 5: return 4;
    case 2: case 6: return 8;
    case 7: case 8: return value ? uint64_t{le32(value)} + 4 : 0;
    case 11: return 28;
    default: return 0;
    }
}

void AttributeSource::set_integer(Descriptor& d, Value& v, uint32_t n) {
    hvx::put_le32(v.bytes.data(), n);
    d.type = kTypeInteger;
    d.value = v.bytes.data();
}

void AttributeSource::set_string(Descriptor& d, Value& v, std::string_view s) {
    if (s.size() > kTextMax) s = std::string_view(s.data(), kTextMax);
    hvx::put_le32(v.bytes.data(), static_cast<uint32_t>(s.size()));
    if (!s.empty()) std::memcpy(v.bytes.data() + 4, s.data(), s.size());
    v.bytes[4 + s.size()] = 0;
    d.type = kTypeString;
    d.value = v.bytes.data();
}

const ModeTable& AttributeSource::modes() {
    if (!built_) {
        std::array<uint8_t, kRecordSize> buf{};
        const bool ok = platform_.fetch_monitor_record(buf.data(), buf.size()) == 0;
        table_ = build_mode_table(ok ? hvx::ByteView(buf.data(), buf.size()) : hvx::ByteView(),
                                  platform_);
        mode_rows_ = supported_count(table_);
        built_ = true;
    }
    return table_;
}

uint32_t AttributeSource::row_count(uint32_t g) {
    if (g != group::kVideoModes) return 1;
    modes();
    return mode_rows_;
}

const Descriptor* AttributeSource::get(uint32_t g, uint32_t attr, std::optional<uint32_t> key) {
    result_ = Descriptor{attr, kTypeNone, nullptr};
    uint32_t row = 0;
    if (is_event_group(g)) {
        row = 0;
    } else if (key) {
        // Keys count rows from 1; 0 names no row.
        if (*key == 0 || *key > row_count(g)) return nullptr;
        row = *key - 1;
    } else {
        if (row_count(g) == 0) return nullptr;
        row = 0;
    }
    switch (g) {
    case group::kComponentId: fill_component(result_, attr); break;
    case group::kVideoModes: fill_mode(result_, attr, row); break;
    case group::kEventGeneration: fill_event_generation(result_, attr); break;
    case group::kEventState: fill_event_state(result_, attr, row); break;
    default: break;
    }
    return &result_;
}

const Descriptor* AttributeSource::get_next(uint32_t g, uint32_t attr, std::optional<uint32_t> key) {
    next_ = Descriptor{attr, kTypeNone, nullptr};
    const uint32_t k = key ? *key : 0;
    if (k == UINT32_MAX || k + 1 > row_count(g)) return nullptr;
    if (is_event_group(g)) return &next_;
    if (attr != 1) return nullptr;
    set_integer(next_, next_value_, k + 1);
    return &next_;
}

void AttributeSource::fill_component(Descriptor& d, uint32_t attr) {
    // The record is asked for anew at every attribute: the monitor may have
    // been changed since the last one.
    std::array<uint8_t, kRecordSize> buf{};
    const bool ok = platform_.fetch_monitor_record(buf.data(), buf.size()) == 0;
    const MonitorRecord r{ok, ok ? hvx::ByteView(buf.data(), buf.size()) : hvx::ByteView()};
    const bool present = r.present();
    switch (attr) {
    case 1:
        if (present && r.maker() == kHalvexId)
            set_string(d, result_value_, kHalvexName);
        else
            set_string(d, result_value_, present ? r.maker() : kUnknown);
        break;
    case 2: set_string(d, result_value_, present ? r.product() : kUnknown); break;
    case 3:
        if (present) {
            char text[32];
            std::snprintf(text, sizeof text, "EDID Version %d.%d", r.version() >> 8, r.version() & 0xFF);
            set_string(d, result_value_, text);
        } else {
            set_string(d, result_value_, kUnknown);
        }
        break;
    case 4: set_string(d, result_value_, present ? r.serial() : kUnknown); break;
    case 6:
        set_integer(d, result_value_,
                    ok && r.bytes.le32(rec::kPresent) == 1 ? kVerifyPresent : kVerifyUnknown);
        break;
    default: break;
    }
}

void AttributeSource::fill_mode(Descriptor& d, uint32_t attr, uint32_t row) {
    const ModeTable& t = modes();
    if (row >= t.size()) return;
    const ModeEntry& m = t[row];
    uint32_t n = 0;
    switch (attr) {
    case 1: n = row + 1; break;
    case 2: n = m.h; break;
    case 3: n = m.v; break;
    case 4: n = m.refresh; break;
    case 5: n = scan_code(m.scan); break;
    case 6: n = m.lowest; break;
    case 7: n = m.highest; break;
    default: return;
    }
    set_integer(d, result_value_, n);
}

void AttributeSource::fill_event_generation(Descriptor& d, uint32_t attr) {
    switch (attr) {
    case 1: {
        const auto s = platform_.event_settings();
        set_integer(d, result_value_, s ? s->word0 : kGenerationWord0Default);
        break;
    }
    case 2: {
        const auto s = platform_.event_settings();
        set_integer(d, result_value_, s ? s->word1 : kWord1Default);
        break;
    }
    case 5: set_string(d, result_value_, kComponentClass); break;
    case 3: case 4: case 6: case 7: set_integer(d, result_value_, 1); break;
    default: break;
    }
}

void AttributeSource::fill_event_state(Descriptor& d, uint32_t attr, uint32_t row) {
    switch (attr) {
    case 1: set_integer(d, result_value_, row + 1); break;
    case 2: set_string(d, result_value_, kComponentClass); break;
    case 3: {
        const auto s = platform_.event_settings();
        set_integer(d, result_value_, s ? s->word0 : kStateWord0Default);
        break;
    }
    case 4: {
        const auto s = platform_.event_settings();
        set_integer(d, result_value_, s ? s->word1 : kWord1Default);
        break;
    }
    case 5: set_string(d, result_value_, "0"); break;
    default: break;
    }
}

}  // namespace monci
