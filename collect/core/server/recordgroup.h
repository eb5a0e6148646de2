// A category of one group over the first record of one data item (server
// health, the remote management board): a MIF comment, then one group whose
// attributes are fields of the record, each collector with its own table
// of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collect/mif.h"
#include "collect/run.h"

namespace collect {

// One attribute of the group: a text field, or a code field (one byte or
// 32 bits) whose codes from 2 on have texts. Another code answers
// "Unknown", or leaves the attribute out when omitUnknown.
struct RecordField {
    enum Kind : uint8_t { kText, kCode8, kCode32 };
    const Attr* attr;
    Kind kind;
    bool omitUnknown;
    uint8_t textCount;
    uint16_t at;                  // offset in the record
    uint16_t max;                 // kText: the most characters; 0: to the record end
    const std::string_view* texts;
};

constexpr RecordField TextField(const Attr& a, uint16_t at, uint16_t max = 0) {
    return RecordField{&a, RecordField::kText, false, 0, at, max, nullptr};
}
template <size_t N>
constexpr RecordField CodeField(const Attr& a, RecordField::Kind kind, uint16_t at,
                                const std::string_view (&texts)[N], bool omitUnknown = false) {
    return RecordField{&a, kind, omitUnknown, static_cast<uint8_t>(N), at, 0, texts};
}

struct RecordGroupDef {
    int table;                        // the data item
    std::string_view notAvailable;    // MIF comment and note when it holds no record
    std::string_view notFound;
    std::string_view comment;         // MIF comment before the group
    const GroupDef* group;
    const RecordField* fields;
    size_t fieldCount;
};

// Writes the category (its own component in the plain dialect, closed
// without a line end: the run's done marker follows on the same line).
// Returns 0, or the status of a data item that could not be read or holds
// no record (after the "not available" comment and note).
int CollectRecordGroup(Run& run, const RecordGroupDef& def);

}  // namespace collect
