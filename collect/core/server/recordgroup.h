// A category of one group over the first record of one data item (server
// health, the remote management board): a MIF comment, then one group whose
// attributes are fields of the record, each collector with its own table
// of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collect/rows.h"
#include "collect/access.h"
#include "collect/run.h"

namespace collect {

struct RecordGroupDef {
    int table;                        // the data item
    std::string_view not_available;   // MIF comment and note when it holds no record
    std::string_view not_found;
    std::string_view comment;         // MIF comment before the group
    const GroupDef* group;
    const Row* rows;
    size_t row_count;
};

// The status of a read whose first record is wanted: kStatusNoRecords for a
// data item that read but holds none.
inline int RecordStatus(int status, const RecordTable& t) {
    return status == kStatusOk && t.count == 0 ? kStatusNoRecords : status;
}
inline bool HasRecord(int status, const RecordTable& t) {
    return RecordStatus(status, t) == kStatusOk;
}

// Writes the category (its own component in the plain dialect, closed
// without a line end: the run's done marker follows on the same line).
// Returns 0, or the status of a data item that could not be read or holds
// no record (after the "not available" comment and note).
int CollectRecordGroup(Run& run, const RecordGroupDef& def);

}  // namespace collect
