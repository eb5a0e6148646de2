// Software versions (switch /SW): the maker's drivers, agents and utilities
// as the host agent lists them.
#include "server/software.h"

#include "collect/access.h"
#include "collect/collectors.h"
#include "collect/mif.h"

namespace collect {

namespace {

// Software version record.
constexpr size_t kType = 4;            // only type 2 is reported
constexpr uint8_t kReportedType = 2;
constexpr size_t kName = 6;            // text within bytes 6 to 132
constexpr size_t kNameMax = 127;
constexpr size_t kDescription = 133;   // text within bytes 133 to 521
constexpr size_t kDescriptionMax = 389;
constexpr size_t kVersion = 522;       // text to the record end

constexpr char kAgentName[] = "HVXMGMT.EXE";
constexpr char kLastEarlyVersion[] = "3.40";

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

int Lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Compares at most n characters without regard to case; a text ends at its
// last character (as at a NUL).
int CompareNoCase(std::string_view a, std::string_view b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        int ca = i < a.size() ? Lower(static_cast<unsigned char>(a[i])) : 0;
        int cb = i < b.size() ? Lower(static_cast<unsigned char>(b[i])) : 0;
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

}  // namespace

bool IsEarlyAgentRecord(hvx::ByteView rec) {
    if (rec.u8(kType) != kReportedType) return false;
    std::string_view name = rec.text_view(kName, kNameMax);
    std::string_view version = rec.text_view(kVersion);
    return CompareNoCase(name, kAgentName, sizeof kAgentName - 1) == 0 &&
           CompareNoCase(version, kLastEarlyVersion, sizeof kLastEarlyVersion - 1) <= 0;
}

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
        if (rec.u8(kType) != kReportedType) continue;
        Group g(run, kSoftwareGroup);
        g.String(kNameAttr, rec.text_view(kName, kNameMax));
        if (IsEarlyAgentRecord(rec)) run.earlyAgent = true;
        g.String(kDescriptionAttr, rec.text_view(kDescription, kDescriptionMax));
        g.String(kVersionAttr, rec.text_view(kVersion));
    }
    if (run.dialect == kPlain) ComponentEnd(run, true);
    return 0;
}

}  // namespace collect
