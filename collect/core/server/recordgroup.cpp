#include "server/recordgroup.h"

#include "collect/access.h"
#include "collect/collectors.h"
#include "server/codetext.h"

namespace collect {

int CollectRecordGroup(Run& run, const RecordGroupDef& def) {
    RecordTable t;
    // A data item without a record has nothing to show.
    int status = RecordStatus(QueryAgentTable(run, def.table, t), t);
    if (status != kStatusOk) return NotAvailable(run, status, def.notAvailable, def.notFound, NoteTo::kMif);
    hvx::ByteView r = t.Record(0);
    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText(def.comment);
    {
        Group g(run, *def.group);
        for (size_t i = 0; i < def.fieldCount; ++i) {
            const RecordField& f = def.fields[i];
            if (f.kind == RecordField::kText) {
                g.String(*f.attr, f.max ? r.text_view(f.at, f.max) : r.text_view(f.at));
                continue;
            }
            uint32_t code = f.kind == RecordField::kCode8 ? r.u8(f.at) : r.le32(f.at);
            if (code >= 2 && code - 2 < f.textCount)
                g.String(*f.attr, f.texts[code - 2]);
            else if (!f.omitUnknown)
                g.String(*f.attr, "Unknown");
        }
    }
    if (run.dialect == kPlain) ComponentEnd(run, false);
    return 0;
}

}  // namespace collect
