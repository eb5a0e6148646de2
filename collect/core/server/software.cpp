// Software versions (switch /SW): the maker's drivers, agents and utilities
// as the host agent lists them.
#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/rows.h"
#include "collect/softwarerecord.h"

namespace collect {

namespace {

const GroupDef kSoftwareGroup{{
    Named("HALVEX SOFTWARE VERSIONS", 1, kTabAfterStart),
    Named("HALVEX_SOFTWARE_VERSIONS"),
    Named("HVX_SOFTWARE"),
}, "HALVEX|SOFTWARE|1.1"};
// {ID, names (plain, TPEM, TPEM2), STRING widths}, source
constexpr Row kSoftwareRows[] = {
    {Same(1, "Name", 127), from::Text(software::kName, software::kNameMax)},
    {Same(2, "Description", 127), from::Text(software::kDescription, software::kDescriptionMax)},
    {Same(3, "Version", 16), from::Text(software::kVersion)},
};

}  // namespace

int CollectSoftwareVersions(Run& run) {
    // The start-up's read when there was one.
    TableRead read;
    const TableRead* kept = run.software_versions;
    if (!kept) {
        read.status = QueryAgentTable(run, kSoftwareVersionTable, read.table);
        kept = &read;
    }
    const RecordTable& versions = kept->table;
    const int status = kept->status;
    if (status != kStatusOk)
        return NotAvailable(run, status, "\n// Software Version Information Not Available //\n",
                            "no Software Versions found...");
    if (run.dialect == kPlain) ComponentStart(run);
    run.MifText("\n// Halvex Software Versions //\n");
    for (uint32_t i = 0; i < versions.count; ++i) {
        hvx::ByteView rec = versions.Record(i);
        if (rec.u8(software::kType) != software::kReportedType) continue;
        WriteGroup(run, kSoftwareGroup, kSoftwareRows, RowInput(rec));
    }
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
