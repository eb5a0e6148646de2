// A group as rows: each attribute row holds its MIF names and widths (Attr)
// and where its value comes from (Source). One loop, Group::Rows, writes
// the attributes of a group in every dialect; WriteGroup writes a whole
// group, header and end included.
//
// A row's value is a field of one of the records the collector hands over
// (a text, an integer, a code with its texts, a size, a counted byte list),
// the record's index, or a value the collector computes (a text built from
// several fields or from another table). A row is left out when its record
// is absent, when the collector says so (its field could not be read),
// when its code has no text and no other text is given, or when its
// computed value is absent; a row left out takes no ID. A row with a fixed
// ID writes it; a row of ID 0 takes the group's next one.
//
// Adding an attribute is one row: {Attr, from::<kind>(offset, ...)}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "collect/codetext.h"
#include "collect/mif.h"
#include "hvx/bytes.h"

namespace collect {

struct Source {
    enum Kind : uint8_t {
        kText,      // STRING: text at `at`, at most `max` bytes (0: to the record end)
        kU8,        // INTEGER: byte at `at`
        kLe16,      // INTEGER: 16-bit value at `at`
        kI32,       // INTEGER: 32-bit value at `at`
        kCode8,     // STRING: the text of the byte at `at` in `codes`, else `other`
        kCode32,    // STRING: the same for a 32-bit code
        kSize32,    // STRING: SizeText of the 32-bit megabyte count at `at`
        kByteList,  // STRING: the count byte at `at` and the bytes after it
        kIndex,     // INTEGER: the record's index
        kValue,     // STRING: the collector's computed value number `at`
    };
    Kind kind;
    uint8_t record;          // which record of the input
    uint16_t at;
    uint16_t max;
    CodeTable codes;
    const char* other;       // kCode8/kCode32: the text of an unlisted code; null: left out
};

// The sources, by kind.
namespace from {
constexpr Source Text(uint16_t at, uint16_t max = 0, uint8_t record = 0) {
    return Source{Source::kText, record, at, max, {}, nullptr};
}
constexpr Source U8(uint16_t at, uint8_t record = 0) {
    return Source{Source::kU8, record, at, 0, {}, nullptr};
}
constexpr Source Le16(uint16_t at, uint8_t record = 0) {
    return Source{Source::kLe16, record, at, 0, {}, nullptr};
}
constexpr Source I32(uint16_t at, uint8_t record = 0) {
    return Source{Source::kI32, record, at, 0, {}, nullptr};
}
constexpr Source Code8(uint16_t at, CodeTable codes, const char* other = kUnknownText) {
    return Source{Source::kCode8, 0, at, 0, codes, other};
}
constexpr Source Code32(uint16_t at, CodeTable codes, const char* other = kUnknownText) {
    return Source{Source::kCode32, 0, at, 0, codes, other};
}
constexpr Source Size32(uint16_t at) { return Source{Source::kSize32, 0, at, 0, {}, nullptr}; }
constexpr Source ByteList(uint16_t at) { return Source{Source::kByteList, 0, at, 0, {}, nullptr}; }
constexpr Source Index() { return Source{Source::kIndex, 0, 0, 0, {}, nullptr}; }
constexpr Source Value(uint16_t slot) { return Source{Source::kValue, 0, slot, 0, {}, nullptr}; }
}  // namespace from

// The bytes a record source reads: a text's most bytes (0: to the record
// end), an integer's or a code's size; 0 for the others.
constexpr size_t FieldLength(const Source& s) {
    switch (s.kind) {
    case Source::kText: return s.max;
    case Source::kU8:
    case Source::kCode8: return 1;
    case Source::kLe16: return 2;
    case Source::kI32:
    case Source::kCode32:
    case Source::kSize32: return 4;
    default: return 0;
    }
}

// One attribute row. A plain_row other than 0 takes the plain dialect's
// name from that message table row.
struct Row {
    Attr attr;
    Source source;
    uint16_t plain_row = 0;
};

// A computed value: absent (left out) or a text, with its own STRING width
// where it has one (0: the row's width).
struct Value {
    std::optional<std::string_view> text;
    int width = 0;
    Value() = default;
    Value(std::string_view t, int w = 0) : text(t), width(w) {}
    Value(const char* t, int w = 0) : text(std::string_view(t)), width(w) {}
};

// What the rows of one group read.
struct RowInput {
    static constexpr int kMaxRecords = 4;
    hvx::ByteView records[kMaxRecords] = {};
    uint8_t absent = 0;           // bit r: record r is absent
    uint32_t left_out = 0;        // bit i: row i is left out (a field that did not read)
    int32_t index = 0;
    const Value* values = nullptr;

    RowInput() = default;
    explicit RowInput(hvx::ByteView record, int32_t i = 0) : index(i) { records[0] = record; }
    RowInput(hvx::ByteView record, const Value* v, int32_t i = 0) : index(i), values(v) {
        records[0] = record;
    }
};

template <size_t N>
void WriteRows(Group& g, const Row (&rows)[N], const RowInput& in) {
    g.Rows(rows, N, in);
}

// Writes one group: its header, its rows, its end.
template <size_t N>
void WriteGroup(Run& run, const GroupDef& def, const Row (&rows)[N], const RowInput& in) {
    Group g(run, def);
    g.Rows(rows, N, in);
}

}  // namespace collect
