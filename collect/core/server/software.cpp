// Software versions (switch /SW): the maker's drivers, agents and utilities
// as the host agent lists them.
#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/mif.h"
#include "collect/softwarerecord.h"

namespace collect {

namespace {

const GroupDef kSoftwareGroup = {{
    Literal("\tStart Group\t\n\t\tNAME = \"HALVEX SOFTWARE VERSIONS\"\n\t\tID = %d"
            "\n\t\tCLASS = \"HALVEX|SOFTWARE|1.1\"\n\t\tKEY = 1\n"),
    Literal("\tStart Group\n\t\tNAME = \"HALVEX_SOFTWARE_VERSIONS\"\n\t\tID = %d\n"
            "\t\tCLASS = \"HALVEX|SOFTWARE|1.1\"\n"),
    Literal("\tStart Group\n\t\tNAME = \"HVX_SOFTWARE\"\n\t\tID = %d\n"
            "\t\tCLASS = \"HALVEX|SOFTWARE|1.1\"\n"),
}};
const Attr kNameAttr = Same(1, "Name", 127);
const Attr kDescriptionAttr = Same(2, "Description", 127);
const Attr kVersionAttr = Same(3, "Version", 16);

}  // namespace

int CollectSoftwareVersions(Run& run) {
    // The start-up's read when there was one.
    TableRead read;
    const TableRead* kept = run.softwareVersions;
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
        Group g(run, kSoftwareGroup);
        g.String(kNameAttr, rec.text_view(software::kName, software::kNameMax));
        g.String(kDescriptionAttr, rec.text_view(software::kDescription, software::kDescriptionMax));
        g.String(kVersionAttr, rec.text_view(software::kVersion));
    }
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
