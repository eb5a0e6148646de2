#include "server/recordgroup.h"

#include "collect/access.h"
#include "collect/collectors.h"

namespace collect {

int CollectRecordGroup(Run& run, const RecordGroupDef& def) {
    RecordTable t;
    // A data item without a record has nothing to show.
    int status = RecordStatus(QueryAgentTable(run, def.table, t), t);
    if (status != kStatusOk) return NotAvailable(run, status, def.not_available, def.not_found, NoteTo::kMif);
    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText(def.comment);
    {
        Group g(run, *def.group);
        g.Rows(def.rows, def.row_count, RowInput(t.Record(0)));
    }
    if (run.dialect == kPlain) ComponentEnd(run, false);
    return 0;
}

}  // namespace collect
